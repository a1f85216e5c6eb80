#pragma once
// The magic wand's outline walk.

#include <QPoint>

#include <vector>

#include "ostra/formats/core/bitmap.h"

namespace ostra::edit {

inline constexpr int kMaxSelectionPoints = 3000;

enum class WandTraceResult { Ok, NotRgb24, TooComplex };

// Walks left from the seed to the area's edge, then round the area clockwise on
// screen, storing each step; the start point is stored last. A seed whose left
// neighbour is outside gives Ok with no points. More than 3000 points: TooComplex.
WandTraceResult traceWand(const Bitmap& bitmap, int x, int y, int tolerance, std::vector<QPoint>& points);

}  // namespace ostra::edit
