/*
 * Moves pictures between colour depths, building each result in a new bitmap that then replaces
 * the old one. ConvertColorDepth brings the source to a format it hands to reduceColors, reduces
 * it to pf8 and, for 4 bits, remaps that over its own table. The 16-bit pair shares a convention:
 * Convert32To16Bit sets the lowest green bit in every word, and Set16To32 reads that bit back as
 * full alpha.
 */
#include "ostra/formats/core/color_depth.h"

#include <stdexcept>

#include "ostra/formats/core/errors.h"

namespace ostra {

namespace {

std::uint16_t wordAt(const std::uint8_t* row, int x)
{
    return static_cast<std::uint16_t>(row[2 * x] | (row[2 * x + 1] << 8));
}

// pf4 over the reduced table itself (padded with black to 16), never a default palette.
void makeFourBit(Bitmap& reduced)
{
    ColorTable table = reduced.colorTable();
    // This also cuts a longer table: after a reduction to more than 16 colours only the first 16
    // entries survive, and convertTo maps the other pixels to the nearest of them.
    table.resize(16);
    reduced.convertTo(PixelFormat::pf4, table);
}

}  // namespace

Bitmap reduceColorsToBits(const Bitmap& source, int reductionBits, Dither dither)
{
    if (reductionBits < 3 || reductionBits > 8) throw EInvalidGraphic(kInvalidBitsPerPixelText);
    return reduceColors(source, 1 << reductionBits, dither);
}

void ConvertColorDepth(Bitmap& bitmap, int targetBits, int reductionBits, Dither dither)
{
    if (targetBits != 4 && targetBits != 8) throw std::invalid_argument("ConvertColorDepth: target bits must be 4 or 8");
    const PixelFormat format = bitmap.format();
    if (format == PixelFormat::pf1) return;
    // These early returns precede the check of reductionBits, so a bad value goes unnoticed when
    // there is nothing to convert.
    if ((targetBits == 4 && format == PixelFormat::pf4) || (targetBits == 8 && format == PixelFormat::pf8)) return;
    // Refused before the picture is touched.
    if (reductionBits < 3 || reductionBits > 8) throw EInvalidGraphic(kInvalidBitsPerPixelText);
    if (format != PixelFormat::pf8 && format != PixelFormat::pf24) bitmap.convertTo(PixelFormat::pf24);
    Bitmap reduced = reduceColorsToBits(bitmap, reductionBits, dither);
    if (targetBits == 4) makeFourBit(reduced);
    bitmap = std::move(reduced);
}

void Convert32To16Bit(Bitmap& bitmap)
{
    bitmap.convertTo(PixelFormat::pf32);
    Bitmap words(bitmap.width(), bitmap.height(), PixelFormat::pf16);
    for (int y = 0; y < bitmap.height(); ++y) {
        const std::uint8_t* from = bitmap.scanLine(y);
        std::uint8_t* to = words.scanLine(y);
        for (int x = 0; x < bitmap.width(); ++x) {
            const unsigned b5 = from[4 * x] >> 3, g5 = from[4 * x + 1] >> 3, r5 = from[4 * x + 2] >> 3;
            // Red 200, green 100, blue 50 become 25, 12 and 6, which pack to 0xCB26. The source's
            // alpha is not used.
            const unsigned v = (r5 << 11) | (g5 << 6) | 0x20u | b5;
            to[2 * x] = static_cast<std::uint8_t>(v);
            to[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
        }
    }
    bitmap = std::move(words);
}

void Set16To32(Bitmap& bitmap)
{
    const PixelFormat format = bitmap.format();
    if (format != PixelFormat::pf15 && format != PixelFormat::pf16) {
        bitmap.convertTo(PixelFormat::pf32);
        return;
    }
    Bitmap wide(bitmap.width(), bitmap.height(), PixelFormat::pf32);
    for (int y = 0; y < bitmap.height(); ++y) {
        const std::uint8_t* from = bitmap.scanLine(y);
        std::uint8_t* to = wide.scanLine(y);
        for (int x = 0; x < bitmap.width(); ++x) {
            const unsigned v = wordAt(from, x);
            std::uint8_t* pixel = to + 4 * x;
            if (format == PixelFormat::pf15) {
                pixel[2] = static_cast<std::uint8_t>(((v >> 10) & 31) * 8);
                pixel[1] = static_cast<std::uint8_t>(((v >> 5) & 31) * 8);
                pixel[0] = static_cast<std::uint8_t>((v & 31) * 8);
                pixel[3] = (v & 0x8000) ? 255 : 0;
            } else {
                pixel[2] = static_cast<std::uint8_t>((v >> 11) * 8);
                // The flag bit counts as part of green here: 0xCB26 holds 25 in this field and
                // gives 100, where the top five bits alone would give 96.
                pixel[1] = static_cast<std::uint8_t>(((v >> 5) & 63) * 4);
                pixel[0] = static_cast<std::uint8_t>((v & 31) * 8);
                pixel[3] = (v & 0x20) ? 255 : 0;
            }
        }
    }
    bitmap = std::move(wide);
}

}  // namespace ostra
