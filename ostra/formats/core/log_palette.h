#pragma once
// A logical palette (red, green, blue, flags) as the palette tools hold it. It
// meets the colour tables of bitmaps only through the two conversions below.

#include <cstdint>
#include <span>
#include <vector>

#include "ostra/formats/core/color_entry.h"

namespace ostra {

struct LogPaletteEntry {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t flags = 0;
    bool operator==(const LogPaletteEntry&) const = default;
};

using LogPalette = std::vector<LogPaletteEntry>;

// Entry for entry; the flags go to the table's fourth byte and back.
ColorTable toColorTable(const LogPalette& palette);
LogPalette toLogPalette(std::span<const ColorEntry> table);

}  // namespace ostra
