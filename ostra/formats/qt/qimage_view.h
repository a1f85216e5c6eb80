#pragma once
// QImage faces of a Bitmap, for painting it on screen and taking pastes in.

#include <QImage>

#include "ostra/formats/core/bitmap.h"

namespace ostra {

// Whether a 32-bit view shows the fourth byte as alpha (ARGB32) or ignores it (RGB32).
enum class ViewAlpha { Ignore, Use };

// A view sharing the bitmap's memory (Mono, Indexed8 with opaque table, RGB555,
// RGB16, BGR888, RGB32 or ARGB32); pf4, which Qt lacks, gives an Indexed8 copy.
// A view dies with any change of the bitmap's size or format: paint with it at once.
// An RGB32 view hands its fourth byte on unchanged when drawn onto a surface that
// has alpha; draw it onto an opaque surface, or ask for ViewAlpha::Use.
QImage qimageView(const Bitmap& bitmap, ViewAlpha alpha = ViewAlpha::Ignore);
// As above, but painting on the view (true-colour formats) changes the bitmap.
QImage qimageView(Bitmap& bitmap, ViewAlpha alpha = ViewAlpha::Ignore);

// A copy of a QImage in the nearest bitmap format: Mono -> pf1, Indexed8 -> pf8,
// RGB555 -> pf15, RGB16 -> pf16, RGB32 and formats with alpha -> pf32, the rest -> pf24.
Bitmap fromQImage(const QImage& image);

}  // namespace ostra
