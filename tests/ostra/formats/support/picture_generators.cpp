/*
 * Draws a repeatable picture from a seed and repacks it into the pixel layouts the tests need. The
 * constructor fixes the list of panels once, and each pixel is then computed on its own from its
 * coordinates, the seed and that list, so pixels can be asked for in any order. The bitmap and
 * byte generators walk it row by row and differ only in how they store the colour.
 */
#include "ostra/formats/support/picture_generators.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace ostratest {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t hash2(std::uint32_t x, std::uint32_t y, std::uint32_t seed)
{
    // Unsigned arithmetic wraps by definition, so the same inputs give the same hash on every
    // platform.
    std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Smooth value noise in 0..1: five octaves of interpolated lattice values.
double valueNoise(double x, double y, std::uint32_t seed)
{
    double sum = 0;
    double amplitude = 0.5;
    double frequency = 1.0 / 64;
    for (int octave = 0; octave < 5; ++octave) {
        const double fx = x * frequency;
        const double fy = y * frequency;
        // The cast drops the fraction, which equals the floor only for coordinates that are not
        // negative.
        const auto ix = static_cast<std::uint32_t>(fx);
        const auto iy = static_cast<std::uint32_t>(fy);
        const double tx = fx - ix;
        const double ty = fy - iy;
        // This curve is flat at 0 and 1, so neighbouring lattice cells join without a visible
        // crease.
        const double sx = tx * tx * (3 - 2 * tx);
        const double sy = ty * ty * (3 - 2 * ty);
        const auto v = [&](std::uint32_t dx, std::uint32_t dy) {
            return (hash2(ix + dx, iy + dy, seed + octave) & 0xFFFF) / 65535.0;
        };
        const double top = v(0, 0) + (v(1, 0) - v(0, 0)) * sx;
        const double bottom = v(0, 1) + (v(1, 1) - v(0, 1)) * sx;
        sum += amplitude * (top + (bottom - top) * sy);
        amplitude *= 0.5;
        frequency *= 2;
    }
    // The five amplitudes add up to 31/32, and dividing by that stretches the sum back to the full
    // 0..1 range.
    return sum / (1 - 1.0 / 32);
}

}  // namespace

Texture::Texture(int width, int height, std::uint32_t seed) : width_(width), height_(height), seed_(seed)
{
    // The order of the draws below is part of the picture: adding, removing or swapping one
    // changes all that follows for every seed.
    std::mt19937 rng(seed);
    for (int i = 0; i < 24; ++i) {
        Panel p{};
        // Both sides must be at least 4, because width / 4 and height / 4 serve as divisors of the
        // remainders below.
        p.x0 = static_cast<int>(rng() % static_cast<unsigned>(width * 7 / 8));
        p.y0 = static_cast<int>(rng() % static_cast<unsigned>(height * 7 / 8));
        p.x1 = std::min(width, p.x0 + width / 16 + static_cast<int>(rng() % static_cast<unsigned>(width / 4)));
        p.y1 = std::min(height, p.y0 + height / 16 + static_cast<int>(rng() % static_cast<unsigned>(height / 4)));
        p.r = static_cast<std::uint8_t>(rng());
        p.g = static_cast<std::uint8_t>(rng());
        p.b = static_cast<std::uint8_t>(rng());
        p.holeX = (p.x0 + p.x1) / 2;
        p.holeY = (p.y0 + p.y1) / 2;
        // A panel whose shorter side is under 4 pixels gets radius 0 and therefore no hole.
        p.holeRadius = std::min(p.x1 - p.x0, p.y1 - p.y0) / 4;
        panels_.push_back(p);
    }
}

Rgba Texture::at(int x, int y) const
{
    // The first panel that contains the point wins, so where panels overlap the earlier one covers
    // the later, and its hole shows no panel beneath.
    for (const Panel& p : panels_) {
        if (x < p.x0 || x >= p.x1 || y < p.y0 || y >= p.y1) continue;
        const int dx = x - p.holeX;
        const int dy = y - p.holeY;
        const bool hole = dx * dx + dy * dy < p.holeRadius * p.holeRadius;
        return {p.r, p.g, p.b, static_cast<std::uint8_t>(hole ? 0 : 255)};
    }
    const double n = valueNoise(x, y, seed_);
    double r = 70 + 140 * n;
    // Green samples the same noise 5000 pixels away, so it varies independently of red and blue,
    // which share n.
    double g = 90 + 110 * valueNoise(x + 5000, y, seed_);
    double b = 40 + 90 * n;
    // Both limits are exclusive: with height 100 the band covers rows 41 to 54.
    if (y > height_ * 2 / 5 && y < height_ * 11 / 20) {
        const double t = double(x) / width_;
        r = r * 0.3 + 0.7 * (255 * t);
        g = g * 0.3 + 0.7 * (128 + 100 * t);
        b = b * 0.3 + 0.7 * (255 * (1 - t));
    }
    const std::uint32_t grain = hash2(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed_ + 99);
    const auto channel = [&](double v, int shift) {
        // Each channel takes its own bits of the hash and moves by -3 to 3; the clamp keeps the
        // result within a byte.
        const int noisy = static_cast<int>(v) + static_cast<int>((grain >> shift) % 7) - 3;
        return static_cast<std::uint8_t>(std::clamp(noisy, 0, 255));
    };
    return {channel(r, 0), channel(g, 8), channel(b, 16), 255};
}

ostra::Bitmap textureBitmap(int width, int height, std::uint32_t seed)
{
    const Texture tex(width, height, seed);
    ostra::Bitmap bitmap(width, height, ostra::PixelFormat::pf32);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const Rgba c = tex.at(x, y);
            row[4 * x] = c.b;
            row[4 * x + 1] = c.g;
            row[4 * x + 2] = c.r;
            row[4 * x + 3] = c.a;
        }
    }
    return bitmap;
}

Bytes bgra32(int w, int h)
{
    const Texture tex(w, h, 11);
    Bytes out;
    out.reserve(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba c = tex.at(x, y);
            out.insert(out.end(), {c.b, c.g, c.r, c.a});
        }
    return out;
}

// 3-3-2 palette indices after a 4x4 ordered dither.
Bytes idx8(int w, int h)
{
    static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const Texture tex(w, h, 23);
    Bytes out;
    out.reserve(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba c = tex.at(x, y);
            // The offset lies between -0.46875 and 0.46875 of a level. Value 128 with 8 levels
            // scales to about 3.51, so it becomes 3 at the lowest threshold and 4 at the highest.
            const double d = (kBayer[y & 3][x & 3] + 0.5) / 16 - 0.5;
            const auto level = [&](std::uint8_t v, int levels) {
                return std::clamp(static_cast<int>(v / 255.0 * (levels - 1) + d + 0.5), 0, levels - 1);
            };
            out.push_back(static_cast<std::uint8_t>(level(c.r, 8) << 5 | level(c.g, 8) << 2 | level(c.b, 4)));
        }
    return out;
}

Bytes rgb565(int w, int h)
{
    const Texture tex(w, h, 37);
    Bytes out;
    out.reserve(std::size_t(w) * h * 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba c = tex.at(x, y);
            const auto word = static_cast<std::uint16_t>((c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3));
            out.push_back(static_cast<std::uint8_t>(word));
            out.push_back(static_cast<std::uint8_t>(word >> 8));
        }
    return out;
}

}  // namespace ostratest
