#pragma once
// JPEG files into a Bitmap (libjpeg-turbo, float DCT, fancy upsampling).

#include <cstdint>
#include <span>

#include "ostra/formats/core/bitmap.h"
#include "ostra/formats/core/block.h"

namespace ostra {

struct JpegPicture {
    Bitmap bitmap;
    // 24 for colour pictures, 8 for grey ones.
    int bitsPerPixel = 24;
};

// Colour files give pf24, grey files pf8 with the grey ramp. CMYK files, corrupt
// data and data that runs out before an eighth of the rows of a picture above 4 MiB
// throw EInvalidGraphic; sizes beyond the cap OstraLimitError.
JpegPicture readJpeg(std::span<const std::uint8_t> file);

// A baseline (SOF0) or progressive (SOF2) JPEG file of the picture at quality
// 1..100 (clamped), libjpeg's default 4:2:0 sampling, always three components.
// Any format is written through a pf24 copy. A libjpeg failure throws
// EInvalidGraphic.
Block writeJpeg(const Bitmap& picture, int quality, bool progressive);

}  // namespace ostra
