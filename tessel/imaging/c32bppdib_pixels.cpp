// Pixel operations on the whole picture: colour changes, transparency keys, drop
// shadow, trimming, resizing and copying, mirroring, exchange, single pixels,
// regions and the checkerboard.
#include <climits>
#include <cmath>
#include <cstring>

#include <QRegion>

#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/gdiplus_bridge.h"
#include "tessel/imaging/mod_parsers.h"
#include "tessel/imaging/own_renderer.h"

namespace tessel::imaging {

namespace {
using modParsers::blueOf;
using modParsers::greenOf;
using modParsers::redOf;

// Calls fn(pixel) for every pixel whose alpha is not 0.
template <class Fn>
void forEachVisiblePixel(const PixelView& view, Fn fn)
{
    // Walks the rows in memory order rather than picture order, which is enough because fn handles
    // a pixel without looking at its neighbours. Pixels of alpha 0 are skipped so that a colour
    // change cannot put colour into a fully transparent pixel.
    for (int r = 0; r < view.rows; ++r) {
        std::uint8_t* p = view.memRow(r);
        for (int x = 0; x < view.width(); ++x, p += 4)
            if (p[3] != 0) fn(p);
    }
}

// Packs bytes stored as blue, green, red into 0x00BBGGRR: the bytes 0x10, 0x20, 0x30 give
// 0x00102030. The top byte stays 0.
std::uint32_t colorRefOf(const std::uint8_t* bgr)
{
    return std::uint32_t(bgr[2]) | (std::uint32_t(bgr[1]) << 8) | (std::uint32_t(bgr[0]) << 16);
}

// Copies by the source's byte count with no check of the target, so the target must already be
// initialised at the array's width and height. The bytes go over as they are, so both sides must
// keep their rows in the same order.
void copyArrayInto(ownpath::PixelArray& source, c32bppDIB& target)
{
    std::memcpy(target.BitsPointer(), source.bytes.data(), source.bytes.size());
}
}  // namespace

// Formula -1 stands for no grey and returns false with the pixels untouched. Alpha is left alone,
// so alpha_ and imageType_ need no update.
bool c32bppDIB::MakeGrayScale(int Formula)
{
    if (!hasPicture() || Formula == -1) return false;
    const modParsers::GrayWeights w = modParsers::GrayScaleWeights(Formula);
    forEachVisiblePixel(pixelView(), [&](std::uint8_t* p) {
        // A weighted sum is linear, so applying it to premultiplied bytes gives premultiplied grey
        // directly, without dividing the alpha out first.
        const auto g = static_cast<std::uint8_t>(std::nearbyint(p[0] * w.blue + p[1] * w.green + p[2] * w.red));
        p[0] = p[1] = p[2] = g;
    });
    return true;
}

bool c32bppDIB::MakeLighterDarker(float Percent)
{
    if (!hasPicture()) return false;
    // A value out of range becomes 0 instead of being clamped, so 150 ends in the same false as 0
    // and the picture stays as it was.
    if (Percent > 100 || Percent < -100) Percent = 0;
    if (Percent == 0) return false;
    ownpath::AdjustLightness(pixelView(), Percent);
    return true;
}

// Inverts in premultiplied form: full intensity for a pixel is its alpha, not 255, so the inverse
// is alpha minus the channel. With alpha 128 a channel of 100 becomes 28. The min stops a channel
// larger than its alpha from giving a negative value that would wrap in the byte.
bool c32bppDIB::MakeImageInverse()
{
    if (!hasPicture()) return false;
    forEachVisiblePixel(pixelView(), [](std::uint8_t* p) {
        for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(p[3] - std::min(p[c], p[3]));
    });
    return true;
}

bool c32bppDIB::BlendToColor(std::uint32_t BlendColor, int BlendOpacity)
{
    if (!hasPicture()) return false;
    // An opacity of 0 or less is a successful blend that changes nothing, unlike a missing
    // picture, which returns false.
    if (BlendOpacity <= 0) return true;
    const int op = std::min(BlendOpacity, 100);
    const int colour[3] = {blueOf(BlendColor), greenOf(BlendColor), redOf(BlendColor)};
    // The blend colour is premultiplied by the pixel's alpha before it is mixed in.
    forEachVisiblePixel(pixelView(), [&](std::uint8_t* p) {
        // Integer mix in percent. With op 50, colour 200, alpha 128 and a channel of 40, the first
        // term is 50 * 200 * 128 / 255 = 5019, the second 50 * 40 = 2000, and 7019 / 100 stores
        // 70. The largest product, 100 * 255 * 255, fits easily in an int.
        for (int c = 0; c < 3; ++c)
            p[c] = static_cast<std::uint8_t>((op * colour[c] * p[3] / 255 + (100 - op) * p[c]) / 100);
    });
    return true;
}

// Swaps two exact four-byte pixel values: the opaque key colour becomes all zero, or with Revert
// all-zero pixels become the opaque key colour. Returns true even when no pixel matched, so the
// result does not tell whether anything changed.
bool c32bppDIB::MakeTransparent(std::uint32_t TransparentColor, bool Revert)
{
    if (!hasPicture()) return false;
    // The key carries alpha 255, so a half-transparent pixel of the same colour does not match and
    // is kept.
    const std::uint8_t key[4] = {blueOf(TransparentColor), greenOf(TransparentColor), redOf(TransparentColor), 255};
    static constexpr std::uint8_t kClear[4] = {0, 0, 0, 0};
    const std::uint8_t* from = Revert ? kClear : key;
    const std::uint8_t* to = Revert ? key : kClear;
    bool changed = false;
    std::uint8_t* const bits = pixels_.bits();
    // A flat walk over the buffer is possible because 32-bit rows have no padding, so every fourth
    // byte starts a pixel.
    for (std::size_t i = 0; i < std::size_t(pixels_.sizeInBytes()); i += 4)
        if (std::memcmp(bits + i, from, 4) == 0) {
            std::memcpy(bits + i, to, 4);
            changed = true;
        }
    if (!Revert) {
        if (changed) {
            // A picture that had no alpha now holds alpha 0 and 255 and nothing between, which is
            // the simple kind. A picture already marked as having alpha keeps its mark.
            if (alpha_ == AlphaNone) alpha_ = AlphaSimple;
            if (imageType_ == imgBitmap) imageType_ = imgBmpPARGB;
        }
    } else {
        int kind = 0;
        // Filling the clear pixels may have removed the last transparency, so the alpha kind is
        // worked out again from the pixels. The image type goes back to a plain bitmap only if it
        // was one of the two alpha bitmap types.
        alpha_ = modParsers::AnalyseAlpha(*this, kind);
        if (alpha_ == AlphaNone && (imageType_ == imgBmpARGB || imageType_ == imgBmpPARGB)) imageType_ = imgBitmap;
    }
    return true;
}

// Builds a new picture from the alpha of this one: a box blur of the alpha, filled with one
// colour. The blur depth is clamped to 0..10 and the shadow is larger by that depth on all four
// sides. Returns null when there is no picture or the surface cannot be made; otherwise the caller
// owns the result.
std::unique_ptr<c32bppDIB> c32bppDIB::CreateDropShadow(int blurDepth, std::uint32_t Color) const
{
    if (!hasPicture()) return nullptr;
    const int d = std::clamp(blurDepth, 0, 10);
    auto shadow = std::make_unique<c32bppDIB>();
    if (!shadow->InitializeDIB(width_ + 2 * d, height_ + 2 * d)) return nullptr;
    // Depth 2 gives a box of 5 by 5 and a divisor of 25. Depth 0 gives a box of 1, so the alpha is
    // taken over unblurred.
    const int box = 2 * d + 1;
    const int divisor = box * box;
    const std::uint8_t colour[3] = {blueOf(Color), greenOf(Color), redOf(Color)};
    const std::uint8_t* const bits = pixels_.constBits();
    // Coordinates count from the top while the buffer holds the bottom row first, hence the flip
    // of y.
    const auto sourceAlpha = [&](int x, int y) { return int(bits[4 * (std::size_t(height_ - 1 - y) * width_ + x) + 3]); };

    // Column sums over the last box rows of the source, updated as the output row moves down.
    std::vector<int> columnSums(std::size_t(width_), 0);
    const PixelView out = shadow->pixelView();
    for (int y = 0; y < shadow->Height(); ++y) {
        // Output row y covers source rows y - 2d to y. A row enters here and leaves in the next
        // step, box rows later: with depth 2, source row 0 enters at y = 0 and leaves at y = 5.
        // The cost per pixel therefore does not grow with the depth.
        if (y < height_)
            for (int x = 0; x < width_; ++x) columnSums[std::size_t(x)] += sourceAlpha(x, y);
        if (y - box >= 0 && y - box < height_)
            for (int x = 0; x < width_; ++x) columnSums[std::size_t(x)] -= sourceAlpha(x, y - box);
        // The same sliding window runs across the column sums, so sum holds the total alpha of the
        // whole box. It must start at 0 for the row, while columnSums carries over from row to
        // row.
        int sum = 0;
        for (int x = 0; x < shadow->Width(); ++x) {
            if (x < width_) sum += columnSums[std::size_t(x)];
            if (x - box >= 0 && x - box < width_) sum -= columnSums[std::size_t(x - box)];
            // Dividing by the full box even at the rim, where part of it lies outside the source,
            // is what makes the shadow fade out. If 13 of 25 source pixels are opaque, 3315 / 25
            // gives alpha 132, and a colour channel of 200 is stored premultiplied as 200 * 132 /
            // 255 = 103.
            const int a = sum / divisor;
            if (a == 0) continue;
            std::uint8_t* p = out.pixel(x, y);
            for (int c = 0; c < 3; ++c) p[c] = a == 255 ? colour[c] : static_cast<std::uint8_t>(colour[c] * a / 255);
            p[3] = static_cast<std::uint8_t>(a);
        }
    }
    shadow->setAlpha(AlphaComplex);
    shadow->setImageType(imgBmpPARGB);
    return shadow;
}

// The shadow is built for this one drawing and freed on return; the picture itself is not drawn. x
// and y place the enlarged shadow's corner, so the unblurred outline would lie the clamped blur
// depth further right and down.
bool c32bppDIB::RenderDropShadow_JIT(QImage* destinationCanvas, int x, int y, int blurDepth, std::uint32_t Color,
                                     int Opacity, float LightAdjustment, c32bppDIB* destHostDIB)
{
    const std::unique_ptr<c32bppDIB> shadow = CreateDropShadow(blurDepth, Color);
    if (!shadow) return false;
    return shadow->Render(destinationCanvas, x, y, shadow->Width(), shadow->Height(), 0, 0, shadow->Width(),
                          shadow->Height(), Opacity, true, true, destHostDIB, -1, LightAdjustment, 0, false);
}

// Finds the box round the pixels whose alpha is not 0. Method is a set of bits for the sides that
// may be cut: 1 left, 2 top, 4 right, 8 bottom, with 0 meaning all four. A side whose bit is
// missing stays at the picture's edge.
bool c32bppDIB::TrimImage(bool UpdateDIB, int Method, int& left, int& top, int& width, int& height)
{
    left = top = width = height = 0;
    if (!hasPicture() || Method < 0) return false;
    if (Method == 0) Method = 15;
    const PixelView view = pixelView();
    const auto visible = [&](int x, int y) { return view.pixel(x, y)[3] != 0; };
    const auto rowVisible = [&](int y) {
        for (int x = 0; x < width_; ++x)
            if (visible(x, y)) return true;
        return false;
    };
    int firstRow = 0;
    while (firstRow < height_ && !rowVisible(firstRow)) ++firstRow;
    // A fully transparent picture has no box: the result is false and the four outputs stay 0.
    // Past this point at least one visible pixel exists, and the scans below count on it.
    if (firstRow == height_) return false;

    const int topRow = (Method & 2) ? firstRow : 0;
    int bottomRow = height_ - 1;
    if (Method & 8)
        while (bottomRow > topRow && !rowVisible(bottomRow)) --bottomRow;
    // A side to be trimmed starts at the opposite edge and is pulled outwards by visible pixels.
    // In a picture 10 wide with visible columns 3 to 6, left goes from 9 to 3 and right from 0 to
    // 6, which gives width 4.
    int leftColumn = (Method & 1) ? width_ - 1 : 0;
    int rightColumn = (Method & 4) ? 0 : width_ - 1;
    for (int y = topRow; y <= bottomRow; ++y)
        for (int x = 0; x < width_; ++x)
            if (visible(x, y)) {
                if (Method & 1) leftColumn = std::min(leftColumn, x);
                if (Method & 4) rightColumn = std::max(rightColumn, x);
            }
    left = leftColumn;
    top = topRow;
    width = rightColumn - leftColumn + 1;
    height = bottomRow - topRow + 1;

    // With nothing to cut, the copy is skipped and the call still succeeds with the full size.
    if (UpdateDIB && (width < width_ || height < height_)) {
        c32bppDIB trimmed;
        if (!trimmed.InitializeDIB(width, height)) return false;
        const PixelView target = trimmed.pixelView();
        // The rows are copied before the swap because view still points into the old, untrimmed
        // buffer.
        for (int y = 0; y < height; ++y)
            std::memcpy(target.pixel(0, y), view.pixel(left, top + y), std::size_t(4) * width);
        trimmed.alpha_ = alpha_;
        trimmed.imageType_ = imageType_;
        trimmed.sourceBytes_ = sourceBytes_;
        trimmed.tag_ = tag_;
        trimmed.gdiToken_ = gdiToken_;
        SwapDIBs(&trimmed);
        // The outputs now describe the trimmed picture, whose box starts at its own corner.
        // Without UpdateDIB they stay relative to the untouched picture.
        left = top = 0;
    }
    return true;
}

// Fills target with this picture at the new size, a negative size meaning mirrored. The target
// must already be initialised at the absolute sizes, as Resize and CopyImageTo do, since the array
// copies write into it unchecked.
bool c32bppDIB::ScaleInto(c32bppDIB& target, int newWidth, int newHeight)
{
    const QRect whole(0, 0, width_, height_);
    const int w = std::abs(newWidth);
    const int h = std::abs(newHeight);
    if (newWidth < 0 || newHeight < 0) {
        // The own mirror does not scale: mirror at the picture's size, then scale.
        ownpath::PixelArray mirrored = ownpath::MirrorToArray(pixelView(), whole, newWidth < 0, newHeight < 0);
        if (w == width_ && h == height_) {
            copyArrayInto(mirrored, target);
        } else {
            ownpath::PixelArray scaled = ownpath::StretchToArray(mirrored.view(), whole, w, h, highQualityInterpolation_);
            copyArrayInto(scaled, target);
        }
        return true;
    }
    // This branch draws with Render, without smoothing, into the target as host. The flag is one
    // of the inputs Render gives to chooseRenderPath, so it is cleared for this one call. It was
    // true on entry, so setting it to true afterwards restores it whether or not the drawing
    // worked.
    if (!highQualityInterpolation_ && isAlphaBlendFriendly()) {
        setAlphaBlendFriendly(false);
        const bool drawn = Render(nullptr, 0, 0, w, h, 0, 0, width_, height_, 100, true, false, &target, -1, 0, 0,
                                  false);
        setAlphaBlendFriendly(true);
        return drawn;
    }
    ownpath::PixelArray scaled = ownpath::StretchToArray(pixelView(), whole, w, h, highQualityInterpolation_);
    copyArrayInto(scaled, target);
    return true;
}

// Builds the new picture in a separate object and swaps it in only once it is filled, so a failure
// leaves this picture as it was. A size of 0 keeps that side and a negative one mirrors. INT_MIN
// is refused because std::abs cannot represent its positive value.
bool c32bppDIB::Resize(int newWidth, int newHeight)
{
    if (!hasPicture() || newWidth == INT_MIN || newHeight == INT_MIN) return false;
    if (newWidth == 0) newWidth = width_;
    if (newHeight == 0) newHeight = height_;
    // The comparison keeps the sign, so asking for minus the present width is not taken as no
    // change and still mirrors.
    if (newWidth == width_ && newHeight == height_) return true;
    c32bppDIB resized;
    if (!resized.InitializeDIB(std::abs(newWidth), std::abs(newHeight))) return false;
    resized.gdiToken_ = gdiToken_;
    resized.setGDIplusEnabled(isGDIplusEnabled());
    resized.highQualityInterpolation_ = highQualityInterpolation_;
    bool filled = false;
    // Needs both high quality and GDI+; with high quality off the work goes to ScaleInto even when
    // GDI+ is enabled.
    if (highQualityInterpolation_ && isGDIplusEnabled()) {
        std::unique_ptr<cGDIPlus> temporary;
        filled = bridgeForUse(temporary).RenderGDIplus(*this, nullptr, &resized, 0, 100, 0, 0, newWidth, newHeight, 0,
                                                       0, width_, height_, true, -1, gdiToken_, 0);
    } else {
        filled = ScaleInto(resized, newWidth, newHeight);
    }
    if (!filled) return false;
    resized.imageType_ = imageType_;
    resized.alpha_ = alpha_;
    resized.sourceBytes_ = sourceBytes_;
    resized.tag_ = tag_;
    SwapDIBs(&resized);
    return true;
}

// Copies into the caller's object, creating it when the pointer is null. Nothing is returned, so a
// caller that must know has to look at the target. Copying onto itself is refused.
void c32bppDIB::CopyImageTo(std::unique_ptr<c32bppDIB>& cDIBclass, int newWidth, int newHeight,
                            bool CopyOriginalFormat)
{
    if (!hasPicture() || cDIBclass.get() == this || newWidth == INT_MIN || newHeight == INT_MIN) return;
    if (newWidth == 0) newWidth = width_;
    if (newHeight == 0) newHeight = height_;
    const int w = std::abs(newWidth);
    const int h = std::abs(newHeight);
    // Only a newly made target takes over the GDI+ and interpolation settings; an existing one
    // keeps its own.
    if (!cDIBclass) {
        cDIBclass = std::make_unique<c32bppDIB>();
        cDIBclass->setGDIplusEnabled(isGDIplusEnabled());
        cDIBclass->highQualityInterpolation_ = highQualityInterpolation_;
    }
    c32bppDIB& target = *cDIBclass;
    target.gdiToken_ = gdiToken_;
    // A target that already has the right size keeps its buffer and is overwritten in place.
    if ((target.Width() != w || target.Height() != h || !target.hasPicture()) && !target.InitializeDIB(w, h)) return;
    target.alpha_ = alpha_;
    target.imageType_ = imageType_;
    // Same signed size means no scaling and no mirroring, so the bytes can be copied as one block.
    if (newWidth == width_ && newHeight == height_) {
        std::memcpy(target.BitsPointer(), pixels_.constBits(), std::size_t(pixels_.sizeInBytes()));
    } else if (isGDIplusEnabled() && !(!highQualityInterpolation_ && isAlphaBlendFriendly())) {
        std::unique_ptr<cGDIPlus> temporary;
        bridgeForUse(temporary).RenderGDIplus(*this, nullptr, &target, 0, 100, 0, 0, newWidth, newHeight, 0, 0,
                                              width_, height_, true, -1, gdiToken_, 0);
    } else {
        ScaleInto(target, newWidth, newHeight);
    }
    if (CopyOriginalFormat) target.sourceBytes_ = sourceBytes_;
}

// Works out a size and changes no pixels. Modes 0 and 1 keep the proportions, mode 2 hands back
// the requested size, and other modes leave the picture's own size.
void c32bppDIB::ScaleImage(int destWidth, int destHeight, int& newWidth, int& newHeight, int ScaleMode) const
{
    newWidth = width_;
    newHeight = height_;
    if (!hasPicture()) return;
    if (ScaleMode == 0 || ScaleMode == 1) {
        const float ratioX = float(destWidth) / float(width_);
        const float ratioY = float(destHeight) / float(height_);
        // The smaller ratio makes both sides fit. A picture of 400 by 300 in a box of 100 by 100
        // has ratios 0.25 and 0.33, so it becomes 100 by 75. Fractions are cut off, not rounded.
        float ratio = std::min(ratioX, ratioY);
        // Mode 1 does not enlarge. If either ratio is 1 or less, the minimum already is, so only
        // the case of both above 1 needs capping.
        if (ScaleMode == 1 && ratioX > 1 && ratioY > 1) ratio = 1;
        newWidth = static_cast<int>(ratio * width_);
        newHeight = static_cast<int>(ratio * height_);
    } else if (ScaleMode == 2) {
        newWidth = destWidth;
        newHeight = destHeight;
    }
}

// The mirrored pixels go to a separate array first and are then copied back, which fits because
// mirroring keeps the size. Asking for neither axis returns false.
bool c32bppDIB::MirrorImage(bool MirrorAxisX, bool MirrorAxisY)
{
    if (!hasPicture() || (!MirrorAxisX && !MirrorAxisY)) return false;
    ownpath::PixelArray mirrored =
        ownpath::MirrorToArray(pixelView(), QRect(0, 0, width_, height_), MirrorAxisX, MirrorAxisY);
    copyArrayInto(mirrored, *this);
    return true;
}

// Exchanges pixels, sizes, type, alpha kind and source bytes. Members not swapped here, such as
// gdiToken_, tag_ and the interpolation setting, stay with their object. Resize and TrimImage use
// this to take over a finished picture.
void c32bppDIB::SwapDIBs(c32bppDIB* SwapFromDIB)
{
    if (!SwapFromDIB || SwapFromDIB == this) return;
    c32bppDIB& other = *SwapFromDIB;
    dropKeptBridge();
    other.dropKeptBridge();
    // An open painter draws through a view of the old pixel buffer: end it, and open one
    // over the new picture on each side that had one.
    const bool mine = painter_ != nullptr;
    const bool theirs = other.painter_ != nullptr;
    endPainter();
    other.endPainter();
    pixels_.swap(other.pixels_);
    std::swap(width_, other.width_);
    std::swap(height_, other.height_);
    std::swap(imageType_, other.imageType_);
    std::swap(alpha_, other.alpha_);
    std::swap(sourceBytes_, other.sourceBytes_);
    // Reopened only after the sizes have been exchanged too, so that the new painter meets a
    // consistent picture.
    if (mine) LoadDIBinDC(true);
    if (theirs) other.LoadDIBinDC(true);
}

// Returns the colour as 0x00BBGGRR. Since that form keeps the top byte 0, -1 cannot be a colour
// and marks a missing picture or a point outside it; AlphaValue is then 0.
std::int32_t c32bppDIB::GetPixel(int x, int y, int& AlphaValue, bool asPreMultiplied) const
{
    AlphaValue = 0;
    if (!hasPicture() || x < 0 || y < 0 || x >= width_ || y >= height_) return -1;
    const std::uint8_t* p = pixels_.constBits() + 4 * (std::size_t(height_ - 1 - y) * width_ + x);
    AlphaValue = p[3];
    std::uint8_t bgr[3] = {p[0], p[1], p[2]};
    // Alpha 255 needs no division, and alpha 0 has nothing to divide by, so both return the stored
    // bytes.
    if (!asPreMultiplied && p[3] > 0 && p[3] < 255)
        for (std::uint8_t& c : bgr) c = modParsers::Unpremultiply(c, p[3]);
    return static_cast<std::int32_t>(colorRefOf(bgr));
}

// Stores one pixel in premultiplied form whatever form the caller passes; arguments out of range
// return false and write nothing.
bool c32bppDIB::SetPixel(int x, int y, std::uint32_t Color, int AlphaValue, bool isPreMultiplied)
{
    if (!hasPicture() || AlphaValue < 0 || AlphaValue > 255 || x < 0 || y < 0 || x >= width_ || y >= height_)
        return false;
    std::uint8_t* p = pixels_.bits() + 4 * (std::size_t(height_ - 1 - y) * width_ + x);
    const auto a = static_cast<std::uint8_t>(AlphaValue);
    const std::uint8_t colour[3] = {blueOf(Color), greenOf(Color), redOf(Color)};
    // Decided per channel. A value is stored unchanged only if it can be a premultiplied one, that
    // is, no larger than alpha. With alpha 128, a channel of 200 is scaled even when the caller
    // says it is premultiplied. Alpha 0 forces the channels to 0.
    for (int c = 0; c < 3; ++c) {
        if (a == 0) p[c] = 0;
        else if ((isPreMultiplied || a == 255) && colour[c] <= a) p[c] = colour[c];
        else p[c] = modParsers::Premultiply(colour[c], a);
    }
    p[3] = a;
    // The mark is only raised. Making a pixel opaque does not lower it, because other pixels may
    // still be transparent.
    if (a < 255) alpha_ = AlphaComplex;
    return true;
}

std::optional<QRegion> c32bppDIB::CreateRegion(int Style, int xOffset, int yOffset) const
{
    // No value means there was no picture or the style is outside 0..2, which a caller can tell
    // apart from a region that is empty.
    if (!hasPicture() || Style < 0 || Style > 2) return std::nullopt;
    QRegion region = modParsers::RegionFromAlpha(*this, Style);
    if (xOffset != 0 || yOffset != 0) region.translate(xOffset, yOffset);
    return region;
}

// Overwrites the whole picture with opaque squares starting at the top left corner. The size must
// be at least 1, as it is a divisor.
bool c32bppDIB::CreateCheckerBoard(int CheckerSize, std::uint32_t FirstColor, std::uint32_t SecondColor)
{
    if (!hasPicture() || CheckerSize < 1) return false;
    const std::uint8_t colours[2][4] = {{blueOf(FirstColor), greenOf(FirstColor), redOf(FirstColor), 255},
                                        {blueOf(SecondColor), greenOf(SecondColor), redOf(SecondColor), 255}};
    const PixelView view = pixelView();
    for (int y = 0; y < height_; ++y) {
        std::uint8_t* p = view.pixel(0, y);
        // An even sum of square indices picks the first colour, an odd one the second. With size
        // 8, pixel (9, 3) gives 1 + 0 and the second colour, while (9, 9) gives 1 + 1 and the
        // first.
        for (int x = 0; x < width_; ++x, p += 4) std::memcpy(p, colours[(x / CheckerSize + y / CheckerSize) % 2], 4);
    }
    alpha_ = AlphaNone;
    imageType_ = imgCheckerBoard;
    return true;
}

}  // namespace tessel::imaging
