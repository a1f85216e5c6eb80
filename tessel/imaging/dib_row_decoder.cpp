/*
 * Turns packed bitmap rows into 4-byte pixels, row by row in the order they are stored. All size
 * checks come before the first write, so a refusal leaves the view untouched.
 */
#include "tessel/imaging/dib_row_decoder.h"

#include <cstring>

#include "tessel/imaging/mod_parsers.h"

namespace tessel::imaging {

namespace {
void putIndexed(std::uint8_t* pixel, unsigned index, std::span<const std::uint8_t> colourTable)
{
    // Index 5 needs bytes 20 to 23, so a table of at least 24 bytes. Only three bytes are copied,
    // because the fourth is reserved and is no alpha.
    if (std::size_t(index) * 4 + 4 <= colourTable.size()) {
        std::memcpy(pixel, colourTable.data() + std::size_t(index) * 4, 3);
    } else {
        std::memset(pixel, 0, 3);
    }
    pixel[3] = 0;
}

// Repeats the top bits in the low ones so the full range is reached: 31 gives 248 | 7 = 255, and
// 16 gives 128 | 4 = 132.
std::uint8_t expand5(unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }
}  // namespace

bool decodeDibRows(std::span<const std::uint8_t> rows, int bitCount, std::span<const std::uint8_t> colourTable,
                   const PixelView& out)
{
    if (out.empty()) return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return false;
    const int width = out.width();
    const auto stride = static_cast<std::size_t>(modParsers::AlignedRowBytes(bitCount, width));
    // Dividing avoids the overflow that stride times rows could have.
    if (rows.size() / stride < std::size_t(out.rows)) return false;

    for (int r = 0; r < out.rows; ++r) {
        const std::uint8_t* src = rows.data() + stride * std::size_t(r);
        std::uint8_t* dst = out.memRow(r);
        for (int x = 0; x < width; ++x, dst += 4) {
            switch (bitCount) {
            // The leftmost pixel is the top bit: x = 10 reads byte 1, shifted right by 5.
            case 1: putIndexed(dst, (src[x >> 3] >> (7 - (x & 7))) & 1u, colourTable); break;
            case 4: putIndexed(dst, (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15u, colourTable); break;
            case 8: putIndexed(dst, src[x], colourTable); break;
            case 16: {
                const unsigned v = src[2 * x] | (unsigned(src[2 * x + 1]) << 8);
                dst[0] = expand5(v & 31u);
                dst[1] = expand5((v >> 5) & 31u);
                dst[2] = expand5((v >> 10) & 31u);
                dst[3] = 0;
                break;
            }
            case 24:
                std::memcpy(dst, src + 3 * x, 3);
                dst[3] = 0;
                break;
            default: std::memcpy(dst, src + 4 * x, 4);
            }
        }
    }
    return true;
}

}  // namespace tessel::imaging
