#pragma once
// One colour-table entry in the order of a device-independent bitmap's table.

#include <cstdint>
#include <span>
#include <vector>

namespace ostra {

// x is the fourth byte; it is kept everywhere because the palette tools store
// opacities and flags in it.
struct ColorEntry {
    std::uint8_t b = 0;
    std::uint8_t g = 0;
    std::uint8_t r = 0;
    std::uint8_t x = 0;
    bool operator==(const ColorEntry&) const = default;
};

// Tables are exchanged as 1024-byte blocks of 256 entries.
static_assert(sizeof(ColorEntry) == 4);

using ColorTable = std::vector<ColorEntry>;

inline constexpr int kMaxColorTableEntries = 256;

// Table given to new indexed bitmaps: black and white for 1 bit; the 16 VGA
// colours for 4 bits; for 8 bits those 16, a 6x6x6 colour cube and a 24-step grey ramp.
ColorTable defaultPalette(int bits);

// Index of the entry closest to (r, g, b) by squared RGB distance; the first
// wins on a tie. The table must not be empty.
int nearestPaletteIndex(std::span<const ColorEntry> table, std::uint8_t r, std::uint8_t g, std::uint8_t b);

}  // namespace ostra
