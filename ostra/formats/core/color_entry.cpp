/*
 * Supplies the stock colour tables and the search that maps a colour onto a table. Neither
 * function keeps state, and both throw std::invalid_argument for input they cannot serve.
 */
#include "ostra/formats/core/color_entry.h"

#include <limits>
#include <stdexcept>

namespace ostra {
namespace {

// Takes red first but stores blue first, as ColorEntry is laid out, with the fourth byte zero.
ColorEntry rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return ColorEntry{b, g, r, 0}; }

ColorTable vgaColors()
{
    return {rgb(0, 0, 0),       rgb(0x80, 0, 0),    rgb(0, 0x80, 0),    rgb(0x80, 0x80, 0),
            rgb(0, 0, 0x80),    rgb(0x80, 0, 0x80), rgb(0, 0x80, 0x80), rgb(0xC0, 0xC0, 0xC0),
            rgb(0x80, 0x80, 0x80), rgb(0xFF, 0, 0), rgb(0, 0xFF, 0),    rgb(0xFF, 0xFF, 0),
            rgb(0, 0, 0xFF),    rgb(0xFF, 0, 0xFF), rgb(0, 0xFF, 0xFF), rgb(0xFF, 0xFF, 0xFF)};
}

}  // namespace

ColorTable defaultPalette(int bits)
{
    switch (bits) {
    case 1: return {rgb(0, 0, 0), rgb(0xFF, 0xFF, 0xFF)};
    case 4: return vgaColors();
    case 8: {
        // 16 + 216 + 24 entries make exactly 256. The cube's levels are 0, 51, ..., 255, and its
        // colour (r, g, b) sits at 16 + 36r + 6g + b, so pure red is entry 196 as well as entry 9.
        ColorTable table = vgaColors();
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    table.push_back(rgb(static_cast<std::uint8_t>(r * 51), static_cast<std::uint8_t>(g * 51),
                                        static_cast<std::uint8_t>(b * 51)));
        // Greys between the cube's own greys: 8, 18, ..., 238.
        for (int i = 0; i < 24; ++i) {
            const auto v = static_cast<std::uint8_t>(8 + 10 * i);
            table.push_back(rgb(v, v, v));
        }
        return table;
    }
    default: throw std::invalid_argument("defaultPalette: bits must be 1, 4 or 8");
    }
}

int nearestPaletteIndex(std::span<const ColorEntry> table, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    if (table.empty()) throw std::invalid_argument("nearestPaletteIndex: empty colour table");
    int best = 0;
    // The largest possible distance, 3 * 255 * 255 = 195075, is far below this start value, so
    // entry 0 is always taken first.
    int bestDistance = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const int dr = int(table[i].r) - r;
        const int dg = int(table[i].g) - g;
        const int db = int(table[i].b) - b;
        const int distance = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the earliest of equal entries: black in the 8-bit default
        // table gives 0, not the cube's black at 16.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
            if (distance == 0) break;
        }
    }
    return best;
}

}  // namespace ostra
