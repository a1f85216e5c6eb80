/*
 * Works straight on the rows of a Bitmap, at one or three bytes a pixel in most operations. The
 * single-pixel calls and the lookups of a rotation go through one bounds test, while copyRect
 * relies on its caller. Operations that make a picture leave the source as it was and keep its
 * format; indexed results also get its colour table, without which the copied indices would lose
 * their meaning.
 */
#include "ostra/editing/core/picture_ops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "ostra/formats/core/pixel_access.h"
#include "ostra/formats/core/round_half_even.h"

namespace ostra::edit {
namespace {

bool inside(const Bitmap& bitmap, int x, int y) { return x >= 0 && y >= 0 && x < bitmap.width() && y < bitmap.height(); }

}  // namespace

// The three bytes of a pixel lie in the order blue, green, red.
std::optional<Bgr> GetPixel24(const Bitmap& bitmap, int x, int y)
{
    if (bitmap.format() != PixelFormat::pf24 || !inside(bitmap, x, y)) return std::nullopt;
    const std::uint8_t* p = bitmap.scanLine(y) + 3 * x;
    return Bgr{p[0], p[1], p[2]};
}

void SetPixel24(Bitmap& bitmap, int x, int y, Bgr pixel)
{
    if (bitmap.format() != PixelFormat::pf24 || !inside(bitmap, x, y)) return;
    std::uint8_t* p = bitmap.scanLine(y) + 3 * x;
    p[0] = pixel.b;
    p[1] = pixel.g;
    p[2] = pixel.r;
}

std::optional<int> GetPixelIndex(const Bitmap& bitmap, int x, int y)
{
    if (bitmap.format() != PixelFormat::pf8 || !inside(bitmap, x, y)) return std::nullopt;
    return bitmap.scanLine(y)[x];
}

// The index is cut to one byte, so 256 would be stored as 0.
void SetPixelIndex(Bitmap& bitmap, int x, int y, int index)
{
    if (bitmap.format() != PixelFormat::pf8 || !inside(bitmap, x, y)) return;
    bitmap.scanLine(y)[x] = static_cast<std::uint8_t>(index);
}

// The rectangle is not checked against the picture; one that reaches outside would read past the
// rows.
Bitmap copyRect(const Bitmap& bitmap, const QRect& rect)
{
    const PixelFormat format = bitmap.format();
    Bitmap block(rect.width(), rect.height(), format);
    if (isIndexed(format)) block.setColorTable(bitmap.colorTable());
    const int bits = storageBits(format);
    for (int y = 0; y < rect.height(); ++y) {
        const std::uint8_t* from = bitmap.scanLine(rect.top() + y);
        std::uint8_t* to = block.scanLine(y);
        if (bits >= 8) {
            // Whole bytes can be copied as a run: at 24 bits a left edge of 10 starts at byte 30.
            std::memcpy(to, from + std::size_t(rect.left()) * (bits / 8), std::size_t(rect.width()) * (bits / 8));
        } else {
            // Below 8 bits several pixels share a byte and the left edge may fall inside one, so
            // the pixels are moved singly.
            for (int x = 0; x < rect.width(); ++x) pixel::storeIndex(to, x, format, indexAt(from, rect.left() + x, format));
        }
    }
    return block;
}

// Turns the four corners to find the size of the result, then walks the result and looks up the
// source pixel for each place. Going backwards like this leaves no holes, which pushing source
// pixels forwards would.
std::optional<Bitmap> RotateBitmap(const Bitmap& bitmap, Bgr fill, double radians)
{
    const PixelFormat format = bitmap.format();
    if (format != PixelFormat::pf8 && format != PixelFormat::pf24) return std::nullopt;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const double w = bitmap.width();
    const double h = bitmap.height();
    // The corners in order are (0, 0), (w, 0), (0, h) and (w, h). A 4 x 2 picture turned by 90
    // degrees gives xs 0, 0, -2, -2 and ys 0, 4, 0, 4, so minX is -2 and the result is 2 x 4.
    const std::array<double, 4> xs{0, roundHalfEven(w * c), roundHalfEven(-h * s), roundHalfEven(w * c - h * s)};
    const std::array<double, 4> ys{0, roundHalfEven(w * s), roundHalfEven(h * c), roundHalfEven(w * s + h * c)};
    const int minX = int(*std::min_element(xs.begin(), xs.end()));
    const int minY = int(*std::min_element(ys.begin(), ys.end()));
    const int width = int(*std::max_element(xs.begin(), xs.end())) - minX;
    const int height = int(*std::max_element(ys.begin(), ys.end())) - minY;

    Bitmap result(width, height, format);
    const int bytes = format == PixelFormat::pf24 ? 3 : 1;
    std::uint8_t fillBytes[3] = {fill.b, fill.g, fill.r};
    if (format == PixelFormat::pf8) {
        result.setColorTable(bitmap.colorTable());
        // For pf8 only the first fill byte is used, and it holds a palette index; an empty table
        // gives 0.
        fillBytes[0] = bitmap.colorTable().empty()
                           ? 0
                           : static_cast<std::uint8_t>(nearestPaletteIndex(bitmap.colorTable(), fill.r, fill.g, fill.b));
    }
    for (int j = 0; j < height; ++j) {
        std::uint8_t* out = result.scanLine(j);
        const double v = j + minY;
        for (int i = 0; i < width; ++i) {
            const double u = i + minX;
            // This is the inverse turn. In the 90 degree example the result's pixel (1, 0) has u =
            // -1 and v = 0, and so reads source pixel (0, 1).
            const int sx = int(roundHalfEven(u * c + v * s));
            const int sy = int(roundHalfEven(v * c - u * s));
            const std::uint8_t* from = inside(bitmap, sx, sy) ? bitmap.scanLine(sy) + bytes * sx : fillBytes;
            std::memcpy(out + bytes * i, from, std::size_t(bytes));
        }
    }
    return result;
}

Bitmap mirrored(const Bitmap& bitmap, bool horizontal, bool vertical)
{
    const PixelFormat format = bitmap.format();
    if (format != PixelFormat::pf8 && format != PixelFormat::pf24) return bitmap;
    const int bytes = format == PixelFormat::pf24 ? 3 : 1;
    const int width = bitmap.width();
    const int height = bitmap.height();
    Bitmap result(width, height, format);
    if (format == PixelFormat::pf8) result.setColorTable(bitmap.colorTable());
    for (int r = 0; r < height; ++r) {
        const std::uint8_t* from = bitmap.scanLine(r);
        // The vertical flip only picks another target row, so it combines freely with the
        // horizontal one below; both together turn the picture by 180 degrees.
        std::uint8_t* to = result.scanLine(vertical ? height - 1 - r : r);
        if (!horizontal) {
            std::memcpy(to, from, std::size_t(width) * bytes);
            continue;
        }
        // Pixels move whole, so their byte order is kept: in a row of 4, target 0 takes source 3.
        for (int i = 0; i < width; ++i) std::memcpy(to + bytes * i, from + bytes * (width - 1 - i), std::size_t(bytes));
    }
    return result;
}

int CountDistinctColors(const Bitmap& bitmap)
{
    if (bitmap.isEmpty()) return 1;
    if (bitmap.format() == PixelFormat::pf8) {
        // Indices are counted, not colours, so two used entries of the same colour count as two.
        std::array<bool, 256> used{};
        for (int y = 0; y < bitmap.height(); ++y) {
            const std::uint8_t* row = bitmap.scanLine(y);
            for (int x = 0; x < bitmap.width(); ++x) used[row[x]] = true;
        }
        return int(std::count(used.begin(), used.end(), true));
    }
    if (bitmap.format() != PixelFormat::pf24) return 1;
    // One flag for each possible 24-bit value, about 2 MiB when packed as bits, whatever the
    // picture's size.
    std::vector<bool> seen(std::size_t(1) << 24, false);
    int count = 0;
    for (int y = 0; y < bitmap.height(); ++y) {
        const std::uint8_t* row = bitmap.scanLine(y);
        for (int x = 0; x < bitmap.width(); ++x) {
            const std::size_t key = (std::size_t(row[3 * x]) << 16) | (std::size_t(row[3 * x + 1]) << 8) | row[3 * x + 2];
            if (!seen[key]) {
                seen[key] = true;
                ++count;
            }
        }
    }
    return count;
}

}  // namespace ostra::edit
