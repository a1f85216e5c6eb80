#pragma once
// The slider's geometry as pure functions: where the thumb sits, which position
// a point means, where the groove and the ticks go.

#include <QRect>

#include <optional>
#include <vector>

namespace ostra::edit {

struct SliderGeometry {
    int width = 100;
    int height = 15;
    bool vertical = false;
    int thumbWidth = 8;
    int thumbHeight = 8;
    int min = 1;
    int max = 10;

    int halfThumbWidth() const { return thumbWidth / 2; }
    int halfThumbHeight() const { return thumbHeight / 2; }
};

// While dragging the thumb follows dragPos; with max = min it rests at the start
// (left, or bottom when vertical).
QRect placeThumb(const SliderGeometry& g, int position, std::optional<int> dragPos = std::nullopt);
// Clamped to min..max; min when the slider has no room or no range.
int positionFromPoint(const SliderGeometry& g, int x, int y);

// Corners of the groove for a thickness of 1..5.
struct Groove {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
Groove grooveOf(const SliderGeometry& g, int thickness);
// Tick columns (rows when vertical) for min..max; spacing 0 without a range.
std::vector<int> tickPositions(const SliderGeometry& g, const Groove& groove);

// Page Up / Page Down step: the larger of 1 and (max - min) div 10.
int keyStep(int min, int max);

}  // namespace ostra::edit
