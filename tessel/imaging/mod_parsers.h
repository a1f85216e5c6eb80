#pragma once
// Plain routines shared by the surface, its readers and writers and the bridge:
// library probe, byte and size arithmetic, file removal, alpha analysis and
// blending, grey weights and regions from alpha.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include <QRegion>

#include "tessel/imaging/pixel_view.h"

namespace tessel::imaging {

class c32bppDIB;

namespace modParsers {

// Image kinds of a 32-bit source as the alpha analysis reports them.
enum AlphaKind : int { kindNoAlpha = 1, kindStraightAlpha = 6, kindPremultipliedAlpha = 7 };

bool DllFunctionExists(std::string_view library, std::string_view exportName);

std::uint32_t SwapByteOrder(std::uint32_t value);
// Row length of a bitmap of the given depth, rounded up to 4 bytes.
std::int64_t AlignedRowBytes(int bitsPerPixel, std::int64_t width);
// 1-based position of value in the ascending list, or where it would be inserted (isNew).
int FindInSortedList(std::span<const std::int32_t> list, std::int32_t value, bool& isNew);

// Makes the file writable for its owner, then removes it.
bool DeleteFileForced(const std::filesystem::path& path);

// Classifies the alpha bytes; kind -1 in skips the scan (no alpha). With repair,
// a picture without alpha becomes opaque and straight alpha is premultiplied.
void ValidateAlphaChannel(const PixelView& view, bool repair, int& alphaType, int& kind);

// The analysis without repair over a surface's pixels: its alpha type (0, 1, 2).
int AnalyseAlpha(const c32bppDIB& surface, int& kind);
// The analysis with repair over a surface's pixels: sets the surface's Alpha and
// answers the image kind (1, 6 or 7).
int RepairAlpha(c32bppDIB& surface);

// The surface laid over a solid colour (red in the low byte): 24-bit rows padded
// to 4 bytes, or the surface's own 4-byte shape.
bool FlattenOnColor(const c32bppDIB& surface, std::uint32_t colorRef, std::vector<std::uint8_t>& out,
                    bool as24bit);

struct GrayWeights {
    float red;
    float green;
    float blue;
};
GrayWeights GrayScaleWeights(int formula);

// Region of the non-transparent pixels: 0 bounding box, 1 a rectangle a row, 2 a rectangle a run.
QRegion RegionFromAlpha(const c32bppDIB& surface, int style);

// Colour byte order of a colour value: red in the low byte.
inline std::uint8_t redOf(std::uint32_t colorRef) { return static_cast<std::uint8_t>(colorRef); }
inline std::uint8_t greenOf(std::uint32_t colorRef) { return static_cast<std::uint8_t>(colorRef >> 8); }
inline std::uint8_t blueOf(std::uint32_t colorRef) { return static_cast<std::uint8_t>(colorRef >> 16); }

// Premultiplied colour c of alpha a laid over fill f.
inline std::uint8_t CompositeOverFill(std::uint8_t c, std::uint8_t a, std::uint8_t f)
{
    return static_cast<std::uint8_t>((255 - a) * f / 255 + c);
}
// Straight colour of a premultiplied channel, c * 255 \ a, clamped.
inline std::uint8_t Unpremultiply(std::uint8_t c, std::uint8_t a)
{
    if (a == 0) return 0;
    const int v = c * 255 / a;
    return static_cast<std::uint8_t>(v > 255 ? 255 : v);
}
// Premultiplied channel of a straight colour, c * a \ 255.
inline std::uint8_t Premultiply(std::uint8_t c, std::uint8_t a) { return static_cast<std::uint8_t>(c * a / 255); }

}  // namespace modParsers
}  // namespace tessel::imaging
