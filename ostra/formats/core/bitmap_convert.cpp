// Format conversions of Bitmap.

#include <unordered_map>

#include "ostra/formats/core/bitmap.h"
#include "ostra/formats/core/picture_helpers.h"
#include "ostra/formats/core/pixel_access.h"

namespace ostra {
namespace {

using pixel::readPixel;
using pixel::Rgba;
using pixel::writeTrueColor;

// Memoises nearest-entry searches: pictures repeat colours a lot.
class NearestIndexCache {
public:
    explicit NearestIndexCache(const ColorTable& table) : table_(table) {}
    int operator()(Rgba c)
    {
        const std::uint32_t key = (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b;
        auto [it, inserted] = cache_.try_emplace(key, 0);
        if (inserted) it->second = nearestPaletteIndex(table_, c.r, c.g, c.b);
        return it->second;
    }

private:
    const ColorTable& table_;
    std::unordered_map<std::uint32_t, int> cache_;
};

}  // namespace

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
        if (targetTable.size() > (std::size_t(1) << targetBits)) targetTable.resize(std::size_t(1) << targetBits);
    }

    Bitmap converted(width_, height_, format);
    NearestIndexCache nearest(targetTable);
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* from = scanLine(y);
        std::uint8_t* to = converted.scanLine(y);
        for (int x = 0; x < width_; ++x) {
            if (indexUpward) {
                setIndex(to, x, format, indexAt(from, x, format_));
                continue;
            }
            const Rgba c = readPixel(from, x, format_, colorTable_);
            if (isIndexed(format)) setIndex(to, x, format, nearest(c));
            else writeTrueColor(to, x, format, c);
        }
    }
    converted.colorTable_ = indexUpward ? colorTable_ : std::move(targetTable);
    *this = std::move(converted);
}

}  // namespace ostra
