#pragma once
// From inflated PNG image data to premultiplied B,G,R,A pixels: row filters reversed,
// Adam7 passes spread out, every colour type and depth converted.

#include "tessel/imaging/pixel_view.h"
#include "tessel/imaging/png_chunks.h"

#include <cstdint>
#include <span>

namespace tessel::imaging::png {

// Writes into a zero-filled view of the header's size; `data` is unfiltered in place.
// False on a bad filter byte in an Adam7 pass or a palette index beyond the palette.
bool decodePixels(const Document& doc, std::span<std::uint8_t> data, const PixelView& target);

// The surface's alpha kind for the picture: 2 with an alpha channel, 1 with a transparency key.
int alphaKind(const Document& doc);

}  // namespace tessel::imaging::png
