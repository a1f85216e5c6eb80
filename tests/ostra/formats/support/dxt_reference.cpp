/*
 * Gives compressor tests a simple baseline to compare against. The encoder walks the picture in 4
 * x 4 blocks, takes each block's channel extremes as endpoints, builds four colours and writes 8
 * bytes per block. The error measure and the 565 round trip work on copies, so the pictures passed
 * in stay unchanged.
 */
#include "ostra/formats/support/dxt_reference.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ostratest {

ostra::Block boundingBoxDxt1(const ostra::Bitmap& picture)
{
    ostra::Block out;
    // Each block of 16 pixels takes 8 bytes, half a byte per pixel.
    out.reserve(static_cast<std::size_t>(picture.width()) * picture.height() / 2);
    for (int by = 0; by < picture.height(); by += 4) {
        for (int bx = 0; bx < picture.width(); bx += 4) {
            int lo[3] = {255, 255, 255};
            int hi[3] = {0, 0, 0};
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) {
                    const std::uint8_t* p = picture.scanLine(by + y) + 4 * (bx + x);
                    for (int c = 0; c < 3; ++c) {
                        lo[c] = std::min<int>(lo[c], p[c]);
                        hi[c] = std::max<int>(hi[c], p[c]);
                    }
                }
            // Channel order in lo/hi is B, G, R.
            const unsigned c0 = unsigned(hi[2] >> 3) << 11 | unsigned(hi[1] >> 2) << 5 | unsigned(hi[0] >> 3);
            const unsigned c1 = unsigned(lo[2] >> 3) << 11 | unsigned(lo[1] >> 2) << 5 | unsigned(lo[0] >> 3);
            // Expansion only shifts, so the low bits stay zero: a 5-bit 31 becomes 248, not 255.
            const auto expand = [](unsigned w) {
                return std::array<int, 3>{int((w & 31) << 3), int(((w >> 5) & 63) << 2), int(((w >> 11) & 31) << 3)};
            };
            const auto e0 = expand(c0);
            const auto e1 = expand(c1);
            std::array<std::array<int, 3>, 4> colors{e0, e1};
            for (int c = 0; c < 3; ++c) {
                // DXT1 decoders choose the palette by the order of the endpoints. Since c0 is
                // never below c1, the other branch means equal endpoints; index 0 then wins for
                // each pixel, as black is never nearer than the truncated colour.
                if (c0 > c1) {
                    colors[2][c] = (2 * e0[c] + e1[c]) / 3;
                    colors[3][c] = (e0[c] + 2 * e1[c]) / 3;
                } else {
                    colors[2][c] = (e0[c] + e1[c]) / 2;
                    colors[3][c] = 0;
                }
            }
            std::uint32_t indices = 0;
            for (int k = 0; k < 16; ++k) {
                const std::uint8_t* p = picture.scanLine(by + k / 4) + 4 * (bx + k % 4);
                int best = 0;
                int bestDistance = 1 << 30;
                for (int i = 0; i < 4; ++i) {
                    int d = 0;
                    for (int c = 0; c < 3; ++c) d += (p[c] - colors[i][c]) * (p[c] - colors[i][c]);
                    // The strict comparison keeps the lowest index on a tie.
                    if (d < bestDistance) {
                        best = i;
                        bestDistance = d;
                    }
                }
                // Pixel k, counted row by row from the top left, owns bits 2k and 2k + 1.
                indices |= std::uint32_t(best) << (2 * k);
            }
            // Both endpoints and the index word are stored low byte first.
            out.insert(out.end(), {std::uint8_t(c0), std::uint8_t(c0 >> 8), std::uint8_t(c1), std::uint8_t(c1 >> 8),
                                   std::uint8_t(indices), std::uint8_t(indices >> 8), std::uint8_t(indices >> 16),
                                   std::uint8_t(indices >> 24)});
        }
    }
    return out;
}

double rgbRmse(const ostra::Bitmap& a, const ostra::Bitmap& b)
{
    ostra::Bitmap x = a;
    ostra::Bitmap y = b;
    x.convertTo(ostra::PixelFormat::pf32);
    y.convertTo(ostra::PixelFormat::pf32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int i = 0; i < 4 * x.width(); ++i) {
            // The fourth byte is not a colour channel, so it is left out and the mean is taken
            // over three samples per pixel.
            if (i % 4 == 3) continue;
            const double d = double(x.scanLine(row)[i]) - double(y.scanLine(row)[i]);
            sum += d * d;
        }
    return std::sqrt(sum / (3.0 * x.width() * x.height()));
}

ostra::Bitmap truncatedTo565(const ostra::Bitmap& picture)
{
    ostra::Bitmap result = picture;
    result.convertTo(ostra::PixelFormat::pf16);
    result.convertTo(ostra::PixelFormat::pf32);
    return result;
}

}  // namespace ostratest
