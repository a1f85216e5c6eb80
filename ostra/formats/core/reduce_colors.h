#pragma once
// The one colour reducer of the program: a picture to 8 bits with at most the
// given number of colours, chosen by the octree quantizer.

#include "ostra/formats/core/bitmap.h"
#include "ostra/formats/core/progress_ui.h"

namespace ostra {

enum class Dither { Nearest };

// A pf8 picture whose table holds exactly the quantizer's colours (b, g, r, 0);
// each pixel takes the nearest of them (the first on a tie). pf8 and pf24 are
// read as they are, other formats through a pf24 copy. One progress step per
// row. maxColors outside 1..256 throws std::invalid_argument.
Bitmap reduceColors(const Bitmap& source, int maxColors, Dither dither, ProgressUi* progress = nullptr);

}  // namespace ostra
