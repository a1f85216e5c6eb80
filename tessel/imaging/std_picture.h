#pragma once
// Stand-in for the platform's picture objects: a decoded picture with its
// platform picture type, made by signature from BMP, JPEG, GIF and ICO data only.

#include <cstdint>
#include <optional>
#include <span>

#include <QImage>
#include <QSize>

namespace tessel::imaging {

struct StdPicture {
    enum Type : int { none = 0, bitmap = 1, metafile = 2, icon = 3, enhancedMetafile = 4 };
    int type = none;
    QImage image;
    QSize px;
};

// A bitmap handed over by handle: 32-bit pictures keep their alpha bytes.
struct PlatformBitmap {
    QImage image;
};

// None for every other format: PNG, TIFF and TGA never decode here, whatever
// image plugins are installed.
std::optional<StdPicture> ArrayToStdPicture(std::span<const std::uint8_t> bytes);

// HiMetric units (1/100 mm) to screen pixels, rounded halves to even.
int HiMetricToPixels(double hiMetric, double twipsPerPixel);

}  // namespace tessel::imaging
