#pragma once
// The text tool's font record, and its Qt font.

#include <QFont>
#include <QString>

#include <cstdint>

#include "ostra/editing/core/color_helpers.h"

namespace ostra::edit {

enum FontStyleBit : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct FontData {
    QString text;
    std::uint8_t charset = 1;
    TColor color = kBlack;
    std::int32_t height = 0;  // negative: a pixel size
    QString name;
    std::uint8_t pitch = 0;
    std::int32_t pixelsPerInch = 96;
    std::int32_t size = 8;
    std::uint8_t style = 0;  // FontStyleBit set
    bool operator==(const FontData&) const = default;
};

// The canvas font a new surface starts with: the dialog family at 8 pt, black.
FontData defaultCanvasFont(bool tahomaInstalled = true);

// Pixel size: -height when height is negative, else round(size * ppi / 72).
int fontPixelSize(const FontData& font);

// Without antialiasing: the drawn pixels take exactly the font's colour.
QFont toQFont(const FontData& font);

}  // namespace ostra::edit
