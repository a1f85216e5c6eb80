/*
 * Gives the storage size of each pixel format and derives row strides from it.
 */
#include "ostra/formats/core/pixel_format.h"

namespace ostra {

int storageBits(PixelFormat format)
{
    switch (format) {
    case PixelFormat::pf1: return 1;
    case PixelFormat::pf4: return 4;
    case PixelFormat::pf8: return 8;
    case PixelFormat::pf15:
    case PixelFormat::pf16: return 16;
    case PixelFormat::pf24: return 24;
    case PixelFormat::pf32: return 32;
    }
    return 0;
}

bool isIndexed(PixelFormat format)
{
    return format == PixelFormat::pf1 || format == PixelFormat::pf4 || format == PixelFormat::pf8;
}

std::size_t dibStride(std::int64_t width, PixelFormat format)
{
    // Rounds up to whole 32-bit words: 10 pixels of pf4 are 40 bits, so 71 / 32 * 4 = 8 bytes.
    return static_cast<std::size_t>((width * storageBits(format) + 31) / 32 * 4);
}

}  // namespace ostra
