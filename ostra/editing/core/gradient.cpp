/*
 * Renders a gradient by drawing many solid shapes, each in a colour between the two ends.
 * renderGradient starts from a white 24-bit bitmap, lets GradientPainter draw the chosen style
 * into it and puts the optional frame on top. THarmGradient keeps the result and renders again
 * only when a setting or the size has changed.
 */
#include "ostra/editing/core/gradient.h"

#include <QPoint>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ostra/editing/core/raster_canvas.h"
#include "ostra/formats/core/round_half_even.h"

namespace ostra::edit {
namespace {

// Draws one gradient style into the bitmap it is given. Each shape first sets the brush through
// color(), then fills; where shapes overlap, the later one wins, so the loops depend on their
// order.
class GradientPainter {
public:
    GradientPainter(Bitmap& bitmap, TColor begin, TColor end) : canvas_(bitmap), begin_(begin), end_(end)
    {
        // Without a pen the shapes get no outline, which would otherwise show between the steps.
        canvas_.pen.style = PenStyle::Clear;
        canvas_.brush.style = BrushStyle::Solid;
        width_ = bitmap.width();
        height_ = bitmap.height();
    }

    void color(int k, int n) { canvas_.brush.color = ScaleStep(begin_, end_, k, n); }

    void bands(int steps, bool horizontal)
    {
        // A negative count draws nothing and leaves the bitmap white.
        if (steps < 0) return;
        const std::int64_t extent = horizontal ? width_ : height_;
        for (int k = 0; k <= steps; ++k) {
            color(k, steps);
            // Each band ends where the next begins, so no gaps appear: 100 pixels with 3 steps
            // give bands at 0, 25, 50 and 75. With more bands than pixels, some are empty. The
            // 64-bit extent keeps the product from overflowing.
            const int from = int(k * extent / (std::int64_t(steps) + 1));
            const int to = int((k + 1) * extent / (std::int64_t(steps) + 1));
            if (horizontal) canvas_.fillRect(from, 0, to, height_);
            else canvas_.fillRect(0, from, width_, to);
        }
    }

    void elliptic()
    {
        // The starting box reaches a quarter of the size beyond each side, enough for the first
        // ellipse to cover the corners. The 155 divisions below span the way from there to the
        // middle, whatever step count the caller asked for.
        double left = -width_ / 4.0, top = -height_ / 4.0;
        double right = width_ + width_ / 4.0 + 4, bottom = height_ + height_ / 4.0 + 4;
        const double dx = (width_ / 4.0 + width_ / 2.0) / 155;
        const double dy = (height_ / 4.0 + height_ / 2.0) / 155;
        for (int k = 0; k <= 155; ++k) {
            left += dx;
            right -= dx;
            top += dy;
            bottom -= dy;
            color(k, 155);
            canvas_.ellipse(int(left), int(top), int(right), int(bottom));
        }
    }

    void rectangles(int steps)
    {
        if (steps < 0) return;
        // One plain fill, handled apart because the step sizes below divide by steps.
        if (steps == 0) {
            color(0, 0);
            canvas_.fillRect(0, 0, width_, height_);
            return;
        }
        const double sx = width_ / 2.0 / steps;
        const double sy = height_ / 2.0 / steps;
        double left = 0, top = 0, right = width_ + 2, bottom = height_ + 2;
        // Runs from the outside in, as each smaller rectangle covers the middle of the one before.
        for (int k = 0; k <= steps; ++k) {
            left += sx;
            right -= sx;
            top += sy;
            bottom -= sy;
            color(k, steps);
            canvas_.rectangle(int(left), int(top), int(right), int(bottom));
        }
    }

    void centred(bool rows)
    {
        const int extent = rows ? height_ : width_;
        const int half = extent / 2;
        for (int k = 0; k <= half; ++k) {
            color(k, half);
            // Paints a line and its mirror in one colour. For 75 lines, k = 0 gives 0 and 75, of
            // which the second is skipped, and k = 37 gives 37 and 38.
            for (const int line : {k, extent - k}) {
                if (line < 0 || line >= extent) continue;
                if (rows) canvas_.fillRect(0, line, width_, line + 1);
                else canvas_.fillRect(line, 0, line + 1, height_);
            }
        }
    }

    // Wedges of 2 degrees about the centre; angle 0 points straight up, angles grow clockwise.
    void radial(int startAngle, int quarterTurns)
    {
        // Two turns span 180 degrees each, four span 90.
        const int span = 360 / quarterTurns;
        const int cx = width_ / 2;
        const int cy = height_ / 2;
        const int radius = std::max(width_, height_) / 2;
        // Far enough out that every wedge covers the bitmap between its rays.
        const int reach = 4 * std::max(1, radius);
        // The direction is rounded on the smaller circle and then stretched to the reach, so the
        // rays follow its whole-pixel points.
        auto farPoint = [&](int degrees) {
            const double a = degrees * std::numbers::pi / 180;
            const double dx = roundHalfEven(radius * std::sin(a));
            const double dy = -roundHalfEven(radius * std::cos(a));
            const double scale = radius > 0 ? double(reach) / radius : 1;
            return QPoint(cx + int(dx * scale), cy + int(dy * scale));
        };
        for (int turn = 0; turn < quarterTurns; ++turn) {
            for (int i = 0; i < span; ++i) {
                const int a = startAngle + turn * span + i;
                // Odd turns run the colours backwards, so neighbouring turns meet in matching
                // colours, also where the circle closes.
                color(turn % 2 == 0 ? i : span - 1 - i, span);
                // A wedge is 2 degrees wide but the angle advances by 1, so each overlaps the next
                // and rounding leaves no gaps.
                const QPoint wedge[] = {{cx, cy}, farPoint(a), farPoint(a + 2)};
                canvas_.polygon(wedge);
            }
        }
    }

private:
    RasterCanvas canvas_;
    TColor begin_, end_;
    int width_ = 0, height_ = 0;
};

// One ring of a sunken frame: top and left in one colour, then bottom and right,
// which also take the top-right and bottom-left corners.
void frameRing(Bitmap& bitmap, int inset, TColor topLeft, TColor bottomRight)
{
    RasterCanvas canvas(bitmap);
    const int l = inset, t = inset, r = bitmap.width() - 1 - inset, b = bitmap.height() - 1 - inset;
    // A bitmap too small for this inset gets no ring.
    if (r < l || b < t) return;
    for (int y = t; y <= b; ++y) canvas.setPixel(l, y, topLeft);
    for (int x = l; x < r; ++x) canvas.setPixel(x, t, topLeft);
    for (int y = t; y <= b; ++y) canvas.setPixel(r, y, bottomRight);
    for (int x = l; x <= r; ++x) canvas.setPixel(x, b, bottomRight);
}

}  // namespace

TColor ScaleStep(TColor begin, TColor end, int k, int n)
{
    if (n == 0) return begin;
    auto channel = [&](int shift) {
        const std::int64_t from = (begin >> shift) & 0xFF;
        const std::int64_t delta = std::int64_t((end >> shift) & 0xFF) - from;
        // The quotient truncates towards zero: from 128 to 0 in 255 steps, k = 1 still gives 128
        // and k = 2 gives 127. Clamping holds the channel within its byte when k lies outside 0 to
        // n, so it cannot spill into the next channel.
        return TColor(std::clamp<std::int64_t>(from + std::int64_t(k) * delta / n, 0, 255)) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

Bitmap renderGradient(TGradientStyle style, TColor begin, TColor end, int steps, int startAngle, bool ctl3d, int width,
                      int height)
{
    Bitmap bitmap = makeFreshBitmap(PixelFormat::pf24, width, height);
    if (bitmap.isEmpty()) return bitmap;
    GradientPainter painter(bitmap, begin, end);
    switch (style) {
    case TGradientStyle::gsHorizontal: painter.bands(steps, true); break;
    case TGradientStyle::gsVertical: painter.bands(steps, false); break;
    case TGradientStyle::gsElliptic: painter.elliptic(); break;
    case TGradientStyle::gsRectangle: painter.rectangles(steps); break;
    case TGradientStyle::gsVertCenter: painter.centred(true); break;
    case TGradientStyle::gsHorizCenter: painter.centred(false); break;
    case TGradientStyle::gsRadial1: painter.radial(startAngle, 2); break;
    case TGradientStyle::gsRadial2: painter.radial(startAngle, 4); break;
    }
    // The frame comes last because the gradient fills the area up to the edges.
    if (ctl3d) {
        frameRing(bitmap, 0, 0x808080, kWhite);
        frameRing(bitmap, 1, 0x808080, kWhite);
        frameRing(bitmap, 1, kBlack, 0xC0C0C0);
    }
    return bitmap;
}

void THarmGradient::Paint()
{
    // The size is compared here because width and height are public fields, and changing them does
    // not set needsRepaint_.
    if (bitmap_.width() == width && bitmap_.height() == height && !needsRepaint_) return;
    bitmap_ = renderGradient(style_, begin_, end_, steps_, startAngle_, ctl3d_, width, height);
    needsRepaint_ = false;
}

}  // namespace ostra::edit
