#pragma once
// Stand-in for the platform's picture objects: a decoded picture with its
// platform picture type, made by signature from BMP, JPEG, GIF and ICO data only.

#include <cstdint>
#include <optional>
#include <span>
#include <variant>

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

// An icon or cursor handed over by handle: a colour image (ARGB32, straight; null for
// a monochrome icon) and its AND mask (Format_Mono, 1 = transparent; for a monochrome
// icon of double height, the AND half on top of the XOR half).
struct PlatformIcon {
    bool isCursor = false;
    QImage colour;
    QImage mask;

    // The icon a picture makes: with partial alpha the colour keeps its alpha; with
    // only 0 and 255 the colour's alpha bytes are 0 and the mask (alpha == 0) decides,
    // as for a classic icon.
    static PlatformIcon fromImage(const QImage& image, bool isCursor);
};

// A picture handle: none (handle 0), a bitmap or an icon.
using PictureHandle = std::variant<std::monostate, PlatformBitmap, PlatformIcon>;

// None for every other format: PNG, TIFF and TGA never decode here, whatever
// image plugins are installed.
std::optional<StdPicture> ArrayToStdPicture(std::span<const std::uint8_t> bytes);

// HiMetric units (1/100 mm) to screen pixels, rounded halves to even.
int HiMetricToPixels(double hiMetric, double twipsPerPixel);

}  // namespace tessel::imaging
