#pragma once
// Small picture operations shared by the codecs, the entry reader and the editor.

#include <cstdint>

#include "ostra/formats/core/bitmap.h"

namespace ostra {

// Palette index of pixel x in a row of pf1, pf4 (most significant bits first) or pf8.
inline int indexAt(const std::uint8_t* row, int x, PixelFormat format)
{
    switch (format) {
    case PixelFormat::pf1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case PixelFormat::pf4: return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    default: return row[x];
    }
}

// Stores an index into a pixel that is still zero (the bits are or-ed in).
inline void setIndex(std::uint8_t* row, int x, PixelFormat format, int index)
{
    switch (format) {
    case PixelFormat::pf1:
        if (index & 1) row[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
        break;
    case PixelFormat::pf4:
        row[x >> 1] |= static_cast<std::uint8_t>((x & 1) ? index & 0x0F : (index & 0x0F) << 4);
        break;
    default: row[x] = static_cast<std::uint8_t>(index);
    }
}

// Nearest-neighbour scaling by raw copy: target pixel i takes source pixel
// i * S / D in each direction. Format and colour table are kept.
Bitmap scaleNearest(const Bitmap& source, int width, int height);

// Channel c with opacity alpha over the background bg, rounded to nearest:
// (alpha*c + (255 - alpha)*bg + 127) / 255. The exact quotient never ends in
// one half (255 is odd), so this equals rounding half to even.
constexpr std::uint8_t blendOver(std::uint8_t c, std::uint8_t alpha, std::uint8_t bg)
{
    return static_cast<std::uint8_t>((alpha * c + (255 - alpha) * bg + 127) / 255);
}

// Grey level of the transparency checkerboard at (x, y): 255 where both
// coordinates lie in the cell's lower or both in its upper part, 192 elsewhere.
// x and y are taken modulo period; the split is at period/2 - 1.
constexpr std::uint8_t checkerCell(int x, int y, int period)
{
    const int half = period / 2 - 1;
    const int cx = ((x % period) + period) % period;
    const int cy = ((y % period) + period) % period;
    return ((cx < half && cy < half) || (cx > half && cy > half)) ? 255 : 192;
}

}  // namespace ostra
