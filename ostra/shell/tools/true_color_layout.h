#pragma once
// The pixel layouts of the true-colour and transparency workbenches: how a colour
// with an opacity is packed into the raw pixels of a 15-, 16-, 24- or 32-bit picture.

#include <cstdint>

#include "ostra/formats/core/bitmap.h"

namespace ostra::shell {

enum class TrueColorLayout {
    None,
    L1555,  // bit 15 opacity, 10-14 red, 5-9 green, 0-4 blue (pf15)
    L565,   // 11-15 red, 6-10 green, bit 5 opacity, 0-4 blue (pf16)
    L8888,  // blue, green, red, alpha bytes (pf32)
    L888,   // blue, green, red bytes (pf24)
};

// The two workbenches differ only in how 565 treats its opacity bit.
enum class Workbench { EntryColors, Transparency };

struct LayoutColor {
    int r = 0;
    int g = 0;
    int b = 0;
    int opacity = 0;
    bool operator==(const LayoutColor&) const = default;
};

struct LayoutRanges {
    int colorMax = 0;
    int opacityMax = 0;
    bool opacityEnabled = false;
};

LayoutRanges layoutRanges(TrueColorLayout layout, Workbench workbench);
PixelFormat layoutFormat(TrueColorLayout layout);
// By the entry's type, 0xFE for DXT1-packed and 0xFD for DXT3-packed entries.
TrueColorLayout layoutForEntryType(int workType);
TrueColorLayout layoutForFormat(PixelFormat format);

std::uint32_t composeColor(TrueColorLayout layout, const LayoutColor& color);
LayoutColor decomposeColor(TrueColorLayout layout, std::uint32_t value);

std::uint32_t pixelValue(const Bitmap& picture, TrueColorLayout layout, int x, int y);
void setPixelValue(Bitmap& picture, TrueColorLayout layout, int x, int y, std::uint32_t value);

// The picture in the layout's format. 1555 takes bit 15 from a 32-bit picture's
// alpha and sets it for pictures without alpha.
Bitmap toLayout(const Bitmap& picture, TrueColorLayout layout);

}  // namespace ostra::shell
