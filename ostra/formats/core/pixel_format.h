#pragma once
// Pixel formats of the editor's bitmaps and their storage sizes.

#include <cstddef>
#include <cstdint>

namespace ostra {

// pf15 and pf16 are both stored as raw little-endian 16-bit words: 1-5-5-5
// (bit 15 kept) and 5-6-5.
enum class PixelFormat { pf1, pf4, pf8, pf15, pf16, pf24, pf32 };

// Bits one pixel takes in memory (pf15 takes 16).
int storageBits(PixelFormat format);

bool isIndexed(PixelFormat format);

// Bytes of one row, padded to a multiple of 4 as in a device-independent bitmap.
std::size_t dibStride(std::int64_t width, PixelFormat format);

}  // namespace ostra
