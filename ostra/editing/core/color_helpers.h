#pragma once
// Colour values of the editor (TColor, 0x00BBGGRR) and the small helpers that
// the editing surface and the editor shell share.

#include <QColor>

#include <cstdint>
#include <span>

#include "ostra/formats/core/bitmap.h"

namespace ostra::edit {

using TColor = std::uint32_t;

inline constexpr TColor kWhite = 0x00FFFFFF;
inline constexpr TColor kBlack = 0;

inline constexpr std::uint8_t redOf(TColor c) { return static_cast<std::uint8_t>(c); }
inline constexpr std::uint8_t greenOf(TColor c) { return static_cast<std::uint8_t>(c >> 8); }
inline constexpr std::uint8_t blueOf(TColor c) { return static_cast<std::uint8_t>(c >> 16); }
inline constexpr TColor rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}

// Three bytes in scan-line order: blue, green, red.
struct Bgr {
    std::uint8_t b = 0, g = 0, r = 0;
    bool operator==(const Bgr&) const = default;
};

inline constexpr Bgr ColorToPixel(TColor c) { return {blueOf(c), greenOf(c), redOf(c)}; }
inline constexpr TColor pixelToColor(Bgr p) { return rgb(p.r, p.g, p.b); }
inline QColor toQColor(TColor c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }
inline TColor fromQColor(const QColor& c)
{
    return rgb(static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
               static_cast<std::uint8_t>(c.blue()));
}

// 1, 4, 8, 16 (pf15 and pf16), 24 or 32.
int bitsPerPixelOf(const Bitmap& bitmap);

// a * b / c in 64 bits, halves away from zero; -1 when c is 0, as the platform answers.
int mulDivRound(int a, int b, int c);

// A new white picture: indexed formats take the table hint (or the default
// palette) and are filled with the entry nearest to white; pf32 gets alpha 255.
Bitmap makeFreshBitmap(PixelFormat format, int width, int height, std::span<const ColorEntry> tableHint = {});

}  // namespace ostra::edit
