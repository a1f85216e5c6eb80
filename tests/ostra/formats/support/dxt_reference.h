#pragma once
// Reference measures for the DXT compressor: a plain bounding-box DXT1 encoder
// and the RGB error between two pictures.

#include "ostra/formats/core/bitmap.h"
#include "ostra/formats/core/block.h"

namespace ostratest {

// Per block the channel maxima and minima as 565 endpoints (c0 >= c1), each
// pixel the nearest of the four decoded colours by squared distance. The
// picture is pf32 with sides that are multiples of 4.
ostra::Block boundingBoxDxt1(const ostra::Bitmap& picture);

// Root mean square difference over red, green and blue of two pictures of the
// same size (any formats; compared through pf32 copies).
double rgbRmse(const ostra::Bitmap& a, const ostra::Bitmap& b);

// The picture with every pixel truncated to 565 and expanded by shift.
ostra::Bitmap truncatedTo565(const ostra::Bitmap& picture);

}  // namespace ostratest
