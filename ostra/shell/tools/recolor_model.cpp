/*
 * Keeps a working copy of a picture in one true-colour layout and recolours it by exact pixel
 * value. Loading fills the copy and picks its top-left colour; picking another pixel or updating
 * moves the picked colour, and an update replaces the pixels equal to it. The views and the import
 * picture are built as separate bitmaps, so the working copy stays unblended. Coordinates are not
 * checked here, so a picture must be loaded and the point must lie inside it before a colour is
 * picked.
 */
#include "ostra/shell/tools/recolor_model.h"

#include "ostra/formats/core/picture_helpers.h"
#include "ostra/formats/core/round_half_even.h"

namespace ostra::shell {

namespace {

constexpr int kCheckerPeriod = 32;
// The checker colours leave the opacity bit clear, bit 15 in 1555 and bit 5 in 565. Each grey has
// 24 in its three 5-bit channels.
constexpr std::uint16_t kWhite1555 = 0x7FFF, kGrey1555 = 0x6318;
constexpr std::uint16_t kWhite565 = 0xFFDF, kGrey565 = 0xC618;

std::uint8_t blendFloat(int channel, int alpha, int background)
{
    // Weights the channel by alpha and the background by the rest: channel 200 at alpha 128 over
    // 255 gives about 100.4 + 127.0, rounded to 227.
    const float a = alpha / 255.0f;
    return static_cast<std::uint8_t>(roundHalfEven(a * channel + (1.0f - a) * background));
}

// 565 shows its opacity bit only in the transparency workbench.
bool shows565Opacity(TrueColorLayout layout, Workbench workbench)
{
    return layout == TrueColorLayout::L565 && workbench == Workbench::Transparency;
}

}  // namespace

RecolorModel::RecolorModel(TrueColorLayout layout, Workbench workbench) : layout_(layout), workbench_(workbench) {}

void RecolorModel::load(const Bitmap& picture)
{
    realImage_ = toLayout(picture, layout_);
    saveEnabled = false;
    // An empty picture has no pixel at (0, 0) and layout None has no pixel size, so the picked
    // colour falls back to the default.
    picked_ = realImage_.isEmpty() || layout_ == TrueColorLayout::None ? LayoutColor{}
                                                                        : decomposeColor(layout_, pixelValue(realImage_, layout_, 0, 0));
}

LayoutColor RecolorModel::pick(int x, int y)
{
    picked_ = decomposeColor(layout_, pixelValue(realImage_, layout_, x, y));
    return picked_;
}

int RecolorModel::update(const LayoutColor& newColor)
{
    saveEnabled = true;
    // The match covers the whole pixel value, opacity included: in 565, 0xF800 and 0xF820 have the
    // same red, yet picking one leaves the other alone.
    const std::uint32_t from = composeColor(layout_, picked_);
    const std::uint32_t to = composeColor(layout_, newColor);
    int changed = 0;
    for (int y = 0; y < realImage_.height(); ++y)
        for (int x = 0; x < realImage_.width(); ++x)
            if (pixelValue(realImage_, layout_, x, y) == from) {
                setPixelValue(realImage_, layout_, x, y, to);
                ++changed;
            }
    // Taken from the composed value, not from newColor, so the picked colour equals what the
    // pixels now hold and the next update finds them again.
    picked_ = decomposeColor(layout_, to);
    return changed;
}

void RecolorModel::resetAll()
{
    // OR-ing the mask into a pixel keeps its colour bits; in 8888 it raises any alpha to 255. A
    // mask of 0 means there is no opacity to set, and the picture is left alone.
    std::uint32_t opaqueBits = 0;
    if (layout_ == TrueColorLayout::L1555) opaqueBits = 0x8000;
    else if (layout_ == TrueColorLayout::L8888) opaqueBits = 0xFF000000u;
    else if (shows565Opacity(layout_, workbench_)) opaqueBits = 0x20;
    if (opaqueBits == 0) return;
    for (int y = 0; y < realImage_.height(); ++y)
        for (int x = 0; x < realImage_.width(); ++x)
            setPixelValue(realImage_, layout_, x, y, pixelValue(realImage_, layout_, x, y) | opaqueBits);
}

Bitmap RecolorModel::transparencyView() const
{
    if (layout_ == TrueColorLayout::L8888) {
        Bitmap view(realImage_.width(), realImage_.height(), PixelFormat::pf24);
        for (int y = 0; y < realImage_.height(); ++y) {
            const std::uint8_t* p = realImage_.scanLine(y);
            std::uint8_t* q = view.scanLine(y);
            for (int x = 0; x < realImage_.width(); ++x, p += 4, q += 3) {
                // The checker cell is a single grey level, used as background for blue, green and
                // red alike.
                const int background = checkerCell(x, y, kCheckerPeriod);
                for (int c = 0; c < 3; ++c) q[c] = blendFloat(p[c], p[3], background);
            }
        }
        return view;
    }
    Bitmap view = realImage_;
    const bool is1555 = layout_ == TrueColorLayout::L1555;
    if (!is1555 && !shows565Opacity(layout_, workbench_)) return view;
    const std::uint32_t opacityBit = is1555 ? 0x8000 : 0x20;
    for (int y = 0; y < view.height(); ++y)
        for (int x = 0; x < view.width(); ++x) {
            // A set bit means opaque, so the pixel keeps its own colour; the others are
            // overwritten in the copy only.
            if (pixelValue(view, layout_, x, y) & opacityBit) continue;
            const bool white = checkerCell(x, y, kCheckerPeriod) == 255;
            setPixelValue(view, layout_, x, y, is1555 ? (white ? kWhite1555 : kGrey1555) : (white ? kWhite565 : kGrey565));
        }
    return view;
}

Bitmap RecolorModel::importBitmap() const
{
    if (layout_ == TrueColorLayout::L8888 || layout_ == TrueColorLayout::L888) return realImage_;
    Bitmap out(realImage_.width(), realImage_.height(), PixelFormat::pf32);
    for (int y = 0; y < realImage_.height(); ++y) {
        std::uint8_t* q = out.scanLine(y);
        for (int x = 0; x < realImage_.width(); ++x, q += 4) {
            const LayoutColor c = decomposeColor(layout_, pixelValue(realImage_, layout_, x, y));
            // Scaling by 8 turns 31 into 248, not 255; shifting right by 3 gives the 5-bit value
            // back unchanged.
            q[0] = static_cast<std::uint8_t>(c.b * 8);
            q[1] = static_cast<std::uint8_t>(c.g * 8);
            q[2] = static_cast<std::uint8_t>(c.r * 8);
            // 1555 opacity becomes alpha 255 or 0. For 565 the opacity bit is dropped and alpha is
            // 255.
            q[3] = layout_ == TrueColorLayout::L565 || c.opacity ? 255 : 0;
        }
    }
    return out;
}

Bitmap colorPreview(TrueColorLayout layout, Workbench workbench, const LayoutColor& color, int width, int height)
{
    if (layout == TrueColorLayout::L1555 || layout == TrueColorLayout::L565) {
        Bitmap swatch(width, height, PixelFormat::pf16);
        // Both 16-bit layouts have 5-bit channels, so one 565 word serves for either: red 31 with
        // opacity 1 gives 0xF820. The channels are not masked here and must be within 0 to 31.
        const auto word = static_cast<std::uint16_t>((color.r << 11) + (color.g << 6) + ((color.opacity & 1) << 5) + color.b);
        const bool checker = (color.opacity & 1) == 0 &&
                             (layout == TrueColorLayout::L1555 || shows565Opacity(layout, workbench));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                setPixelValue(swatch, TrueColorLayout::L565, x, y,
                              checker ? (checkerCell(x, y, kCheckerPeriod) == 255 ? kWhite565 : kGrey565) : word);
        return swatch;
    }
    Bitmap swatch(width, height, PixelFormat::pf24);
    // An 888 colour decomposes with opacity 0, which would show only the checkerboard; alpha 255
    // gives the background no weight and leaves a plain fill.
    const int alpha = layout == TrueColorLayout::L8888 ? color.opacity : 255;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* q = swatch.scanLine(y);
        for (int x = 0; x < width; ++x, q += 3) {
            const int background = checkerCell(x, y, kCheckerPeriod);
            q[0] = blendFloat(color.b, alpha, background);
            q[1] = blendFloat(color.g, alpha, background);
            q[2] = blendFloat(color.r, alpha, background);
        }
    }
    return swatch;
}

}  // namespace ostra::shell
