#pragma once
// Reading and writing single pixels of a Bitmap row in any format: the format
// conversions and the editor's drawing share these (indexAt and setIndex live
// with the picture helpers).

#include <cstdint>

#include "ostra/formats/core/color_entry.h"
#include "ostra/formats/core/picture_helpers.h"
#include "ostra/formats/core/pixel_format.h"

namespace ostra::pixel {

struct Rgba {
    std::uint8_t r, g, b, a;
};

// Stores an index into a pixel whatever it held before.
inline void storeIndex(std::uint8_t* row, int x, PixelFormat format, int index)
{
    switch (format) {
    case PixelFormat::pf1: {
        const auto bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
        row[x >> 3] = static_cast<std::uint8_t>((index & 1) ? row[x >> 3] | bit : row[x >> 3] & ~bit);
        break;
    }
    case PixelFormat::pf4:
        row[x >> 1] = static_cast<std::uint8_t>((x & 1) ? (row[x >> 1] & 0xF0) | (index & 0x0F)
                                                         : (row[x >> 1] & 0x0F) | ((index & 0x0F) << 4));
        break;
    default: row[x] = static_cast<std::uint8_t>(index);
    }
}

// One pixel as 8-bit components; only pf32 carries alpha, the rest read as
// opaque. Indexes past the table read as black.
inline Rgba readPixel(const std::uint8_t* row, int x, PixelFormat format, const ColorTable& table)
{
    switch (format) {
    case PixelFormat::pf1:
    case PixelFormat::pf4:
    case PixelFormat::pf8: {
        const auto index = static_cast<std::size_t>(indexAt(row, x, format));
        if (index >= table.size()) return {0, 0, 0, 255};
        return {table[index].r, table[index].g, table[index].b, 255};
    }
    case PixelFormat::pf15: {
        const unsigned w = row[2 * x] | (row[2 * x + 1] << 8);
        return {static_cast<std::uint8_t>(((w >> 10) & 31) << 3), static_cast<std::uint8_t>(((w >> 5) & 31) << 3),
                static_cast<std::uint8_t>((w & 31) << 3), 255};
    }
    case PixelFormat::pf16: {
        const unsigned w = row[2 * x] | (row[2 * x + 1] << 8);
        return {static_cast<std::uint8_t>(((w >> 11) & 31) << 3), static_cast<std::uint8_t>(((w >> 5) & 63) << 2),
                static_cast<std::uint8_t>((w & 31) << 3), 255};
    }
    case PixelFormat::pf24: return {row[3 * x + 2], row[3 * x + 1], row[3 * x], 255};
    case PixelFormat::pf32: return {row[4 * x + 2], row[4 * x + 1], row[4 * x], row[4 * x + 3]};
    }
    return {0, 0, 0, 255};
}

// True-colour formats only. Towards 15/16 bits components are truncated and bit 15 is clear.
inline void writeTrueColor(std::uint8_t* row, int x, PixelFormat format, Rgba c)
{
    switch (format) {
    case PixelFormat::pf15: {
        const unsigned w = ((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3);
        row[2 * x] = static_cast<std::uint8_t>(w);
        row[2 * x + 1] = static_cast<std::uint8_t>(w >> 8);
        break;
    }
    case PixelFormat::pf16: {
        const unsigned w = ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3);
        row[2 * x] = static_cast<std::uint8_t>(w);
        row[2 * x + 1] = static_cast<std::uint8_t>(w >> 8);
        break;
    }
    case PixelFormat::pf24:
        row[3 * x] = c.b;
        row[3 * x + 1] = c.g;
        row[3 * x + 2] = c.r;
        break;
    case PixelFormat::pf32:
        row[4 * x] = c.b;
        row[4 * x + 1] = c.g;
        row[4 * x + 2] = c.r;
        row[4 * x + 3] = c.a;
        break;
    default: break;
    }
}

}  // namespace ostra::pixel
