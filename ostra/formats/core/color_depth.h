#pragma once
// Colour-depth changes shared by the savers, the FSH save road and the import
// wizard: reduction to a number of bits, bringing a picture to 4 or 8 bits, and
// the program's own 16 <-> 32 bit conversions.

#include "ostra/formats/core/bitmap.h"
#include "ostra/formats/core/reduce_colors.h"

namespace ostra {

inline constexpr const char* kInvalidBitsPerPixelText = "Invalid Bits Per Pixel value";

// A pf8 picture of at most 2^reductionBits colours (reduceColors). Bits outside
// 3..8 throw EInvalidGraphic("Invalid Bits Per Pixel value").
Bitmap reduceColorsToBits(const Bitmap& source, int reductionBits, Dither dither);

// Brings `bitmap` to targetBits 4 or 8 in place; pf1 and pictures already at the
// target stay as they are, everything else is reduced to 2^reductionBits colours
// on the way. Towards pf4 the reduced colours become the table, so no pixel
// changes colour when reductionBits <= 4. Other targets throw std::invalid_argument.
void ConvertColorDepth(Bitmap& bitmap, int targetBits, int reductionBits, Dither dither);

// pf16 (5-6-5 words) whose green field holds the top five bits of green and a
// 1 below them: white gives 0xFFFF, black 0x0020.
void Convert32To16Bit(Bitmap& bitmap);

// pf15 (1-5-5-5) and pf16 (5-6-5) to pf32 without bit replication (31 gives
// 248); alpha 255 when bit 15 (pf15) or bit 5, the lowest green bit (pf16), is
// set, else 0. Other formats are converted as convertTo does.
void Set16To32(Bitmap& bitmap);

}  // namespace ostra
