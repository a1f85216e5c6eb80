/*
 * Makes white bitmaps for both indexed and true-colour formats, and scales integers with rounding.
 */
#include "ostra/editing/core/color_helpers.h"

#include <cstdlib>
#include <cstring>

#include "ostra/formats/core/pixel_access.h"

namespace ostra::edit {

int bitsPerPixelOf(const Bitmap& bitmap) { return storageBits(bitmap.format()); }

int mulDivRound(int a, int b, int c)
{
    if (c == 0) return -1;
    const std::int64_t product = std::int64_t(a) * b;
    // Works on magnitudes and doubles both sides to add half the divisor: 5 * 3 / 2 gives (15 * 2
    // + 2) / 4 = 8. The sign goes on afterwards, so -5 gives -8.
    const std::int64_t magnitude = (std::llabs(product) * 2 + std::llabs(c)) / (std::int64_t(std::llabs(c)) * 2);
    return static_cast<int>(((product < 0) != (c < 0)) ? -magnitude : magnitude);
}

Bitmap makeFreshBitmap(PixelFormat format, int width, int height, std::span<const ColorEntry> tableHint)
{
    Bitmap bitmap(width, height, format);
    if (bitmap.isEmpty()) return bitmap;
    if (isIndexed(format)) {
        const std::size_t limit = std::size_t(1) << storageBits(format);
        if (!tableHint.empty()) {
            ColorTable table(tableHint.begin(), tableHint.end());
            // Entries beyond what a pixel can index are dropped; a 4-bit format keeps 16.
            if (table.size() > limit) table.resize(limit);
            bitmap.setColorTable(std::move(table));
        }
        const int white = nearestPaletteIndex(bitmap.colorTable(), 255, 255, 255);
        for (int x = 0; x < width; ++x) pixel::storeIndex(bitmap.scanLine(0), x, format, white);
    } else {
        for (int x = 0; x < width; ++x) pixel::writeTrueColor(bitmap.scanLine(0), x, format, {255, 255, 255, 255});
    }
    // Only row 0 is painted pixel by pixel; the other rows are byte copies of it.
    for (int y = 1; y < height; ++y) std::memcpy(bitmap.scanLine(y), bitmap.scanLine(0), bitmap.stride());
    return bitmap;
}

}  // namespace ostra::edit
