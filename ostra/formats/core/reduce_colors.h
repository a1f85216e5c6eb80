#pragma once
// The one colour reducer of the program: a picture to 8 bits with at most the
// given number of colours, chosen by the octree quantizer.

#include "ostra/formats/core/bitmap.h"
#include "ostra/formats/core/progress_ui.h"

namespace ostra {

// Nearest: each pixel takes the table colour closest to its own.
// FloydSteinberg: rows top to bottom, each left to right; the error between the
// pixel's colour plus the error it received (clamped to 0..255 before the lookup)
// and the colour chosen goes 7/16 right, 3/16 down-left, 5/16 down, 1/16
// down-right. The table is the same for both.
enum class Dither { Nearest, FloydSteinberg };

// A pf8 picture whose table holds exactly the quantizer's colours (b, g, r, 0);
// each pixel takes the nearest of them (the first on a tie), after the
// dither's error when it diffuses. pf8 and pf24 are read as they are, other
// formats through a pf24 copy. One progress step per row. maxColors outside
// 1..256 throws std::invalid_argument.
Bitmap reduceColors(const Bitmap& source, int maxColors, Dither dither, ProgressUi* progress = nullptr);

}  // namespace ostra
