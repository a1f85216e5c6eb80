#pragma once
// The one cap on picture dimensions that every reader checks before it allocates:
// at most 32768 pixels a side and 1 GiB of pixel memory.

#include <cstdint>
#include <optional>

namespace common {

inline constexpr std::int64_t kMaxImageSide = 32768;
inline constexpr std::int64_t kMaxImageBytes = std::int64_t(1) << 30;

// Bytes of a picture of w x h pixels at the given bits per pixel, rows padded to
// rowAlignBytes; nothing when a side is out of 1..32768 or the total exceeds 1 GiB.
inline std::optional<std::int64_t> checkedImageBytes(std::int64_t width, std::int64_t height, int bitsPerPixel,
                                                     int rowAlignBytes = 1)
{
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide) return std::nullopt;
    if (bitsPerPixel < 1 || bitsPerPixel > 128 || rowAlignBytes < 1) return std::nullopt;
    const std::int64_t rowBits = width * bitsPerPixel;
    std::int64_t rowBytes = (rowBits + 7) / 8;
    rowBytes = (rowBytes + rowAlignBytes - 1) / rowAlignBytes * rowAlignBytes;
    const std::int64_t total = rowBytes * height;
    if (total > kMaxImageBytes) return std::nullopt;
    return total;
}

// A picture whose data ends early is kept, missing part zero, only while the data
// present covers at least one eighth of what the picture's data takes (bytes of raw
// data, pixels given by run-length data). ostra's readers widen raw data at most
// sixfold (DXT1 blocks into 24-bit pixels), so there such a file holds at most 48
// times its size.
// Pictures of up to 4 MiB in memory are kept whatever is present.
inline constexpr std::int64_t kCutShortShare = 8;
inline constexpr std::int64_t kCutShortFloorBytes = std::int64_t(4) << 20;

inline bool keepsCutShortPicture(std::int64_t bytesPresent, std::int64_t bytesNeeded, std::int64_t pictureBytes)
{
    return pictureBytes <= kCutShortFloorBytes || bytesPresent * kCutShortShare >= bytesNeeded;
}

}  // namespace common
