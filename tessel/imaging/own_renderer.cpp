/*
 * Transforms and blends 32-bit premultiplied pixels in plain arithmetic. Copying, stretching and
 * rotating return a new array, while lightness and blending write into the pixels they are handed.
 * Stretching and rotating walk the target and ask a shared sampler for the source colour at each
 * position, working in bottom-up memory rows. No source rectangle is checked against the picture's
 * bounds, so callers must pass one that lies inside it.
 */
#include "tessel/imaging/own_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace tessel::imaging::ownpath {

namespace {
// The source rectangle in memory coordinates: columns [left, right], rows [bottom, top].
struct MemoryRect {
    int left;
    int right;
    int bottom;
    int top;
};

MemoryRect memoryRect(const PixelView& source, const QRect& rect)
{
    // Flips the vertical count: with 10 rows, y 2 and height 3, bottom is 5 and top is 7, the
    // memory rows of picture rows 4 and 2.
    const int bottom = source.rows - rect.height() - rect.y();
    return {rect.x(), rect.x() + rect.width() - 1, bottom, bottom + rect.height() - 1};
}

// Bilinear weights x0 (1 - fx), x0 + 1 (fx) and y0 (1 - fy), y0 + 1 (fy); at the
// rectangle's last column or top row only that one is taken.
void sample(const PixelView& source, const MemoryRect& rect, double x, double y, bool highQuality, std::uint8_t* out)
{
    const int x0 = std::clamp(static_cast<int>(std::floor(x)), rect.left, rect.right);
    const int y0 = std::clamp(static_cast<int>(std::floor(y)), rect.bottom, rect.top);
    if (!highQuality) {
        std::memcpy(out, source.memRow(y0) + 4 * x0, 4);
        return;
    }
    // A zero weight at the edge makes the loops below skip the neighbour, which would lie outside
    // the rectangle.
    const double fx = x0 == rect.right ? 0.0 : x - x0;
    const double fy = y0 == rect.top ? 0.0 : y - y0;
    double sum[4] = {0, 0, 0, 0};
    const int xs[2] = {x0, x0 + 1};
    const int ys[2] = {y0, y0 + 1};
    const double wx[2] = {1.0 - fx, fx};
    const double wy[2] = {1.0 - fy, fy};
    for (int j = 0; j < 2; ++j) {
        if (wy[j] <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (wx[i] <= 0) continue;
            const std::uint8_t* p = source.memRow(ys[j]) + 4 * xs[i];
            for (int c = 0; c < 4; ++c) sum[c] += wx[i] * wy[j] * p[c];
        }
    }
    // All four bytes share the same weights and truncation, so premultiplied input gives colours
    // that stay at or below their alpha.
    for (int c = 0; c < 4; ++c) out[c] = static_cast<std::uint8_t>(std::min(255.0, sum[c]));
}
}  // namespace

PixelArray CopyRect(const PixelView& source, const QRect& sourceRect)
{
    return MirrorToArray(source, sourceRect, false, false);
}

PixelArray MirrorToArray(const PixelView& source, const QRect& sourceRect, bool mirrorX, bool mirrorY)
{
    PixelArray out(sourceRect.width(), sourceRect.height());
    const PixelView target = out.view();
    for (int y = 0; y < out.height; ++y) {
        const int sy = sourceRect.y() + (mirrorY ? out.height - 1 - y : y);
        for (int x = 0; x < out.width; ++x) {
            const int sx = sourceRect.x() + (mirrorX ? out.width - 1 - x : x);
            std::memcpy(target.pixel(x, y), source.pixel(sx, sy), 4);
        }
    }
    return out;
}

PixelArray StretchToArray(const PixelView& source, const QRect& sourceRect, int width, int height, bool highQuality)
{
    PixelArray out(width, height);
    const PixelView target = out.view();
    const MemoryRect rect = memoryRect(source, sourceRect);
    // Source pixels per target pixel. Positions start at the target pixel's edge, not its centre:
    // 2 columns stretched to 4 give 0, 0.5, 1 and 1.5, so nearest sampling reads columns 0, 0, 1,
    // 1.
    const double sx = double(sourceRect.width()) / width;
    const double sy = double(sourceRect.height()) / height;
    for (int i = 0; i < height; ++i) {
        std::uint8_t* row = target.memRow(i);
        for (int j = 0; j < width; ++j) sample(source, rect, j * sx + rect.left, i * sy + rect.bottom, highQuality,
                                               row + 4 * j);
    }
    return out;
}

PixelArray RotateToArray(const PixelView& source, const QRect& sourceRect, int destWidth, int destHeight,
                         float angleDegrees, bool highQuality)
{
    // The diagonal is the widest the turned picture can get; 30 x 40 gives a side of 50.
    const int side = static_cast<int>(std::nearbyint(std::sqrt(double(destWidth) * destWidth +
                                                               double(destHeight) * destHeight)));
    PixelArray out(side, side);
    if (side < 1) return out;
    const PixelView target = out.view();
    const MemoryRect rect = memoryRect(source, sourceRect);
    const double sx = std::abs(double(destWidth)) / sourceRect.width();
    const double sy = std::abs(double(destHeight)) / sourceRect.height();
    const double turn = std::fmod(std::nearbyint(angleDegrees), 360.0);
    const double theta = turn * std::numbers::pi / -180.0;
    const double cosT = std::cos(theta);
    const double sinT = std::sin(theta);
    const double cx = rect.left + sourceRect.width() / 2.0;
    const double cy = rect.bottom + sourceRect.height() / 2.0;
    const double centre = side / 2.0;
    for (int oy = 0; oy < side; ++oy) {
        const double dy = oy + 0.5 - centre;  // upwards: memory rows count from the bottom
        std::uint8_t* row = target.memRow(oy);
        for (int ox = 0; ox < side; ++ox) {
            const double dx = ox + 0.5 - centre;
            // Maps backwards from target to source, so the turned picture has no holes. At 90
            // degrees cosT is about 0 and sinT is -1: a pixel right of the centre reads a source
            // row above the centre, a clockwise turn.
            const double x = cx + (dx * cosT + dy * sinT) / sx;
            const double y = cy + (dy * cosT - dx * sinT) / sy;
            // A column covers the span up to the next one, hence right + 1. Pixels outside keep
            // the zero bytes the array starts with.
            if (x < rect.left || x >= rect.right + 1 || y < rect.bottom || y >= rect.top + 1) continue;
            sample(source, rect, x, y, highQuality, row + 4 * ox);
        }
    }
    return out;
}

void AdjustLightness(const PixelView& pixels, float percent)
{
    if (percent == 0) return;
    const float step = percent / 100.0f * 255.0f;
    for (int r = 0; r < pixels.rows; ++r) {
        std::uint8_t* p = pixels.memRow(r);
        for (int x = 0; x < pixels.width(); ++x, p += 4) {
            const int a = p[3];
            if (a == 0) continue;
            // The shift is scaled by alpha because the colours are premultiplied: 20 percent makes
            // step 51, and alpha 128 gives m 6528 and a shift of 25.
            const int m = static_cast<int>(std::nearbyint(a * step));
            for (int c = 0; c < 3; ++c) {
                const int v = p[c] + m / 255;
                // A brighter colour stops at its alpha, which keeps the pixel premultiplied.
                p[c] = static_cast<std::uint8_t>(percent > 0 ? std::min(v, a) : std::max(v, 0));
            }
        }
    }
}

bool BlendToDevice(const BlendTarget& target, const PixelView& source, QRect sourceRect, int destX, int destY,
                   int constantAlpha, const std::optional<modParsers::GrayWeights>& grey)
{
    if (destX < 0) {
        // setLeft leaves the right edge in place, so the width shrinks too: destX -3 drops the
        // first 3 source columns.
        sourceRect.setLeft(sourceRect.left() - destX);
        destX = 0;
    }
    if (destY < 0) {
        sourceRect.setTop(sourceRect.top() - destY);
        destY = 0;
    }
    const int width = std::min(sourceRect.width(), target.width - destX);
    const int height = std::min(sourceRect.height(), target.height - destY);
    if (width < 1 || height < 1) return false;

    const int c = constantAlpha;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* s = source.pixel(sourceRect.x(), sourceRect.y() + y);
        std::uint8_t* t = target.topRow + (destY + y) * target.stride + 4 * std::ptrdiff_t(destX);
        for (int x = 0; x < width; ++x, s += 4, t += 4) {
            const int a = s[3];
            if (a == 0) continue;
            int colour[3] = {s[0], s[1], s[2]};
            if (grey) {
                // The bytes run blue, green, red and already carry alpha, so the grey value comes
                // out premultiplied as well.
                const double value = s[0] * double(grey->blue) + s[1] * double(grey->green) + s[2] * double(grey->red);
                const double rounded = std::nearbyint(value);
                if (rounded > 255) continue;  // never wrapped into a wrong grey
                colour[0] = colour[1] = colour[2] = static_cast<int>(rounded);
            }
            if (c < 255) {
                // Only c is multiplied in, as the colour already holds a. With c 128, a 255,
                // target 100 and colour 200, k is 127 and the result 150.
                const int k = 255 - c * a / 255;
                for (int i = 0; i < 3; ++i) t[i] = static_cast<std::uint8_t>(std::min(255, (k * t[i] + c * colour[i]) / 255));
                if (target.writesAlpha) t[3] = static_cast<std::uint8_t>((k * t[3] + c * a) / 255);
            } else if (a == 255) {
                for (int i = 0; i < 3; ++i) t[i] = static_cast<std::uint8_t>(colour[i]);
                if (target.writesAlpha) t[3] = 255;
            } else {
                // With a 128, colour 128 over 100 gives 49 + 128 = 177. The cap matters for grey
                // weights summing to more than 1, which can lift the colour above its alpha.
                for (int i = 0; i < 3; ++i)
                    t[i] = static_cast<std::uint8_t>(std::min(255, (255 - a) * t[i] / 255 + colour[i]));
                if (target.writesAlpha) t[3] = static_cast<std::uint8_t>((255 - a) * t[3] / 255 + a);
            }
        }
    }
    return true;
}

}  // namespace tessel::imaging::ownpath
