#pragma once
// The surface's own drawing path: exact integer mirroring, stretching, rotating,
// lightness and blending on premultiplied bottom-up pixels, needing no graphics library.

#include <cstdint>
#include <optional>
#include <vector>

#include <QRect>

#include "tessel/imaging/mod_parsers.h"
#include "tessel/imaging/pixel_view.h"

namespace tessel::imaging::ownpath {

// An intermediate picture laid out like a surface: bottom-up, 4 premultiplied bytes a pixel.
struct PixelArray {
    std::vector<std::uint8_t> bytes;
    int width = 0;
    int height = 0;

    PixelArray(int w, int h) : bytes(std::size_t(4) * w * h, 0), width(w), height(h) {}
    PixelView view() { return {bytes.data(), height, 4 * width}; }
};

// Source rectangles are counted from the picture's top left.
PixelArray MirrorToArray(const PixelView& source, const QRect& sourceRect, bool mirrorX, bool mirrorY);
// The source rectangle scaled to width x height: nearest pixel, or bilinear with highQuality.
PixelArray StretchToArray(const PixelView& source, const QRect& sourceRect, int width, int height, bool highQuality);
// The source rectangle turned by angleDegrees (positive = clockwise) and scaled by the
// destination size, on a transparent square whose side is the destination's diagonal.
PixelArray RotateToArray(const PixelView& source, const QRect& sourceRect, int destWidth, int destHeight,
                         float angleDegrees, bool highQuality);
// Lightness p in percent added to every colour byte of pixels with alpha, in place.
void AdjustLightness(const PixelView& pixels, float percent);
PixelArray CopyRect(const PixelView& source, const QRect& sourceRect);

// Pixels a blend writes into: top row first, `stride` bytes apart (negative for
// bottom-up memory); the alpha byte is written only for host surfaces.
struct BlendTarget {
    std::uint8_t* topRow = nullptr;
    std::ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;
    bool writesAlpha = false;
};

// Blends sourceRect of source at (destX, destY) with constant alpha c (0..255);
// grey weights replace the colour by its grey value. False when nothing is left after clipping.
bool BlendToDevice(const BlendTarget& target, const PixelView& source, QRect sourceRect, int destX, int destY,
                   int constantAlpha, const std::optional<modParsers::GrayWeights>& grey);

}  // namespace tessel::imaging::ownpath
