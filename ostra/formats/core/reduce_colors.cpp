#include "ostra/formats/core/reduce_colors.h"

#include <stdexcept>
#include <unordered_map>

#include "ostra/formats/core/pixel_access.h"
#include "ostra/formats/core/quantizer.h"

namespace ostra {

Bitmap reduceColors(const Bitmap& source, int maxColors, Dither, ProgressUi* progress)
{
    if (maxColors < 1 || maxColors > kMaxColorTableEntries)
        throw std::invalid_argument("reduceColors: the colour count must lie in 1..256");
    const bool readable = source.format() == PixelFormat::pf8 || source.format() == PixelFormat::pf24;
    Bitmap wide;
    if (!readable) {
        wide = source;
        wide.convertTo(PixelFormat::pf24);
    }
    const Bitmap& input = readable ? source : wide;

    TColorQuantizer quantizer(maxColors, 8);
    quantizer.AddBitmapColors(input);
    ColorTable table(static_cast<std::size_t>(maxColors));
    table.resize(std::size_t(quantizer.ExtractColors(table)));

    Bitmap result(input.width(), input.height(), PixelFormat::pf8);
    result.setColorTable(table);
    if (table.empty()) return result;
    std::unordered_map<std::uint32_t, std::uint8_t> nearest;
    for (int y = 0; y < input.height(); ++y) {
        const std::uint8_t* from = input.scanLine(y);
        std::uint8_t* to = result.scanLine(y);
        for (int x = 0; x < input.width(); ++x) {
            const pixel::Rgba c = pixel::readPixel(from, x, input.format(), input.colorTable());
            const std::uint32_t key = (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b;
            auto [it, inserted] = nearest.try_emplace(key, std::uint8_t(0));
            if (inserted) it->second = static_cast<std::uint8_t>(nearestPaletteIndex(table, c.r, c.g, c.b));
            to[x] = it->second;
        }
        if (progress) progress->addProgress(1);
    }
    return result;
}

}  // namespace ostra
