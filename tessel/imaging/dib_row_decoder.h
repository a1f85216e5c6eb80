#pragma once
// Uncompressed (BI_RGB) device-independent bitmap rows to 32-bit surface pixels: the
// conversion the platform's DIB calls would make, bounds-checked.

#include <cstdint>
#include <span>

#include "tessel/imaging/pixel_view.h"

namespace tessel::imaging {

// Decodes rows of 1, 4, 8, 16 (X1R5G5B5), 24 or 32 bits, stored bottom-up and padded
// to 4 bytes, into the view (same width and height, bottom-up too). The colour table
// holds 4-byte B,G,R,reserved entries; an index beyond it gives black. Alpha is the
// stored byte for 32 bits and 0 otherwise. False for another depth or too few bytes.
bool decodeDibRows(std::span<const std::uint8_t> rows, int bitCount, std::span<const std::uint8_t> colourTable,
                   const PixelView& out);

}  // namespace tessel::imaging
