/*
 * Sets up the default font record and turns a record into a QFont whose size is in pixels.
 */
#include "ostra/editing/core/font_data.h"

#include <cmath>

namespace ostra::edit {

FontData defaultCanvasFont(bool tahomaInstalled)
{
    FontData font;
    font.name = tahomaInstalled ? QStringLiteral("Tahoma") : QStringLiteral("MS Sans Serif");
    font.size = 8;
    // Needs size set and height still 0: 8 * 96 / 72 rounds to 11, so height becomes -11.
    font.height = -fontPixelSize(font);
    return font;
}

int fontPixelSize(const FontData& font)
{
    if (font.height < 0) return -font.height;
    return static_cast<int>(std::lround(double(font.size) * font.pixelsPerInch / 72.0));
}

QFont toQFont(const FontData& font)
{
    QFont qfont(font.name);
    // Qt accepts only pixel sizes above 0.
    qfont.setPixelSize(std::max(1, fontPixelSize(font)));
    qfont.setBold(font.style & fsBold);
    qfont.setItalic(font.style & fsItalic);
    qfont.setUnderline(font.style & fsUnderline);
    qfont.setStrikeOut(font.style & fsStrikeOut);
    qfont.setStyleStrategy(QFont::NoAntialias);
    return qfont;
}

}  // namespace ostra::edit
