// The block compressor: endpoints searched among the block's own pixels, first
// along the colour spread around the mean, then among brightness-sorted pairs.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "ostra/formats/core/dxt.h"
#include "ostra/formats/core/round_half_even.h"

namespace ostra {
namespace {

struct Rgb {
    int r, g, b;
};

using Palette = std::array<Rgb, 4>;

int distance(const Rgb& a, const Rgb& b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// Rounded thirds: (2x + y) / 3 never ends in one half, so +1 then truncation rounds it.
int third(int twice, int once) { return (2 * twice + once + 1) / 3; }

// Builds the four colours in the order a decoder uses when c0 > c1: both ends, then the blend
// nearer a, then the one nearer b. Reds of 255 and 0 give 255, 0, 170 and 85.
Palette paletteOf(const Rgb& a, const Rgb& b)
{
    return {a, b, Rgb{third(a.r, b.r), third(a.g, b.g), third(a.b, b.b)},
            Rgb{third(b.r, a.r), third(b.g, a.g), third(b.b, a.b)}};
}

// Ties keep the lowest index, so a palette of four equal colours yields 0.
int nearestIndex(const Palette& palette, const Rgb& pixel)
{
    int best = 0;
    int bestDistance = distance(palette[0], pixel);
    for (int i = 1; i < 4; ++i) {
        const int d = distance(palette[i], pixel);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// Drops the low bits without rounding; each channel must lie in 0..255 or it would spill into its
// neighbour's bits.
unsigned to565(const Rgb& c) { return unsigned(c.r >> 3) << 11 | unsigned(c.g >> 2) << 5 | unsigned(c.b >> 3); }

// Chooses the endpoints of one block and packs them with the indices. It holds a reference to the
// pixels, so they must outlive it, and bestError_ is not reset, so each block gets a new encoder.
class BlockEncoder {
public:
    explicit BlockEncoder(const std::array<Rgb, 16>& pixels) : pixels_(pixels) {}

    // Writes c0, c1 and the indices (8 bytes).
    void encode(std::uint8_t* out)
    {
        searchBySpread();
        // Errors are totals over the 16 pixels. The first loop pairs brightest with darkest and
        // moves inwards, from (15, 0) to (8, 7); the second tries the brightest pixel with each of
        // the others.
        if (bestError_ > 9) {
            sortByBrightness();
            for (int k = 0; k <= 7; ++k) tryPair(sorted_[15 - k], sorted_[k]);
            if (bestError_ > 10)
                for (int k = 0; k <= 14; ++k) tryPair(sorted_[15], sorted_[k]);
        }

        Rgb a = bestA_;
        Rgb b = bestB_;
        unsigned c0 = to565(a);
        unsigned c1 = to565(b);
        // Equal words put the decoder in three-colour mode, where index 3 is black. Setting a = b
        // makes all four palette colours equal, so each index comes out as 0 and black is not
        // used.
        if (c0 == c1) {
            a = b;
        } else if (c0 < c1) {
            // Four-colour mode needs c0 > c1. The colours are swapped along with the words so that
            // the indices computed below refer to the stored order.
            std::swap(c0, c1);
            std::swap(a, b);
        }
        const Palette palette = paletteOf(a, b);
        std::uint32_t indices = 0;
        // Pixel k takes bits 2k and 2k + 1, so pixel 5 lands in bits 10 and 11.
        for (int k = 0; k < 16; ++k) indices |= std::uint32_t(nearestIndex(palette, pixels_[k])) << (2 * k);
        out[0] = static_cast<std::uint8_t>(c0);
        out[1] = static_cast<std::uint8_t>(c0 >> 8);
        out[2] = static_cast<std::uint8_t>(c1);
        out[3] = static_cast<std::uint8_t>(c1 >> 8);
        for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<std::uint8_t>(indices >> (8 * i));
    }

private:
    // Tries the points q deviations above and below the mean, q going from 3 down to 0.25, each
    // replaced by the closest pixel of the block. A mean of 100 with a deviation of 20 starts at
    // 160 and 40. Step 12 is always tried, so bestA_ and bestB_ are set before encode reads them.
    void searchBySpread()
    {
        double mean[3] = {};
        for (const Rgb& p : pixels_) {
            mean[0] += p.r;
            mean[1] += p.g;
            mean[2] += p.b;
        }
        for (double& m : mean) m /= 16;
        double deviation[3] = {};
        for (const Rgb& p : pixels_) {
            deviation[0] += (p.r - mean[0]) * (p.r - mean[0]);
            deviation[1] += (p.g - mean[1]) * (p.g - mean[1]);
            deviation[2] += (p.b - mean[2]) * (p.b - mean[2]);
        }
        for (double& d : deviation) d = std::sqrt(d / 15);

        const auto endpoint = [&](double q) {
            const auto channel = [&](int c) {
                return static_cast<int>(roundHalfEven(std::clamp(mean[c] + q * deviation[c], 0.0, 255.0)));
            };
            return nearestPixel(Rgb{channel(0), channel(1), channel(2)});
        };
        for (int step = 12; step >= 1; --step) {
            const double q = step * 0.25;
            tryPair(endpoint(q), endpoint(-q));
            if (bestError_ <= 10) return;
        }
    }

    Rgb nearestPixel(const Rgb& target) const
    {
        const Rgb* best = &pixels_[0];
        int bestDistance = distance(*best, target);
        for (const Rgb& p : pixels_) {
            const int d = distance(p, target);
            if (d < bestDistance) {
                best = &p;
                bestDistance = d;
            }
        }
        return *best;
    }

    // Scores a pair by each pixel's distance to its nearest palette colour. Only a strictly lower
    // total replaces the best, so the earlier pair wins a tie.
    void tryPair(const Rgb& a, const Rgb& b)
    {
        const Palette palette = paletteOf(a, b);
        int error = 0;
        for (const Rgb& p : pixels_) {
            int nearest = distance(palette[0], p);
            for (int i = 1; i < 4; ++i) nearest = std::min(nearest, distance(palette[i], p));
            error += nearest;
        }
        if (error < bestError_) {
            bestError_ = error;
            bestA_ = a;
            bestB_ = b;
        }
    }

    // Darkest first by the rounded mean of the channels; insertion passes only
    // strictly brighter pixels, gaps 6, 2 and 1.
    void sortByBrightness()
    {
        sorted_ = pixels_;
        const auto brightness = [](const Rgb& p) { return (p.r + p.g + p.b + 1) / 3; };
        // The closing gap of 1 is a full insertion sort and guarantees the order; the wider gaps
        // only shorten its moves.
        for (int gap : {6, 2, 1}) {
            for (int i = gap; i < 16; ++i) {
                const Rgb moving = sorted_[i];
                const int key = brightness(moving);
                int j = i;
                for (; j >= gap && brightness(sorted_[j - gap]) > key; j -= gap) sorted_[j] = sorted_[j - gap];
                sorted_[j] = moving;
            }
        }
    }

    const std::array<Rgb, 16>& pixels_;
    std::array<Rgb, 16> sorted_{};
    // Above the largest possible total (16 * 765 = 12240), so the first pair tried is accepted.
    int bestError_ = 0x0FFFFFFF;
    Rgb bestA_{};
    Rgb bestB_{};
};

}  // namespace

void DxtCompress(const Bitmap& picture, int mode, Block& dest)
{
    if ((mode != 1 && mode != 3) || picture.width() % 4 != 0 || picture.height() % 4 != 0) return;

    // convertTo works in place, so the copy keeps the caller's picture unchanged.
    Bitmap source = picture;
    source.convertTo(PixelFormat::pf32);
    const int blocksAcross = source.width() / 4;
    const int blocksDown = source.height() / 4;
    const std::size_t blockBytes = mode == 3 ? 16 : 8;
    dest.resize(static_cast<std::size_t>(blocksAcross) * blocksDown * blockBytes);

    std::uint8_t* out = dest.data();
    std::array<Rgb, 16> pixels{};
    std::array<std::uint8_t, 16> alpha{};
    for (int by = 0; by < blocksDown; ++by) {
        for (int bx = 0; bx < blocksAcross; ++bx) {
            for (int y = 0; y < 4; ++y) {
                const std::uint8_t* p = source.scanLine(4 * by + y) + 16 * bx;
                for (int x = 0; x < 4; ++x, p += 4) {
                    pixels[4 * y + x] = Rgb{p[2], p[1], p[0]};
                    alpha[4 * y + x] = p[3];
                }
            }
            if (mode == 3) {
                // Alpha goes ahead of the colour half, two pixels a byte with the even one in the
                // low nibble: 200 and 64 become 0x4C.
                for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>((alpha[2 * i] >> 4) | (alpha[2 * i + 1] >> 4) << 4);
                out += 8;
            }
            BlockEncoder(pixels).encode(out);
            out += 8;
        }
    }
}

}  // namespace ostra
