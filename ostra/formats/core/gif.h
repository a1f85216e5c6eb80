#pragma once
// GIF files into a Bitmap: the first image of the file only.

#include <cstdint>
#include <span>

#include "ostra/formats/core/bitmap.h"
#include "ostra/formats/core/block.h"

namespace ostra {

struct GifPicture {
    Bitmap bitmap;
    // The colour table's size field + 1 (1..8).
    int bitsPerPixel = 8;
};

// The logical screen is filled with the background index and the first frame
// is drawn at its offset; a local table overrides the global one; interlaced
// frames are put back in order. Tables of at most 2 entries give pf1, at most
// 16 pf4, else pf8. An invalid LZW code ends the image (the rest keeps the
// background). Throws EInvalidGraphic on a malformed file and on a screen the
// frame's data could fill less than an eighth of (`common::gifDataCoversPicture`).
GifPicture readGif(std::span<const std::uint8_t> file);

// A GIF87a file of one pf1, pf4 or pf8 picture: a global table of the smallest
// power of two (at least 2) covering the colour table and every index used,
// padded with black; one image at (0, 0), not interlaced; no extensions. Other
// formats throw std::invalid_argument (callers reduce first).
Block writeGif(const Bitmap& picture);

}  // namespace ostra
