#pragma once
// Deterministic pictures for tests and benchmarks: a game-texture imitation and
// the byte sets derived from it (32-bit BGRA, 8-bit 3-3-2 indices, 16-bit 565).

#include <cstdint>
#include <vector>

#include "ostra/formats/core/bitmap.h"

namespace ostratest {

struct Rgba {
    std::uint8_t r, g, b, a;
};

// Noise with grain, a gradient band and 24 flat panels with hard edges and
// alpha cut-outs; the same seed gives the same picture.
class Texture {
public:
    Texture(int width, int height, std::uint32_t seed);
    Rgba at(int x, int y) const;

private:
    struct Panel {
        int x0, y0, x1, y1;
        std::uint8_t r, g, b;
        int holeX, holeY, holeRadius;
    };

    int width_;
    int height_;
    std::uint32_t seed_;
    std::vector<Panel> panels_;
};

// The texture of that seed as a pf32 picture.
ostra::Bitmap textureBitmap(int width, int height, std::uint32_t seed);

// Row by row from the top, B, G, R, A per pixel (seed 11).
std::vector<std::uint8_t> bgra32(int width, int height);
// 3-3-2 palette indices after a 4x4 ordered dither (seed 23).
std::vector<std::uint8_t> idx8(int width, int height);
// Little-endian 565 words (seed 37).
std::vector<std::uint8_t> rgb565(int width, int height);

}  // namespace ostratest
