/*
 * Turns a picture into an 8-bit one with a limited colour table. The quantizer first sees the
 * whole input, its colours become the result's table, and one of two mappers then writes an index
 * per pixel. Both mappers look colours up through a cache built from that table, so the table has
 * to be set before the cache is made and must not change while a mapper runs.
 */
#include "ostra/formats/core/reduce_colors.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

#include "ostra/formats/core/nearest_palette_cache.h"
#include "ostra/formats/core/pixel_access.h"
#include "ostra/formats/core/quantizer.h"

namespace ostra {

namespace {

void mapNearest(const Bitmap& input, Bitmap& result, NearestPaletteCache& nearest, ProgressUi* progress)
{
    for (int y = 0; y < input.height(); ++y) {
        const std::uint8_t* from = input.scanLine(y);
        std::uint8_t* to = result.scanLine(y);
        for (int x = 0; x < input.width(); ++x) {
            const pixel::Rgba c = pixel::readPixel(from, x, input.format(), input.colorTable());
            to[x] = nearest(c.r, c.g, c.b);
        }
        if (progress) progress->addProgress(1);
    }
}

// Errors are kept in sixteenths so the four shares add up exactly to the whole.
void mapFloydSteinberg(const Bitmap& input, Bitmap& result, NearestPaletteCache& nearest, ProgressUi* progress)
{
    const auto& table = result.colorTable();
    const std::size_t cells = std::size_t(input.width()) + 2;  // one spare column on each side
    std::vector<std::array<int, 3>> current(cells), below(cells);
    for (int y = 0; y < input.height(); ++y) {
        // After the swap, current holds what the previous row sent down and below is cleared to
        // collect for the next one. Without the clearing, errors from two rows back would be
        // spread again.
        std::swap(current, below);
        std::fill(below.begin(), below.end(), std::array<int, 3>{0, 0, 0});
        const std::uint8_t* from = input.scanLine(y);
        std::uint8_t* to = result.scanLine(y);
        for (int x = 0; x < input.width(); ++x) {
            const pixel::Rgba c = pixel::readPixel(from, x, input.format(), input.colorTable());
            const std::array<int, 3> own{c.r, c.g, c.b};
            std::array<int, 3> wanted{};
            // Column x lives in cell x + 1, so the first column can write down-left to cell 0 and
            // the last one rightwards to the spare cell. Neither spare cell is read.
            const auto& received = current[std::size_t(x) + 1];
            for (int k = 0; k < 3; ++k) {
                // Rounded to nearest, halves away from zero, so the result does not drift with the sign.
                const int error = received[k] >= 0 ? (received[k] + 8) / 16 : -((-received[k] + 8) / 16);
                // 24 received gives (24 + 8) / 16 = 2, and -24 gives -2. An own value of 254 plus
                // 2 stops at 255, and the error passed on is measured from that 255.
                wanted[k] = std::clamp(own[k] + error, 0, 255);
            }
            const std::uint8_t index = nearest(std::uint8_t(wanted[0]), std::uint8_t(wanted[1]), std::uint8_t(wanted[2]));
            to[x] = index;
            const std::array<int, 3> chosen{table[index].r, table[index].g, table[index].b};
            for (int k = 0; k < 3; ++k) {
                const int error = wanted[k] - chosen[k];
                // An error of 16 adds 112, 48, 80 and 16 sixteenths, which is 7 + 3 + 5 + 1 = 16
                // whole steps.
                current[std::size_t(x) + 2][k] += 7 * error;
                below[std::size_t(x)][k] += 3 * error;
                below[std::size_t(x) + 1][k] += 5 * error;
                below[std::size_t(x) + 2][k] += 1 * error;
            }
        }
        if (progress) progress->addProgress(1);
    }
}

}  // namespace

Bitmap reduceColors(const Bitmap& source, int maxColors, Dither dither, ProgressUi* progress)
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
    // The returned count becomes the table's size, so slots past it cannot be matched by a pixel.
    table.resize(std::size_t(quantizer.ExtractColors(table)));

    Bitmap result(input.width(), input.height(), PixelFormat::pf8);
    result.setColorTable(table);
    // An empty table leaves the lookup nothing to choose from, so neither mapper runs and no
    // progress is reported.
    if (table.empty()) return result;
    NearestPaletteCache nearest(result.colorTable());
    if (dither == Dither::FloydSteinberg)
        mapFloydSteinberg(input, result, nearest, progress);
    else
        mapNearest(input, result, nearest, progress);
    return result;
}

}  // namespace ostra
