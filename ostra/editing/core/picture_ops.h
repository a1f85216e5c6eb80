#pragma once
// Pixel helpers of the picture operations: bounds-checked access, rotation,
// mirroring and colour counting.

#include <QRect>

#include <optional>

#include "ostra/editing/core/color_helpers.h"
#include "ostra/formats/core/bitmap.h"

namespace ostra::edit {

// pf24 only; outside the picture a read gives nothing and a write does nothing.
std::optional<Bgr> GetPixel24(const Bitmap& bitmap, int x, int y);
void SetPixel24(Bitmap& bitmap, int x, int y, Bgr pixel);
// pf8 only, same rules.
std::optional<int> GetPixelIndex(const Bitmap& bitmap, int x, int y);
void SetPixelIndex(Bitmap& bitmap, int x, int y, int index);

// The pixels of a rectangle inside the picture, 1:1, with the picture's format and table.
Bitmap copyRect(const Bitmap& bitmap, const QRect& rect);

// Turns a pf8 or pf24 picture by the angle (clockwise on screen for positive
// angles); the uncovered area takes the fill (the nearest entry for pf8).
// Other formats give nothing.
std::optional<Bitmap> RotateBitmap(const Bitmap& bitmap, Bgr fill, double radians);

// pf8 and pf24: the picture mirrored; other formats are returned unchanged.
Bitmap mirrored(const Bitmap& bitmap, bool horizontal, bool vertical);

// pf8: the number of indices in use; pf24: of colours; other formats 1.
int CountDistinctColors(const Bitmap& bitmap);

}  // namespace ostra::edit
