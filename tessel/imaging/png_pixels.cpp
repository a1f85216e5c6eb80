#include "tessel/imaging/png_pixels.h"

#include <cstdlib>
#include <vector>

namespace tessel::imaging::png {

namespace {

enum Filter : std::uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };

std::uint8_t paethPredictor(int a, int b, int c)
{
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
    return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// previous is nullptr on a pass's first row.
void unfilterRow(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* previous, std::size_t length, std::size_t bpp)
{
    switch (filter) {
    case Sub:
        for (std::size_t i = bpp; i < length; ++i) row[i] = static_cast<std::uint8_t>(row[i] + row[i - bpp]);
        break;
    case Up:
        if (previous == nullptr) break;
        for (std::size_t i = 0; i < length; ++i) row[i] = static_cast<std::uint8_t>(row[i] + previous[i]);
        break;
    case Average:
        for (std::size_t i = 0; i < length; ++i) {
            const int left = i >= bpp ? row[i - bpp] : 0;
            const int above = previous != nullptr ? previous[i] : 0;
            row[i] = static_cast<std::uint8_t>(row[i] + (left + above) / 2);
        }
        break;
    case Paeth:
        if (previous == nullptr) {  // above and upper left are 0: the predictor is the left byte
            for (std::size_t i = bpp; i < length; ++i) row[i] = static_cast<std::uint8_t>(row[i] + row[i - bpp]);
            break;
        }
        for (std::size_t i = 0; i < bpp && i < length; ++i) row[i] = static_cast<std::uint8_t>(row[i] + previous[i]);
        for (std::size_t i = bpp; i < length; ++i)
            row[i] = static_cast<std::uint8_t>(row[i] + paethPredictor(row[i - bpp], previous[i], previous[i - bpp]));
        break;
    default:  // 0, and above 4 where tolerated, leave the row as it is
        break;
    }
}

// Writes one pixel from straight colour; alpha 0 keeps the zero bytes.
inline void put(std::uint8_t* dst, std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t a)
{
    if (a == 0) return;
    if (a == 255) {
        dst[0] = b;
        dst[1] = g;
        dst[2] = r;
    } else {
        dst[0] = static_cast<std::uint8_t>(b * a / 255);
        dst[1] = static_cast<std::uint8_t>(g * a / 255);
        dst[2] = static_cast<std::uint8_t>(r * a / 255);
    }
    dst[3] = a;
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
                    put(out, v, v, v, keyed_ && v == doc_.transparency[0] ? 0 : 255);
                }
                return true;
            }
            return writeIndexed(row, pixels, out, step);
        case Rgb:
            if (depth == 16) {
                for (std::int64_t i = 0; i < pixels; ++i, out += step, row += 6) {
                    const bool clear = keyed_ && row[0] == doc_.transparency[0] && row[2] == doc_.transparency[2] &&
                                       row[4] == doc_.transparency[4];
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
            const int sample = depth / 8;
            for (std::int64_t i = 0; i < pixels; ++i, out += step, row += 4 * sample)
                put(out, row[2 * sample], row[sample], row[0], row[3 * sample]);
            return true;
        }
        }
    }

private:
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
                if (keyed_) alpha = doc_.transparency[static_cast<std::size_t>(sample)];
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

    std::size_t at = 0;
    const std::span<const Pass> passes = interlaced ? std::span<const Pass>(kAdam7) : std::span<const Pass>(&kWholeImage, 1);
    for (const Pass& pass : passes) {
        const std::int64_t width = passExtent(h.width, pass.firstColumn, pass.columnStep);
        const std::int64_t height = passExtent(h.height, pass.firstRow, pass.rowStep);
        if (width == 0 || height == 0) continue;
        const auto length = static_cast<std::size_t>(rowBytes(h, width));
        const std::uint8_t* previous = nullptr;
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
