#include "tessel/imaging/png_pixels.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>


namespace tessel::imaging::png {

namespace {

using common::png::Paeth;
using common::png::unfilterRow;

// c * a \ 255 without a division; exact for every pair of bytes.
inline std::uint8_t premultiply(unsigned c, unsigned a)
{
    const unsigned x = c * a;
    return static_cast<std::uint8_t>((x + 1 + (x >> 8)) >> 8);
}

// Writes one pixel from straight colour. Without branches: alpha 255 keeps the colour
// and alpha 0 gives the zero bytes the surface already holds.
inline void put(std::uint8_t* dst, std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t a)
{
    dst[0] = premultiply(b, a);
    dst[1] = premultiply(g, a);
    dst[2] = premultiply(r, a);
    dst[3] = a;
}

// The common case of 8-bit RGBA rows filling whole image rows, a pixel at a time as
// one 32-bit word: opaque pixels only swap red and blue.
void convertRgba8Row(const std::uint8_t* src, std::uint8_t* dst, std::int64_t pixels)
{
    for (std::int64_t i = 0; i < pixels; ++i, src += 4, dst += 4) {
        std::uint32_t rgba;
        std::memcpy(&rgba, src, 4);
        const std::uint32_t a = rgba >> 24;
        std::uint32_t bgra;
        if (a == 255) {
            bgra = (rgba & 0xFF00FF00u) | (rgba & 0xFFu) << 16 | ((rgba >> 16) & 0xFFu);
        } else {
            bgra = premultiply((rgba >> 16) & 0xFFu, a) | std::uint32_t(premultiply((rgba >> 8) & 0xFFu, a)) << 8 |
                   std::uint32_t(premultiply(rgba & 0xFFu, a)) << 16 | a << 24;
        }
        std::memcpy(dst, &bgra, 4);
    }
}

// Converts the unfiltered rows of one pass into the target.
class PassWriter {
public:
    PassWriter(const Document& doc, std::span<const std::uint8_t> palette, const PixelView& target)
        : doc_(doc), header_(doc.header), palette_(palette), target_(target),
          keyed_(doc.transparencyKey != -1),
          keyBlue_(static_cast<std::uint8_t>(doc.transparencyKey)),
          keyGreen_(static_cast<std::uint8_t>(doc.transparencyKey >> 8)),
          keyRed_(static_cast<std::uint8_t>(doc.transparencyKey >> 16))
    {
    }

    // Image row y from `row`; pixel i goes to column first + i * step.
    bool writeRow(const std::uint8_t* row, std::int64_t pixels, int y, int firstColumn, int columnStep) const
    {
        std::uint8_t* out = target_.pixel(firstColumn, y);
        const std::ptrdiff_t step = 4 * static_cast<std::ptrdiff_t>(columnStep);
        const int depth = header_.bitDepth;
        switch (header_.colorType) {
        case Grey:
        case Palette:
            if (depth == 16) {  // grey only
                for (std::int64_t i = 0; i < pixels; ++i, out += step, row += 2) {
                    const std::uint8_t v = row[0];
                    put(out, v, v, v, keyed_ && v == transparencyByte(0) ? 0 : 255);
                }
                return true;
            }
            return writeIndexed(row, pixels, out, step);
        case Rgb:
            if (depth == 16) {
                for (std::int64_t i = 0; i < pixels; ++i, out += step, row += 6) {
                    const bool clear = keyed_ && row[0] == transparencyByte(0) && row[2] == transparencyByte(2) &&
                                       row[4] == transparencyByte(4);
                    put(out, row[4], row[2], row[0], clear ? 0 : 255);
                }
            } else {
                for (std::int64_t i = 0; i < pixels; ++i, out += step, row += 3) {
                    const bool clear = keyed_ && row[0] == keyRed_ && row[1] == keyGreen_ && row[2] == keyBlue_;
                    put(out, row[2], row[1], row[0], clear ? 0 : 255);
                }
            }
            return true;
        case GreyAlpha: {
            const int stride = depth / 4;  // 2 or 4 bytes; the high bytes sit at 0 and stride / 2
            for (std::int64_t i = 0; i < pixels; ++i, out += step, row += stride)
                put(out, row[0], row[0], row[0], row[stride / 2]);
            return true;
        }
        default: {  // RGBA
            if (depth == 8 && columnStep == 1) {
                convertRgba8Row(row, out, pixels);
                return true;
            }
            const int sample = depth / 8;
            for (std::int64_t i = 0; i < pixels; ++i, out += step, row += 4 * sample)
                put(out, row[2 * sample], row[sample], row[0], row[3 * sample]);
            return true;
        }
        }
    }

private:
    // A tRNS met before the IHDR that governs the picture may be shorter than the
    // picture's type reads: a missing byte matches no sample and leaves palette entries opaque.
    int transparencyByte(std::size_t i) const
    {
        if (i < doc_.transparency.size()) return doc_.transparency[i];
        return header_.colorType == Palette ? 255 : -1;
    }

    // Grey and palette samples of 1 to 8 bits, most significant bits first.
    bool writeIndexed(const std::uint8_t* row, std::int64_t pixels, std::uint8_t* out, std::ptrdiff_t step) const
    {
        const int depth = header_.bitDepth;
        const int mask = (1 << depth) - 1;
        const bool isPalette = header_.colorType == Palette;
        for (std::int64_t i = 0; i < pixels; ++i, out += step) {
            const std::int64_t bit = i * depth;
            const int sample = (row[bit >> 3] >> (8 - depth - static_cast<int>(bit & 7))) & mask;
            const std::size_t at = 3 * static_cast<std::size_t>(sample);
            if (at + 2 >= palette_.size()) return false;
            std::uint8_t alpha = 255;
            if (isPalette) {
                if (keyed_) alpha = static_cast<std::uint8_t>(transparencyByte(static_cast<std::size_t>(sample)));
            } else if (keyed_ && sample == doc_.transparencyKey) {
                alpha = 0;
            }
            put(out, palette_[at + 2], palette_[at + 1], palette_[at], alpha);
        }
        return true;
    }

    const Document& doc_;
    const Header& header_;
    std::span<const std::uint8_t> palette_;
    const PixelView& target_;
    bool keyed_;
    std::uint8_t keyBlue_, keyGreen_, keyRed_;
};

// Grey images of 1 to 8 bits get a ramp; a palette image without PLTE 256 black
// entries (entry 1 white at depth 1).
std::vector<std::uint8_t> effectivePalette(const Document& doc)
{
    const Header& h = doc.header;
    std::vector<std::uint8_t> palette;
    if (h.colorType == Grey && h.bitDepth <= 8) {
        const int entries = 1 << h.bitDepth;
        const int stepValue = 255 / (entries - 1);
        for (int i = 0; i < entries; ++i) palette.insert(palette.end(), 3, static_cast<std::uint8_t>(stepValue * i));
    } else if (h.colorType == Palette) {
        palette = doc.palette;
        if (palette.empty()) {
            palette.assign(3 * 256, 0);
            if (h.bitDepth == 1) std::fill_n(palette.begin() + 3, 3, 255);
        }
    }
    return palette;
}

}  // namespace

bool decodePixels(const Document& doc, std::span<std::uint8_t> data, const PixelView& target)
{
    const Header& h = doc.header;
    const std::vector<std::uint8_t> palette = effectivePalette(doc);
    const PassWriter writer(doc, palette, target);
    const auto bpp = static_cast<std::size_t>(filterBytesPerPixel(h));
    const bool interlaced = h.interlace != 0;

    // The row above a pass's first row: zeros, as long as the widest row.
    const std::vector<std::uint8_t> zeroRow(static_cast<std::size_t>(rowBytes(h, h.width)), 0);
    std::size_t at = 0;
    const std::span<const Pass> passes = interlaced ? std::span<const Pass>(kAdam7) : std::span<const Pass>(&kWholeImage, 1);
    for (const Pass& pass : passes) {
        const std::int64_t width = passExtent(h.width, pass.firstColumn, pass.columnStep);
        const std::int64_t height = passExtent(h.height, pass.firstRow, pass.rowStep);
        if (width == 0 || height == 0) continue;
        const auto length = static_cast<std::size_t>(rowBytes(h, width));
        const std::uint8_t* previous = zeroRow.data();
        for (std::int64_t r = 0; r < height; ++r) {
            if (data.size() - at < length + 1) return false;
            std::uint8_t* row = data.data() + at + 1;
            const std::uint8_t filter = data[at];
            if (interlaced && filter > Paeth) return false;
            unfilterRow(filter, row, previous, length, bpp);
            const int y = pass.firstRow + static_cast<int>(r) * pass.rowStep;
            if (!writer.writeRow(row, width, y, pass.firstColumn, pass.columnStep)) return false;
            previous = row;
            at += length + 1;
        }
    }
    return true;
}

int alphaKind(const Document& doc)
{
    if (doc.header.colorType == GreyAlpha || doc.header.colorType == Rgba) return 2;
    return doc.transparencyKey != -1 ? 1 : 0;
}

}  // namespace tessel::imaging::png
