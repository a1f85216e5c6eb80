#pragma once
// Pixel effects on 24-bit pictures (blue, green, red per pixel).

#include <QRect>

#include <cstdint>
#include <optional>
#include <vector>

#include "ostra/editing/core/color_helpers.h"
#include "ostra/editing/core/filter_kernel.h"
#include "ostra/formats/core/bitmap.h"

namespace ostra::edit {

class RandomSource;

// The convolution's source: a white (W+4) x (H+4) picture with the picture drawn
// at (0, 0) and again at (2, 2).
Bitmap convolutionSource(const Bitmap& picture);
// Result pixel (x, y) per channel = sum of w[r][c] * source(x + c, y + 4 - r),
// divided (truncating), plus the bias, clamped. Without a selection every pixel
// is computed; with one, the result starts as a copy and only its pixels in
// columns 2..W-3 and rows 2..H-3 are computed. pf24 only.
Bitmap convolve(const Bitmap& picture, const TFilterKernel& kernel, std::optional<QRect> selection = std::nullopt);

void AdjustBrightnessContrast(Bitmap& bitmap, int contrast, int brightness);

struct Hsv {
    int h = 0, s = 0, v = 0;
    bool operator==(const Hsv&) const = default;
};
Hsv RgbToHsv(int red, int green, int blue);
// Red, green, blue.
Bgr HsvToRgb(int hue, int saturation, int value);

std::uint8_t ClampByte(int value);

// Replaces the picture by its relief lit from (azimuth, elevation), both in radians.
void EmbossBitmap(Bitmap& bitmap, int depth, bool useImageColors, double azimuth, double elevation);

// A grey midpoint-displacement fractal that tiles; values 1..255, 0 where not computed.
std::vector<std::int32_t> MakePlasma(int roughness, int width, int height, RandomSource& random);

}  // namespace ostra::edit
