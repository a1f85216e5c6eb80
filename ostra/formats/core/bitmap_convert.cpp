// Format conversions of Bitmap.

#include <unordered_map>

#include "ostra/formats/core/bitmap.h"
#include "ostra/formats/core/picture_helpers.h"

namespace ostra {
namespace {

struct Rgba {
    std::uint8_t r, g, b, a;
};

// Reads one pixel as 8-bit components; only pf32 carries alpha, the rest read
// as opaque. Indexes past the table read as black.
Rgba readPixel(const std::uint8_t* row, int x, PixelFormat format, const ColorTable& table)
{
    switch (format) {
    case PixelFormat::pf1:
    case PixelFormat::pf4:
    case PixelFormat::pf8: {
        const auto index = static_cast<std::size_t>(indexAt(row, x, format));
        if (index >= table.size()) return {0, 0, 0, 255};
        return {table[index].r, table[index].g, table[index].b, 255};
    }
    case PixelFormat::pf15: {
        const unsigned w = row[2 * x] | (row[2 * x + 1] << 8);
        return {static_cast<std::uint8_t>(((w >> 10) & 31) << 3), static_cast<std::uint8_t>(((w >> 5) & 31) << 3),
                static_cast<std::uint8_t>((w & 31) << 3), 255};
    }
    case PixelFormat::pf16: {
        const unsigned w = row[2 * x] | (row[2 * x + 1] << 8);
        return {static_cast<std::uint8_t>(((w >> 11) & 31) << 3), static_cast<std::uint8_t>(((w >> 5) & 63) << 2),
                static_cast<std::uint8_t>((w & 31) << 3), 255};
    }
    case PixelFormat::pf24: return {row[3 * x + 2], row[3 * x + 1], row[3 * x], 255};
    case PixelFormat::pf32: return {row[4 * x + 2], row[4 * x + 1], row[4 * x], row[4 * x + 3]};
    }
    return {0, 0, 0, 255};
}

void writeTrueColor(std::uint8_t* row, int x, PixelFormat format, Rgba c)
{
    switch (format) {
    case PixelFormat::pf15: {
        const unsigned w = ((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3);
        row[2 * x] = static_cast<std::uint8_t>(w);
        row[2 * x + 1] = static_cast<std::uint8_t>(w >> 8);
        break;
    }
    case PixelFormat::pf16: {
        const unsigned w = ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3);
        row[2 * x] = static_cast<std::uint8_t>(w);
        row[2 * x + 1] = static_cast<std::uint8_t>(w >> 8);
        break;
    }
    case PixelFormat::pf24:
        row[3 * x] = c.b;
        row[3 * x + 1] = c.g;
        row[3 * x + 2] = c.r;
        break;
    case PixelFormat::pf32:
        row[4 * x] = c.b;
        row[4 * x + 1] = c.g;
        row[4 * x + 2] = c.r;
        row[4 * x + 3] = c.a;
        break;
    default: break;
    }
}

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
