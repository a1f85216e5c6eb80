#pragma once
// State the file layer shares with the shell. Single-threaded; tests reset it
// with coreGlobals() = CoreGlobals{}.

#include <array>

#include "ostra/formats/core/color_entry.h"

namespace ostra {

struct CoreGlobals {
    // The palette shown for entries without one of their own.
    std::array<ColorEntry, 256> currentPalette{};
    // The loaded SHPI entry is a palette block without pixels.
    bool paletteOnlyEntry = false;
    bool entryHasNoPalette = false;
    // Decode DXT entries with their mipmap levels.
    bool shpiShowMipMaps = false;
    // Show the alpha of 8888 and DXT3 entries over a checkerboard.
    bool shpiDisplayTransparent = false;
};

CoreGlobals& coreGlobals();

}  // namespace ostra
