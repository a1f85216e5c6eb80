#pragma once
// Printing a bitmap: the shell paints on a QPrinter through this.

#include <QPainter>
#include <QRect>

#include "ostra/formats/core/bitmap.h"

namespace ostra {

// Draws a 24-bit copy of the whole bitmap stretched into target, without smoothing.
void Ostra_PrintBitmap(QPainter& painter, const QRect& target, const Bitmap& bitmap);

}  // namespace ostra
