/*
 * Translates between pixels, packed values and separate channels for the true-colour layouts.
 * Pixel access moves little-endian values in and out of scan lines, and composing and decomposing
 * pack and split those values. Picture conversion uses both to build 1555 with a chosen opacity
 * bit. Layout None has no pixel size: reading gives 0 and writing changes nothing.
 */
#include "ostra/shell/tools/true_color_layout.h"

#include <cstring>

namespace ostra::shell {

namespace {

int bytesPerPixel(TrueColorLayout layout)
{
    switch (layout) {
    case TrueColorLayout::L1555:
    case TrueColorLayout::L565: return 2;
    case TrueColorLayout::L888: return 3;
    case TrueColorLayout::L8888: return 4;
    case TrueColorLayout::None: break;
    }
    return 0;
}

}  // namespace

LayoutRanges layoutRanges(TrueColorLayout layout, Workbench workbench)
{
    switch (layout) {
    case TrueColorLayout::L1555: return {31, 1, true};
    // Green stops at 31 as well, because its lowest bit in 565 is used as the opacity bit. Only
    // the transparency workbench may edit that bit.
    case TrueColorLayout::L565: return {31, 1, workbench == Workbench::Transparency};
    case TrueColorLayout::L8888: return {255, 255, true};
    case TrueColorLayout::L888: return {255, 0, false};
    case TrueColorLayout::None: break;
    }
    return {};
}

PixelFormat layoutFormat(TrueColorLayout layout)
{
    switch (layout) {
    case TrueColorLayout::L1555: return PixelFormat::pf15;
    case TrueColorLayout::L565: return PixelFormat::pf16;
    case TrueColorLayout::L8888: return PixelFormat::pf32;
    case TrueColorLayout::L888:
    case TrueColorLayout::None: break;
    }
    // None shares the 24-bit format with 888, so callers that want the picture untouched must test
    // for None themselves.
    return PixelFormat::pf24;
}

TrueColorLayout layoutForEntryType(int workType)
{
    // 0xFE and 0xFD can also come from the caller, which puts them in place of the stored type for
    // packed entries. Unlisted types give None.
    switch (workType) {
    case 0x7E:
    case 0xFE:
    case 0x6D: return TrueColorLayout::L1555;
    case 0x78: return TrueColorLayout::L565;
    case 0x7D:
    case 0xFD: return TrueColorLayout::L8888;
    case 0x7F: return TrueColorLayout::L888;
    default: return TrueColorLayout::None;
    }
}

TrueColorLayout layoutForFormat(PixelFormat format)
{
    switch (format) {
    case PixelFormat::pf15: return TrueColorLayout::L1555;
    case PixelFormat::pf16: return TrueColorLayout::L565;
    case PixelFormat::pf24: return TrueColorLayout::L888;
    case PixelFormat::pf32: return TrueColorLayout::L8888;
    default: return TrueColorLayout::None;
    }
}

std::uint32_t composeColor(TrueColorLayout layout, const LayoutColor& c)
{
    // Masks each channel to its width, so a value too large wraps instead of spilling into its
    // neighbour: 32 in a 5-bit channel becomes 0. Red 31, green 16, blue 0 with opacity 1 gives
    // 0xFC20 in 565 and 0xFE00 in 1555.
    switch (layout) {
    case TrueColorLayout::L1555: return ((c.opacity & 1u) << 15) | ((c.r & 31u) << 10) | ((c.g & 31u) << 5) | (c.b & 31u);
    case TrueColorLayout::L565: return ((c.r & 31u) << 11) | ((c.g & 31u) << 6) | ((c.opacity & 1u) << 5) | (c.b & 31u);
    case TrueColorLayout::L8888:
        return (std::uint32_t(c.opacity & 255) << 24) | (std::uint32_t(c.r & 255) << 16) | ((c.g & 255u) << 8) |
               (c.b & 255u);
    case TrueColorLayout::L888: return (std::uint32_t(c.r & 255) << 16) | ((c.g & 255u) << 8) | (c.b & 255u);
    case TrueColorLayout::None: break;
    }
    return 0;
}

LayoutColor decomposeColor(TrueColorLayout layout, std::uint32_t v)
{
    // Undoes composeColor: 0xFC20 in 565 splits into red 31, green 16, blue 0 and opacity 1. 888
    // stores no opacity and reports 0.
    switch (layout) {
    case TrueColorLayout::L1555:
        return {int(v >> 10) & 31, int(v >> 5) & 31, int(v) & 31, int(v >> 15) & 1};
    case TrueColorLayout::L565: return {int(v >> 11) & 31, int(v >> 6) & 31, int(v) & 31, int(v >> 5) & 1};
    case TrueColorLayout::L8888: return {int(v >> 16) & 255, int(v >> 8) & 255, int(v) & 255, int(v >> 24) & 255};
    case TrueColorLayout::L888: return {int(v >> 16) & 255, int(v >> 8) & 255, int(v) & 255, 0};
    case TrueColorLayout::None: break;
    }
    return {};
}

std::uint32_t pixelValue(const Bitmap& picture, TrueColorLayout layout, int x, int y)
{
    const int bytes = bytesPerPixel(layout);
    const std::uint8_t* p = picture.scanLine(y) + x * bytes;
    std::uint32_t value = 0;
    // Goes from the last byte to the first, so the first byte ends up lowest whatever the host's
    // byte order: bytes 0x20, 0xFC read as 0xFC20. x and y must lie inside the picture.
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
    return value;
}

void setPixelValue(Bitmap& picture, TrueColorLayout layout, int x, int y, std::uint32_t value)
{
    const int bytes = bytesPerPixel(layout);
    std::uint8_t* p = picture.scanLine(y) + x * bytes;
    // Stores the low byte first, matching pixelValue; bits above the pixel size are dropped.
    for (int i = 0; i < bytes; ++i, value >>= 8) p[i] = static_cast<std::uint8_t>(value);
}

Bitmap toLayout(const Bitmap& picture, TrueColorLayout layout)
{
    Bitmap result = picture;
    // Only a picture not yet in 1555 is packed by hand below, where the opacity bit is chosen; the
    // rest goes through convertTo, and None returns a plain copy.
    if (layout != TrueColorLayout::L1555 || picture.format() == PixelFormat::pf15) {
        if (layout != TrueColorLayout::None) result.convertTo(layoutFormat(layout));
        return result;
    }
    // Asks the source picture, because after the conversion result is 32-bit whether or not there
    // was an alpha channel.
    const bool hasAlpha = picture.format() == PixelFormat::pf32;
    result.convertTo(PixelFormat::pf32);
    Bitmap packed(picture.width(), picture.height(), PixelFormat::pf15);
    for (int y = 0; y < picture.height(); ++y) {
        const std::uint8_t* p = result.scanLine(y);
        for (int x = 0; x < picture.width(); ++x, p += 4) {
            // The top bit of alpha decides: 128 and above is opaque, 127 and below transparent.
            // Sources without alpha become opaque.
            const int opacity = hasAlpha ? p[3] >> 7 : 1;
            // Bytes lie in the order blue, green, red, and lose their low three bits. Red 200,
            // green 100, blue 50 become 25, 12, 6 and, when opaque, pack to 0xE586.
            setPixelValue(packed, layout, x, y, composeColor(layout, {p[2] >> 3, p[1] >> 3, p[0] >> 3, opacity}));
        }
    }
    return packed;
}

}  // namespace ostra::shell
