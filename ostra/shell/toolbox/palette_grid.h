#pragma once
// Geometry of the colour picker's swatch grid: 16 swatches a row, each framed
// by a 2-pixel border, sized from the panel and the number of colours.

#include <optional>

namespace ostra::shell {

struct PaletteGrid {
    int cellWidth = 0;
    int cellHeight = 0;
    int numColors = 256;
};

PaletteGrid paletteGrid(int panelWidth, int panelHeight, int numColors);

// The entry under (x, y), gaps included; nothing right of the 16th column or
// past the last entry.
std::optional<int> hitIndex(const PaletteGrid& grid, int x, int y);

}  // namespace ostra::shell
