#pragma once
// JPEG files into a Bitmap (libjpeg-turbo, float DCT, fancy upsampling).

#include <cstdint>
#include <span>

#include "ostra/formats/core/bitmap.h"

namespace ostra {

struct JpegPicture {
    Bitmap bitmap;
    // 24 for colour pictures, 8 for grey ones.
    int bitsPerPixel = 24;
};

// Colour files give pf24, grey files pf8 with the grey ramp. CMYK files and
// corrupt data throw EInvalidGraphic; sizes beyond the cap OstraLimitError.
JpegPicture readJpeg(std::span<const std::uint8_t> file);

}  // namespace ostra
