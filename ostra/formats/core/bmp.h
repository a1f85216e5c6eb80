#pragma once
// BMP files in and out of a Bitmap: the shell's BMP open and save and the
// bitmap streams embedded in FSH entries.

#include <cstdint>
#include <span>
#include <vector>

#include "ostra/formats/core/bitmap.h"

namespace ostra {

inline constexpr const char* kInvalidBitmapText = "Bitmap image is not valid";

// Header sizes and compression codes of the file layout.
namespace bmp {
inline constexpr std::uint32_t kFileHeaderBytes = 14;
inline constexpr std::uint32_t kInfoHeaderBytes = 40;
inline constexpr std::uint32_t kBiRgb = 0;
inline constexpr std::uint32_t kBiRle8 = 1;
inline constexpr std::uint32_t kBiRle4 = 2;
inline constexpr std::uint32_t kBiBitfields = 3;
}  // namespace bmp

// Reads headers of 12, 40, 52, 56, 108 and 124 bytes; uncompressed 1, 4, 8,
// 16 (-> pf15), 24 and 32 bits; bit fields 5-5-5 (-> pf15), 5-6-5 (-> pf16) and
// 8-8-8 at 32 bits, any other contiguous fields of up to 8 bits at 16 or 32 bits
// (-> pf24, each field shifted up to 8 bits); RLE8 and RLE4 (clipped to the
// picture); top-down files.
// Throws EInvalidGraphic on anything else, OstraLimitError beyond the size cap.
Bitmap loadBmp(std::span<const std::uint8_t> file);

// A 14 + 40 byte header and bottom-up rows. Indexed formats carry 2^bits table
// entries; pf15 is plain 16-bit, pf16 is bit fields F800/07E0/001F.
std::vector<std::uint8_t> saveBmp(const Bitmap& bitmap);

}  // namespace ostra
