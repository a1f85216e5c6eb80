#pragma once
// Row conversions that the entry reader and writer share: each is its own
// inverse, so one function serves both directions.

#include <cstddef>
#include <cstdint>

#include "ostra/formats/core/file_kinds.h"

namespace ostra::shpirows {

// Stored bytes of one row of the type, as the reader takes them.
inline std::size_t storedRowBytes(std::uint8_t lowType, int width, int bytesPerPixel)
{
    const std::size_t w = static_cast<std::size_t>(width);
    switch (lowType) {
    case shpi::kPixel4Bit16Colors:
    case shpi::kPixel4Bit: return (w + 1) / 2;
    case shpi::kPixel8BitEvenRows: return w + w % 2;
    case shpi::kPixelRgb24: return 3 * w + (3 * w) % 2;
    case shpi::kPixel1Bit: return (w + 7) / 8;
    case shpi::kPixelRawRows: return w;
    default: return w * static_cast<std::size_t>(bytesPerPixel);
    }
}

// 16-bit words with bits 0-4 and 10-14 exchanged and bit 15 cleared (X1B5G5R5 <-> X1R5G5B5).
inline void swapRedBlue15(const std::uint8_t* in, std::uint8_t* out, int width)
{
    for (int x = 0; x < width; ++x) {
        const unsigned w = in[2 * x] | in[2 * x + 1] << 8;
        const unsigned swapped = (w & 0x03E0) | (w & 31) << 10 | ((w >> 10) & 31);
        out[2 * x] = static_cast<std::uint8_t>(swapped);
        out[2 * x + 1] = static_cast<std::uint8_t>(swapped >> 8);
    }
}

// Three-byte pixels with the first and third byte exchanged (R, G, B <-> B, G, R).
inline void swapRgb(const std::uint8_t* in, std::uint8_t* out, int width)
{
    for (int x = 0; x < width; ++x) {
        out[3 * x] = in[3 * x + 2];
        out[3 * x + 1] = in[3 * x + 1];
        out[3 * x + 2] = in[3 * x];
    }
}

}  // namespace ostra::shpirows
