/*
 * Turns slider values into pixels and pointer coordinates back into values, holding no state
 * between calls. A horizontal slider grows to the right, a vertical one upwards, so the vertical
 * branches subtract from the height. Ticks are laid out from the groove's corners, so grooveOf has
 * to run before tickPositions with the same geometry.
 */
#include "ostra/editing/core/slider_geometry.h"

#include <algorithm>

#include "ostra/formats/core/round_half_even.h"

namespace ostra::edit {

QRect placeThumb(const SliderGeometry& g, int position, std::optional<int> dragPos)
{
    const int range = g.max - g.min;
    int left, top;
    if (!g.vertical) {
        const int room = g.width - g.thumbWidth;
        // The pointer marks the thumb's centre, hence the half width. Without a drag, width 100,
        // thumb 8 and range 1..10 leave a room of 92, and position 4 gives 3 * 92 / 9 = 30.67, so
        // left is 31.
        left = dragPos ? *dragPos - g.halfThumbWidth()
                       : (range == 0 ? 0 : int(roundHalfEven(double(position - g.min) * room / range)));
        // A thumb larger than the slider makes room negative; the inner max keeps the clamp's
        // bounds in order.
        left = std::clamp(left, 0, std::max(0, room));
        top = (g.height - g.thumbHeight) / 2;
    } else {
        const int room = g.height - g.thumbHeight;
        top = dragPos ? *dragPos - g.halfThumbHeight()
                      : g.height - (range == 0 ? 0 : int(roundHalfEven(double(position - g.min) * room / range))) -
                            g.thumbHeight;
        top = std::clamp(top, 0, std::max(0, room));
        left = (g.width - g.thumbWidth) / 2;
    }
    return QRect(left, top, g.thumbWidth, g.thumbHeight);
}

int positionFromPoint(const SliderGeometry& g, int x, int y)
{
    const int range = g.max - g.min;
    double value;
    if (!g.vertical) {
        const int room = g.width - g.halfThumbWidth();
        if (room <= 0) return g.min;
        value = double(x) / room * range + g.min;
    } else {
        const int room = g.height - g.halfThumbHeight();
        if (room <= 0) return g.min;
        value = double(room - y) / room * range + g.min;
    }
    // Taking the smaller and larger bound keeps the clamp valid even when min exceeds max.
    return std::clamp(int(roundHalfEven(value)), std::min(g.min, g.max), std::max(g.min, g.max));
}

Groove grooveOf(const SliderGeometry& g, int thickness)
{
    Groove groove;
    if (!g.vertical) {
        groove.x1 = g.halfThumbWidth();
        groove.x2 = g.width - g.thumbWidth + g.halfThumbWidth();
        // Height 15 and thickness 3 give y1 = 7 - 1 - 1 = 5 and y2 = 3 + 5 + 1 = 9.
        groove.y1 = g.height / 2 - thickness / 2 - 1;
        groove.y2 = thickness + groove.y1 + 1;
    } else {
        groove.x1 = g.width / 2 - thickness / 2 - 1;
        groove.x2 = thickness + groove.x1 + 1;
        groove.y1 = g.halfThumbHeight();
        groove.y2 = g.height - g.thumbHeight + g.halfThumbHeight();
    }
    return groove;
}

std::vector<int> tickPositions(const SliderGeometry& g, const Groove& groove)
{
    const int range = g.max - g.min;
    const double spacing =
        range > 0 ? double(g.vertical ? g.height - g.thumbHeight : g.width - g.thumbWidth) / range : 0.0;
    std::vector<int> ticks;
    for (int i = g.min; i <= g.max; ++i) {
        const int d = int(spacing * (i - g.min));
        // The last tick is pinned to the groove's final column. With width 100 and thumb 8 the
        // groove runs from 4 to 96, and spacing alone would put that tick at 4 + 92 = 96, one past
        // column 95.
        if (!g.vertical) ticks.push_back(i == g.max ? groove.x2 - 1 : groove.x1 + d);
        else ticks.push_back(i == g.max ? groove.y1 : groove.y2 - d - 1);
    }
    return ticks;
}

int keyStep(int min, int max) { return std::max(1, (max - min) / 10); }

}  // namespace ostra::edit
