// The bridge's drawing: scaling, mirroring, rotation and the colour matrix through QPainter.
#include <cmath>
#include <optional>

#include <QPainter>

#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/gdiplus_bridge.h"
#include "tessel/imaging/host_selection.h"
#include "tessel/imaging/imaging_environment.h"
#include "tessel/imaging/mod_parsers.h"

namespace tessel::imaging {

namespace {
// Rows are stored bottom first, so a srcY counted from the top is turned into a stored row, and
// the copy is flipped afterwards. With height 10, srcY 2 and srcHeight 3, stored rows 5 to 7 are
// copied and row 7 comes out on top.
QImage uprightPart(c32bppDIB& surface, int srcX, int srcY, int srcWidth, int srcHeight)
{
    const QImage view(surface.BitsPointer(), surface.Width(), surface.Height(), surface.scanWidth(),
                      QImage::Format_ARGB32_Premultiplied);
    return view.copy(QRect(srcX, surface.Height() - srcY - srcHeight, srcWidth, srcHeight)).mirrored(false, true);
}

// Clamps before the cast, because converting an out-of-range double to a byte is undefined.
std::uint8_t clampToByte(double v) { return static_cast<std::uint8_t>(std::clamp(std::nearbyint(v), 0.0, 255.0)); }

// Grey weights (or the identity) plus the lightness on straight colour, alpha scaled
// by the opacity, premultiplied again.
void applyColourMatrix(QImage& image, int grayScale, float lightness, int opacity)
{
    const auto weights = modParsers::GrayScaleWeights(grayScale);
    // Lightness is a percentage of the channel range: 20 adds 51, -100 takes away 255.
    const double shift = lightness / 100.0 * 255.0;
    for (int y = 0; y < image.height(); ++y) {
        std::uint8_t* p = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x, p += 4) {
            const std::uint8_t a = p[3];
            if (a == 0) continue;
            double b = modParsers::Unpremultiply(p[0], a);
            double g = modParsers::Unpremultiply(p[1], a);
            double r = modParsers::Unpremultiply(p[2], a);
            if (grayScale != -1) r = g = b = r * weights.red + g * weights.green + b * weights.blue;
            const std::uint8_t alpha = clampToByte(a * opacity / 100.0);
            // The shift is clamped on straight colour, where 240 + 51 stops at 255, and only then
            // premultiplied with the reduced alpha stored beside it.
            p[0] = modParsers::Premultiply(clampToByte(b + shift), alpha);
            p[1] = modParsers::Premultiply(clampToByte(g + shift), alpha);
            p[2] = modParsers::Premultiply(clampToByte(r + shift), alpha);
            p[3] = alpha;
        }
    }
}
}  // namespace

bool cGDIPlus::RenderGDIplus(c32bppDIB& surface, QImage* canvas, c32bppDIB* host, float angle, int opacity,
                             int destX, int destY, int destWidth, int destHeight, int srcX, int srcY, int srcWidth,
                             int srcHeight, bool highQuality, int grayScale, std::int32_t token, float lightness)
{
    // Nothing to draw counts as success, even before the targets are checked.
    if (opacity == 0) return true;
    // Drawing starts the bridge without probing the library first.
    if (!ImagingEnvironment::bridgeAvailable() || !surface.hasPicture() || (!canvas && !host)) return false;
    if (token == 0 && ownToken_ == 0 && !InitializeGDIplus(ownToken_, false)) return false;

    QImage source = uprightPart(surface, srcX, srcY, srcWidth, srcHeight);
    if (source.isNull()) return false;
    if (grayScale != -1 || lightness != 0 || opacity < 100) applyColourMatrix(source, grayScale, lightness, opacity);
    const int width = std::abs(destWidth);
    const int height = std::abs(destHeight);
    // Reductions are filtered here because the painter's smooth transform samples only a few
    // neighbours and would skip source pixels. Afterwards the source has the target size, so an
    // unturned drawing no longer counts as resampled.
    if (highQuality && (width < source.width() || height < source.height()))
        source = source.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    // Both holders live until the function returns, since painter only points into one of them. A
    // host takes precedence over a canvas.
    std::optional<HostSelection> selection;
    std::optional<QPainter> canvasPainter;
    QPainter* painter = nullptr;
    if (host) {
        selection.emplace(*host);
        painter = selection->painter();
    } else {
        painter = &canvasPainter.emplace(canvas);
    }
    if (!painter || !painter->isActive()) return false;

    QTransform placement;
    if (angle != 0) {
        // QTransform applies the last call first: the image centre moves to the origin, is turned
        // there, then moves to the centre of the destination.
        placement.translate(destX + width / 2, destY + height / 2);
        placement.rotate(angle);
        placement.translate(-width / 2.0, -height / 2.0);
    } else {
        placement.translate(destX, destY);
    }
    if (destWidth < 0) {
        // A negative width mirrors inside the same box: at width 100, x = 30 lands on 70. Coming
        // last in the code, it acts before the rotation.
        placement.translate(width, 0);
        placement.scale(-1, 1);
    }
    if (destHeight < 0) {
        placement.translate(0, height);
        placement.scale(1, -1);
    }
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Smoothing an unscaled, unturned drawing would blend neighbours under a flipping painter.
    const bool resampled = angle != 0 || width != source.width() || height != source.height();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, highQuality && resampled);
    // Combined with the painter's existing transform, so a flip already set on a host's painter
    // stays in force.
    painter->setTransform(placement, true);
    painter->drawImage(QRect(0, 0, width, height), source);
    painter->restore();
    return true;
}

}  // namespace tessel::imaging
