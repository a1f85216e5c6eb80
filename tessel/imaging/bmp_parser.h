#pragma once
// BMP codec of the surface: uncompressed 32-bit BMP read directly, every other
// BMP (and JPEG, GIF, ICO) through the platform picture loader; writes 24-bit
// BMP, or 32-bit when asked to keep transparency.

#include <cstdint>
#include <span>
#include <vector>

#include "tessel/imaging/pixel_view.h"
#include "tessel/imaging/std_picture.h"

namespace tessel::imaging {

class c32bppDIB;

class cBMPparser {
public:
    // The range [start, start + length) of bytes; the surface is empty on entry.
    static bool LoadStream(std::span<const std::uint8_t> bytes, c32bppDIB& host, std::size_t start,
                           std::size_t length);
    static bool SaveAsBMP(const c32bppDIB& host, std::vector<std::uint8_t>& outStream, bool Keep32bppFormat,
                          std::uint32_t TransparentFillColor);
    // A bitmap or icon picture's image becomes the surface's pixels where it can: it is moved from.
    static bool ConvertstdPicTo32bpp(StdPicture&& picture, c32bppDIB& host);
    static bool ConvertstdPicTo32bpp(const PlatformBitmap& bitmap, c32bppDIB& host);
    // Metafiles are drawn over a surface filled with 255: what stays untouched
    // becomes transparent, everything else opaque. Answers the alpha kind (0 or 1).
    static int MetafileAlpha(const PixelView& view);
};

}  // namespace tessel::imaging
