// Render: normalises the arguments, then draws through the AlphaBlend stand-in,
// the GDI+ bridge or the own integer path.
#include <cmath>
#include <cstdlib>
#include <new>

#include <QPainter>

#include "common/image_limits.h"
#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/gdiplus_bridge.h"
#include "tessel/imaging/host_selection.h"
#include "tessel/imaging/own_renderer.h"
#include "tessel/imaging/render_path.h"

namespace tessel::imaging {

// Arguments of one Render call after normalising, shared by the drawing methods. The source
// rectangle lies inside the picture, has positive sizes and counts rows from the top. Both
// pointers are borrowed; when a host is set, it is used and the canvas is not looked at.
struct c32bppDIB::DrawRequest {
    QImage* canvas;
    c32bppDIB* host;
    int destX, destY, destWidth, destHeight;  // signed sizes: negative mirrors
    QRect source;
    int opacity;  // 1..100
    int grayScale;
    float lightness;
};

namespace {
std::optional<ownpath::BlendTarget> blendTarget(QImage* canvas, c32bppDIB* host)
{
    if (host) {
        if (!host->hasPicture()) return std::nullopt;
        // The host stores its bottom row first, so the target starts at the last row in memory and
        // steps backwards. With 4 rows of 40 bytes, picture row 0 is at offset 120 and row 1 at
        // offset 80.
        const std::ptrdiff_t stride = host->scanWidth();
        return ownpath::BlendTarget{host->BitsPointer() + stride * (host->Height() - 1), -stride, host->Width(),
                                    host->Height(), true};
    }
    // Blending here writes bytes directly, so a canvas must have one of these three 32-bit
    // layouts. Others give no target, and RenderOwn and RenderRotated then return false.
    const QImage::Format format = canvas->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied)
        return std::nullopt;
    // The non-const bits() makes a QImage detach from copies that share its data, so the drawing
    // does not show up in them.
    return ownpath::BlendTarget{canvas->bits(), canvas->bytesPerLine(), canvas->width(), canvas->height(), false};
}

// Turns the value -1 into no weights, which keeps the colours.
std::optional<modParsers::GrayWeights> greyWeights(int grayScale)
{
    if (grayScale == -1) return std::nullopt;
    return modParsers::GrayScaleWeights(grayScale);
}

// Whole multiples of 360, such as 0, 720 or -360, count as not turned; 360.5 does not. This keeps
// Render on its cheaper unrotated paths when a rotation has no effect.
bool turnedBy(float angle)
{
    const bool whole = angle == std::floor(angle);
    return !(whole && std::fmod(std::nearbyint(angle), 360.0) == 0);
}

bool fitsTheCap(int width, int height)
{
    // Widened to 64 bits before std::abs, so that even INT_MIN has a valid positive value.
    return common::checkedImageBytes(std::abs(std::int64_t(width)), std::abs(std::int64_t(height)), 32).has_value();
}
}  // namespace

// Returns the kept bridge, or makes one. With keepGDIplusActive_ set, the new bridge moves into
// keptBridge_ and serves later drawings. Otherwise the caller's pointer owns it, and the reference
// is good only as long as that pointer lives.
cGDIPlus& c32bppDIB::drawingBridge(std::unique_ptr<cGDIPlus>& temporary)
{
    if (keptBridge_) return *keptBridge_;
    temporary = std::make_unique<cGDIPlus>();
    if (!keepGDIplusActive_) return *temporary;
    keptBridge_ = std::move(temporary);
    return *keptBridge_;
}

bool c32bppDIB::Render(QImage* destinationCanvas, int destX, int destY, int destWidth, int destHeight, int SrcX,
                       int SrcY, int srcWidth, int srcHeight, int Opacity, [[maybe_unused]] bool Blend,
                       bool SetHalfTone, c32bppDIB* destHostDIB, int grayScale, float LightAdjustment, float Angle,
                       bool CenterOnDestXY)
{
    // Drawing at no opacity succeeds without touching the destination, even when no destination
    // was given.
    if (Opacity < 1) return hasPicture();
    if (!hasPicture() || (!destinationCanvas && !destHostDIB)) return false;

    if (destWidth == 0) destWidth = width_;
    if (destHeight == 0) destHeight = height_;
    SrcX = std::max(SrcX, 0);
    SrcY = std::max(SrcY, 0);
    // A negative source size is turned positive and its sign moved to the destination, which alone
    // carries the mirroring from here on. Source -50 with destination 100 becomes 50 and -100; if
    // both are negative, the two flips cancel out.
    if (srcWidth == 0) {
        srcWidth = width_;
    } else if (srcWidth < 0) {
        srcWidth = -srcWidth;
        destWidth = -destWidth;
    }
    if (srcHeight == 0) {
        srcHeight = height_;
    } else if (srcHeight < 0) {
        srcHeight = -srcHeight;
        destHeight = -destHeight;
    }
    // A source rectangle clipped to nothing has nothing to draw.
    if (SrcX >= width_ || SrcY >= height_) return false;
    // Only the source is clipped; the destination keeps its size. In a picture 100 wide, starting
    // at 80 with width 50 leaves 20 columns, which are then stretched over the full destination
    // width.
    srcWidth = std::min(srcWidth, width_ - SrcX);
    srcHeight = std::min(srcHeight, height_ - SrcY);
    // The remainder maps 100 and 200 to 0, which the next step turns into full opacity, while 150
    // draws at 50.
    int opacity = std::abs(Opacity) % 100;
    if (opacity == 0) opacity = 100;
    if (LightAdjustment < -100 || LightAdjustment > 100) LightAdjustment = 0;
    const bool turned = turnedBy(Angle);
    // Uses absolute sizes, so a mirrored drawing is centred on the same point as an unmirrored
    // one.
    if (CenterOnDestXY) {
        destX -= std::abs(destWidth) / 2;
        destY -= std::abs(destHeight) / 2;
    }
    const DrawRequest request{destinationCanvas, destHostDIB, destX, destY, destWidth, destHeight,
                              QRect(SrcX, SrcY, srcWidth, srcHeight), opacity, grayScale, LightAdjustment};
    try {
        // Rotation is taken out before the path choice, because RenderRotated has its own order of
        // attempts.
        if (turned) return RenderRotated(request, Angle);
        RenderPathInputs choice;
        choice.keepGdiplusActive = keepGDIplusActive_;
        choice.gdiplusEnabled = isGDIplusEnabled();
        choice.gdiToken = gdiToken_;
        choice.alphaBlendFriendly = isAlphaBlendFriendly();
        choice.mirrored = destWidth < 0 || destHeight < 0;
        choice.grayScale = grayScale;
        choice.lightAdjustment = LightAdjustment;
        // Compared after clipping, so a source cut at the picture's edge counts as stretched even
        // if the caller asked for equal sizes.
        choice.stretched = srcWidth != std::abs(destWidth) || srcHeight != std::abs(destHeight);
        choice.highQuality = highQualityInterpolation_;
        switch (chooseRenderPath(choice)) {
        case RenderPath::AlphaBlend: return RenderAlphaBlend(request, SetHalfTone);
        case RenderPath::GdiPlus: return RenderThroughBridge(request, 0);
        case RenderPath::Own: return RenderOwn(request);
        }
    } catch (const std::bad_alloc&) {
        // A drawing that cannot get its memory is abandoned.
    }
    return false;
}

bool c32bppDIB::RenderThroughBridge(const DrawRequest& r, float Angle)
{
    // Must live until the drawing returns, since it may own the bridge that draws.
    std::unique_ptr<cGDIPlus> temporary;
    return drawingBridge(temporary).RenderGDIplus(*this, r.canvas, r.host, Angle, r.opacity, r.destX, r.destY,
                                                  r.destWidth, r.destHeight, r.source.x(), r.source.y(),
                                                  r.source.width(), r.source.height(), highQualityInterpolation_,
                                                  r.grayScale, gdiToken_, r.lightness);
}

bool c32bppDIB::RenderAlphaBlend(const DrawRequest& r, bool SetHalfTone)
{
    // Wraps the surface's bytes without copying them. Read as a QImage, row 0 is the bottom row of
    // the picture.
    const QImage view(pixels_.constBits(), width_, height_, scanWidth(), QImage::Format_ARGB32_Premultiplied);
    // The rectangle is therefore counted from the other end: in a picture 100 high, source y 10
    // with height 20 starts at memory row 70. The copy is then flipped upright, and being a copy,
    // it can be altered below without touching the picture.
    QImage part = view.copy(QRect(r.source.x(), height_ - r.source.y() - r.source.height(), r.source.width(),
                                  r.source.height()))
                      .mirrored(false, true);
    if (alpha_ == AlphaNone) {
        // Without alpha the alpha bytes are not looked at.
        for (int y = 0; y < part.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
            for (int x = 0; x < part.width(); ++x) line[x] |= 0xFF000000u;
        }
    }
    // One of the two is filled, depending on the destination. Both are declared out here so that
    // the painter they provide outlives the branch and is released on return.
    std::optional<HostSelection> selection;
    std::optional<QPainter> canvasPainter;
    QPainter* painter = nullptr;
    if (r.host) {
        selection.emplace(*r.host);
        painter = selection->painter();
    } else {
        painter = &canvasPainter.emplace(r.canvas);
    }
    if (!painter || !painter->isActive()) return false;
    // The painter may belong to the host and carry state of its own, so mode, opacity and hint are
    // put back after drawing.
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Goes through a whole number from 0 to 255 so that the steps match those of RenderOwn: 50
    // percent becomes 127, then 127 / 255.
    painter->setOpacity((r.opacity * 255 / 100) / 255.0);
    // The host's painter flips rows, so smoothing an unscaled drawing would blend neighbours.
    const bool scaled = std::abs(r.destWidth) != part.width() || std::abs(r.destHeight) != part.height();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, SetHalfTone && (flags_ & flagNT) && scaled);
    painter->drawImage(QRect(r.destX, r.destY, r.destWidth, r.destHeight), part);
    painter->restore();
    return true;
}

// Draws with integer code in a fixed order: mirror, stretch, lightness on the first array made,
// then blend with opacity and grey. Steps that change nothing are left out, so a plain drawing
// blends straight from the surface.
bool c32bppDIB::RenderOwn(const DrawRequest& r)
{
    const auto target = blendTarget(r.canvas, r.host);
    // The size is checked before any array is made, so an oversized destination is refused without
    // allocating.
    if (!target || !fitsTheCap(r.destWidth, r.destHeight)) return false;
    std::optional<ownpath::PixelArray> array;
    PixelView source = pixelView();
    QRect rect = r.source;
    float lightness = r.lightness;
    const int width = std::abs(r.destWidth);
    const int height = std::abs(r.destHeight);
    // Makes a finished array the source of the next step. The new array is complete before it
    // replaces the old one, so it may be built from the old one's view. Lightness is applied to
    // the first array and then set to 0, so that a mirrored and stretched drawing is not adjusted
    // twice.
    auto useArray = [&](ownpath::PixelArray&& made) {
        array = std::move(made);
        source = array->view();
        rect = QRect(0, 0, array->width, array->height);
        if (lightness != 0) ownpath::AdjustLightness(source, lightness);
        lightness = 0;
    };
    if (r.destWidth < 0 || r.destHeight < 0)
        useArray(ownpath::MirrorToArray(source, rect, r.destWidth < 0, r.destHeight < 0));
    if (rect.width() != width || rect.height() != height)
        useArray(ownpath::StretchToArray(source, rect, width, height, highQualityInterpolation_));
    // Still nonzero only if neither step above made an array. The copy keeps the adjustment away
    // from the picture's own pixels.
    if (lightness != 0) useArray(ownpath::CopyRect(source, rect));
    return ownpath::BlendToDevice(*target, source, rect, r.destX, r.destY, r.opacity * 255 / 100,
                                  greyWeights(r.grayScale));
}

bool c32bppDIB::RenderRotated(const DrawRequest& r, float Angle)
{
    // If the bridge reports failure, the drawing goes on with the own rotation below instead of
    // giving up.
    if (isGDIplusEnabled() && RenderThroughBridge(r, Angle)) return true;
    const auto target = blendTarget(r.canvas, r.host);
    if (!target || !fitsTheCap(r.destWidth, r.destHeight)) return false;
    std::optional<ownpath::PixelArray> array;
    PixelView source = pixelView();
    QRect rect = r.source;
    const int width = std::abs(r.destWidth);
    const int height = std::abs(r.destHeight);
    // The turned picture is drawn on a square as wide as the destination's diagonal.
    const double diagonal = std::nearbyint(std::hypot(double(width), double(height)));
    // Compared as a double first, so the conversion to int happens only for values in range. A
    // destination of 300 by 400 needs a square of side 500.
    if (diagonal > common::kMaxImageSide || !fitsTheCap(int(diagonal), int(diagonal))) return false;
    if (r.destWidth < 0 || r.destHeight < 0)
        array = ownpath::MirrorToArray(source, rect, r.destWidth < 0, r.destHeight < 0);
    else if (r.lightness != 0)
        array = ownpath::CopyRect(source, rect);
    // Lightness is changed on this private copy, so the picture stays as it was.
    if (array) {
        source = array->view();
        rect = QRect(0, 0, array->width, array->height);
        ownpath::AdjustLightness(source, r.lightness);
    }
    ownpath::PixelArray turned =
        ownpath::RotateToArray(source, rect, width, height, Angle, highQualityInterpolation_);
    const int side = turned.width;
    // Puts the square's centre on the destination's centre. For 300 by 400 at side 500 the corner
    // moves by 150 - 250 = -100 across and 200 - 250 = -50 down.
    return ownpath::BlendToDevice(*target, turned.view(), QRect(0, 0, side, side), r.destX + width / 2 - side / 2,
                                  r.destY + height / 2 - side / 2, r.opacity * 255 / 100, greyWeights(r.grayScale));
}

}  // namespace tessel::imaging
