/*
 * Traces the border of a colour area by stepping from one matching pixel to a neighbouring one,
 * keeping the outside on a fixed side. The seed's three bytes are the reference for the whole
 * walk. Each step looks round the current pixel for the first match after an outside neighbour,
 * and the place of that outside neighbour decides where the next search begins. The walk ends on
 * returning to its first edge pixel.
 */
#include "ostra/editing/core/wand_trace.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace ostra::edit {

WandTraceResult traceWand(const Bitmap& bitmap, int x, int y, int tolerance, std::vector<QPoint>& points)
{
    points.clear();
    if (bitmap.format() != PixelFormat::pf24) return WandTraceResult::NotRgb24;
    const int width = bitmap.width();
    const int height = bitmap.height();
    if (x < 0 || y < 0 || x >= width || y >= height) return WandTraceResult::Ok;

    const std::uint8_t* seedPixel = bitmap.scanLine(y) + 3 * x;
    const int seed[3] = {seedPixel[0], seedPixel[1], seedPixel[2]};
    // Pixels beyond the picture count as outside, so the walk can follow the picture's own border.
    // The tolerance applies to each channel separately and includes its limit.
    auto inside = [&](int px, int py) {
        if (px < 0 || py < 0 || px >= width || py >= height) return false;
        const std::uint8_t* p = bitmap.scanLine(py) + 3 * px;
        for (int c = 0; c < 3; ++c)
            if (std::abs(p[c] - seed[c]) > tolerance) return false;
        return true;
    };

    // Directions clockwise on screen, starting west.
    static constexpr int kStep[8][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};

    QPoint start(x, y);
    QPoint current(x, y);
    while (inside(current.x() - 1, current.y())) current.rx()--;
    int direction = 0;
    int lastOutside = 0;
    for (;;) {
        // On the first pass this is true if the leftward move went nowhere; later it means the
        // outline has closed.
        if (current == start) return WandTraceResult::Ok;
        if (points.empty()) start = current;
        if (direction > 7) direction -= 8;
        const bool skipLeadingInside = direction == 0;
        bool seenOutside = false;
        std::optional<QPoint> next;
        // Running to 15 allows a search from any direction to wrap past 7; the & 7 maps 8 back to
        // west.
        for (int d = direction; d <= 15; ++d) {
            const QPoint candidate(current.x() + kStep[d & 7][0], current.y() + kStep[d & 7][1]);
            if (!inside(candidate.x(), candidate.y())) {
                lastOutside = d;
                seenOutside = true;
                continue;
            }
            if (skipLeadingInside && !seenOutside) continue;
            next = candidate;
            break;
        }
        if (!next) return WandTraceResult::TooComplex;
        current = *next;
        direction = std::max(0, lastOutside - 1);
        // Tested before storing, so the list can hold exactly the maximum, and a failed walk hands
        // back no partial outline.
        if (static_cast<int>(points.size()) >= kMaxSelectionPoints) {
            points.clear();
            return WandTraceResult::TooComplex;
        }
        points.push_back(current);
    }
}

}  // namespace ostra::edit
