// Block decoding: 565 words expand by shift, without bit replication.

#include <algorithm>
#include <array>
#include <cstring>

#include "ostra/formats/core/dxt.h"
#include "ostra/formats/core/picture_helpers.h"

namespace ostra {
namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

// Full channels reach 248, 252 and 248, not 255, because the low bits stay zero.
Rgb expand565(unsigned word)
{
    return {static_cast<std::uint8_t>(((word >> 11) & 31) << 3), static_cast<std::uint8_t>(((word >> 5) & 63) << 2),
            static_cast<std::uint8_t>((word & 31) << 3)};
}

// The order of the two raw words selects the mode: c0 above c1 gives two blends in thirds;
// otherwise, equality included, there is one halfway blend and black. Divisions truncate, so reds
// of 248 and 0 blend to 165 and 82, or to 124 halfway.
std::array<Rgb, 4> blockColors(const std::uint8_t* block)
{
    const unsigned c0 = block[0] | (block[1] << 8);
    const unsigned c1 = block[2] | (block[3] << 8);
    const Rgb a = expand565(c0);
    const Rgb b = expand565(c1);
    const auto mix = [](int x, int y, int wx, int wy, int divisor) {
        return static_cast<std::uint8_t>((wx * x + wy * y) / divisor);
    };
    if (c1 < c0)
        return {a, b, Rgb{mix(a.r, b.r, 2, 1, 3), mix(a.g, b.g, 2, 1, 3), mix(a.b, b.b, 2, 1, 3)},
                Rgb{mix(a.r, b.r, 1, 2, 3), mix(a.g, b.g, 1, 2, 3), mix(a.b, b.b, 1, 2, 3)}};
    return {a, b, Rgb{mix(a.r, b.r, 1, 1, 2), mix(a.g, b.g, 1, 1, 2), mix(a.b, b.b, 1, 1, 2)}, Rgb{0, 0, 0}};
}

}  // namespace

// Partial blocks count as whole ones: 5 x 3 takes 2 x 1 blocks, 16 bytes for DXT1 and 32 for DXT3.
std::size_t dxtLevelSize(int width, int height, S3tcPackKind kind)
{
    const std::size_t blocks = static_cast<std::size_t>((width + 3) / 4) * static_cast<std::size_t>((height + 3) / 4);
    return blocks * (kind == S3tcPackKind::Dxt3 ? 16 : 8);
}

std::size_t decodeDxtLevel(std::span<const std::uint8_t> data, int width, int height, S3tcPackKind kind,
                           Bitmap& dst, int x0, int y0)
{
    const std::size_t blockBytes = kind == S3tcPackKind::Dxt3 ? 16 : 8;
    const std::size_t levelBytes = dxtLevelSize(width, height, kind);
    // Any format but pf32 is written as 3 bytes a pixel, so dst has to be pf24 or pf32 already.
    const int pixelBytes = dst.format() == PixelFormat::pf32 ? 4 : 3;
    const int blocksAcross = (width + 3) / 4;
    const int blocksDown = (height + 3) / 4;
    // The part of the level that lands inside dst.
    const int right = std::min(width, dst.width() - x0);
    // Both limits are in level coordinates: a level 8 wide at x0 = 96 in a dst 100 wide gets right
    // = 4. A level wholly past the edge gets a limit of 0 or less and draws nothing.
    const int bottom = std::min(height, dst.height() - y0);

    std::size_t offset = 0;
    for (int by = 0; by < blocksDown; ++by) {
        for (int bx = 0; bx < blocksAcross; ++bx, offset += blockBytes) {
            // The loop header still advances offset, so skipping a block keeps the later ones
            // matched with their data.
            if (4 * bx >= right || 4 * by >= bottom) continue;
            // Zeroed for each block so that missing bytes decode as 0; a block with no data at all
            // comes out black, with alpha 0 for DXT3.
            std::array<std::uint8_t, 16> block{};
            if (offset < data.size())
                std::memcpy(block.data(), data.data() + offset, std::min(blockBytes, data.size() - offset));
            const std::uint8_t* colorHalf = kind == S3tcPackKind::Dxt3 ? block.data() + 8 : block.data();
            const std::array<Rgb, 4> colors = blockColors(colorHalf);
            const std::uint32_t indices = colorHalf[4] | (colorHalf[5] << 8) | (colorHalf[6] << 16) |
                                          (std::uint32_t(colorHalf[7]) << 24);
            for (int y = 0; y < 4; ++y) {
                const int py = 4 * by + y;
                // right and bottom bound only the far edges, so negative positions are tested
                // here, before scanLine gets the row number.
                if (py >= bottom || y0 + py < 0) continue;
                std::uint8_t* row = dst.scanLine(y0 + py);
                for (int x = 0; x < 4; ++x) {
                    const int px = 4 * bx + x;
                    if (px >= right || x0 + px < 0) continue;
                    const int k = 4 * y + x;
                    const Rgb& c = colors[(indices >> (2 * k)) & 3];
                    std::uint8_t* p = row + static_cast<std::size_t>(x0 + px) * pixelBytes;
                    p[0] = c.b;
                    p[1] = c.g;
                    p[2] = c.r;
                    // DXT3 alpha is 4 bits a pixel in the first half of the block; times 17
                    // spreads 0..15 over 0..255, so 8 gives 136.
                    if (pixelBytes == 4)
                        p[3] = kind == S3tcPackKind::Dxt3 ? static_cast<std::uint8_t>(((block[k / 2] >> (4 * (k & 1))) & 15) * 17)
                                                          : 255;
                }
            }
        }
    }
    return levelBytes;
}

Bitmap padToMultipleOf4(const Bitmap& picture)
{
    const int width = (picture.width() + 3) / 4 * 4;
    const int height = (picture.height() + 3) / 4 * 4;
    if (picture.isEmpty() || (width == picture.width() && height == picture.height())) return picture;

    Bitmap padded(width, height, picture.format());
    padded.setColorTable(picture.colorTable());
    const int bits = storageBits(picture.format());
    const std::size_t bytes = static_cast<std::size_t>(bits / 8);
    for (int y = 0; y < height; ++y) {
        // Clamping repeats the edge: a height of 5 pads to 8, and rows 5, 6 and 7 copy row 4.
        const std::uint8_t* from = picture.scanLine(std::min(y, picture.height() - 1));
        std::uint8_t* to = padded.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const int sx = std::min(x, picture.width() - 1);
            // Pixels under 8 bits share bytes and go through the index helpers; wider ones are
            // copied as whole bytes.
            if (bits < 8) setIndex(to, x, picture.format(), indexAt(from, sx, picture.format()));
            else std::memcpy(to + x * bytes, from + sx * bytes, bytes);
        }
    }
    return padded;
}

}  // namespace ostra
