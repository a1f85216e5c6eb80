#pragma once
// Geometry of PNG image data: pixel sizes by colour type and depth, the Adam7 passes
// and the size of the filtered data.

#include <array>
#include <cstdint>

#include "common/png_header.h"
#include "common/png_rows.h"

namespace tessel::imaging::png {

enum ColorType : std::uint8_t { Grey = 0, Rgb = 2, Palette = 3, GreyAlpha = 4, Rgba = 6 };

struct Header {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint8_t bitDepth = 0;
    std::uint8_t colorType = Grey;
    std::uint8_t interlace = 0;
};

using common::png::isStandardPair;

constexpr int channels(int colorType)
{
    switch (colorType) {
    case Rgb: return 3;
    case GreyAlpha: return 2;
    case Rgba: return 4;
    default: return 1;
    }
}

constexpr int bitsPerPixel(const Header& h) { return channels(h.colorType) * h.bitDepth; }

// Distance of the left neighbour in the filters: at least one byte.
constexpr int filterBytesPerPixel(const Header& h) { return bitsPerPixel(h) < 8 ? 1 : bitsPerPixel(h) / 8; }

constexpr std::int64_t rowBytes(const Header& h, std::int64_t pixels) { return (pixels * bitsPerPixel(h) + 7) / 8; }

using common::png::kAdam7;
using common::png::kWholeImage;
using common::png::Pass;
using common::png::passExtent;

// Inflated size the image data must fill: for Adam7 a pass of width 0 still counts
// its rows' filter bytes.
constexpr std::int64_t expectedDataSize(const Header& h)
{
    if (h.interlace == 0) return (rowBytes(h, h.width) + 1) * h.height;
    std::int64_t total = 0;
    for (const Pass& p : kAdam7) {
        total += (rowBytes(h, passExtent(h.width, p.firstColumn, p.columnStep)) + 1) *
                 passExtent(h.height, p.firstRow, p.rowStep);
    }
    return total;
}

}  // namespace tessel::imaging::png
