/*
 * Sizes the swatches for a panel and turns a point back into an entry index, stepping by cell size
 * plus 4.
 */
#include "ostra/shell/toolbox/palette_grid.h"

namespace ostra::shell {

PaletteGrid paletteGrid(int panelWidth, int panelHeight, int numColors)
{
    PaletteGrid grid;
    grid.numColors = numColors;
    // Rounds up, so 17 colours get 2 rows.
    const int rows = (numColors + 15) / 16;
    grid.cellWidth = panelWidth / 16 - 4;
    grid.cellHeight = rows > 0 ? panelHeight / rows - 4 : 0;
    return grid;
}

std::optional<int> hitIndex(const PaletteGrid& grid, int x, int y)
{
    // Division truncates toward zero, so x = -5 would otherwise land in column 0.
    if (x < 0 || y < 0 || grid.cellWidth + 4 <= 0 || grid.cellHeight + 4 <= 0) return std::nullopt;
    const int column = x / (grid.cellWidth + 4);
    const int row = y / (grid.cellHeight + 4);
    const int index = column + 16 * row;
    if (column >= 16 || index >= grid.numColors) return std::nullopt;
    return index;
}

}  // namespace ostra::shell
