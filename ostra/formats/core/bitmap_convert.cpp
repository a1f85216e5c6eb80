// Format conversions of Bitmap.

#include "ostra/formats/core/bitmap.h"
#include "ostra/formats/core/nearest_palette_cache.h"
#include "ostra/formats/core/picture_helpers.h"
#include "ostra/formats/core/pixel_access.h"

namespace ostra {

using pixel::readPixel;
using pixel::Rgba;
using pixel::writeTrueColor;

// Rebuilds the picture in another pixel format by filling a second bitmap and moving it over this
// one at the end, so the source rows and table stay readable throughout. A deeper indexed target
// copies the indexes and keeps the table, ignoring paletteHint. Other indexed targets settle on a
// table first and map each pixel to its nearest entry, while true-colour targets store the colour
// that was read.
void Bitmap::convertTo(PixelFormat format, std::span<const ColorEntry> paletteHint)
{
    if (format == format_) return;
    const int targetBits = storageBits(format);
    const bool indexUpward = isIndexed(format_) && isIndexed(format) && targetBits > storageBits(format_);

    ColorTable targetTable;
    if (isIndexed(format) && !indexUpward) {
        if (!paletteHint.empty()) targetTable.assign(paletteHint.begin(), paletteHint.end());
        else if (!colorTable_.empty()) targetTable = colorTable_;
        else targetTable = defaultPalette(targetBits);
        // Every index must fit the target's bits: a 256-entry table going to 4 bits keeps only its
        // first 16.
        if (targetTable.size() > (std::size_t(1) << targetBits)) targetTable.resize(std::size_t(1) << targetBits);
    }

    Bitmap converted(width_, height_, format);
    NearestPaletteCache nearest(targetTable);
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* from = scanLine(y);
        std::uint8_t* to = converted.scanLine(y);
        for (int x = 0; x < width_; ++x) {
            if (indexUpward) {
                setIndex(to, x, format, indexAt(from, x, format_));
                continue;
            }
            const Rgba c = readPixel(from, x, format_, colorTable_);
            if (isIndexed(format)) setIndex(to, x, format, nearest(c.r, c.g, c.b));
            else writeTrueColor(to, x, format, c);
        }
    }
    converted.colorTable_ = indexUpward ? colorTable_ : std::move(targetTable);
    *this = std::move(converted);
}

}  // namespace ostra
