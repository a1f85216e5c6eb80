/*
 * Converts palettes entry by entry, swapping between red-first and blue-first order; the length is
 * kept, so colour indexes stay valid.
 */
#include "ostra/formats/core/log_palette.h"

namespace ostra {

ColorTable toColorTable(const LogPalette& palette)
{
    ColorTable table;
    table.reserve(palette.size());
    for (const LogPaletteEntry& e : palette) table.push_back({e.b, e.g, e.r, e.flags});
    return table;
}

LogPalette toLogPalette(std::span<const ColorEntry> table)
{
    LogPalette palette;
    palette.reserve(table.size());
    for (const ColorEntry& e : table) palette.push_back({e.r, e.g, e.b, e.x});
    return palette;
}

}  // namespace ostra
