#pragma once
// Every text an OstraLimitError carries, in one place so callers and tests agree.

#include <cstdint>
#include <string>

namespace ostra::limit_texts {

inline constexpr const char* kLzssInputTooLarge = "LZSS: data of 16 MiB or more cannot be packed";
inline constexpr const char* kCofbTooLarge =
    "COFB: an archive of more than 65535 entries, or with offsets or sizes of 16 MiB or more, cannot be written";
inline constexpr const char* kBigfTooLarge = "BIGF: an archive of 4 GiB or more cannot be written";
inline constexpr const char* kFshPaletteBeyond8MiB = "FSH: an entry of 8 MiB or more cannot carry a palette";
inline constexpr const char* kHexViewerTooLarge = "Hex viewer: data of 2 GiB or more cannot be shown";

inline constexpr const char* kWmfSideBeyond32767 = "WMF: a picture side of more than 32767 pixels cannot be stored";

inline std::string pictureTooLarge(std::int64_t width, std::int64_t height, int bitsPerPixel)
{
    return "Picture too large: " + std::to_string(width) + " x " + std::to_string(height) + " at " +
           std::to_string(bitsPerPixel) + " bits per pixel";
}

// A size typed by the user for a new or resized picture, below one pixel a side.
inline std::string pictureTooSmall(std::int64_t width, std::int64_t height)
{
    return "Picture too small: " + std::to_string(width) + " x " + std::to_string(height) +
           " (each side needs at least 1 pixel)";
}

inline constexpr const char* kClipboardPictureTooLarge =
    "Clipboard picture too large: beyond 32768 pixels a side or 1 GiB";

}  // namespace ostra::limit_texts
