#pragma once
// The chunk walk of the PNG reader: header, palette, transparency and the collected
// image data of one PNG, or nothing when a chunk fails; the same walk tells whether the
// data promises more than it holds.

#include "tessel/imaging/png_layout.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tessel::imaging {

class ZlibApi;

namespace png {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

struct Document {
    Header header;  // the last IHDR
    bool hasHeader = false;
    std::vector<std::uint8_t> palette;       // PLTE as stored (R, G, B triples)
    std::vector<std::uint8_t> transparency;  // tRNS as stored; palette images: 256 entries, padded with 255
    // -1 without a usable tRNS; grey: the sample's low byte; RGB: B + G*256 + R*65536
    // of the low bytes; palette: 0 (the table applies).
    std::int32_t transparencyKey = -1;
    std::vector<std::uint8_t> imageData;  // every IDAT's data in order
};

// Walks the chunks of `file` (signature included) up to IEND. With zlib, the CRCs of
// IHDR, PLTE, tRNS and IDAT are tested where stored as non-zero.
std::optional<Document> readChunks(std::span<const std::uint8_t> file, ZlibApi* zlib);

// True when a chunk of `file` before IEND claims more bytes than the file holds, when
// its header is one the reader refuses (among them those whose filtered rows or picture
// pass the cap), or when the header's rows need more than its image data can inflate to.
bool promisesMoreThanItHolds(std::span<const std::uint8_t> file);

}  // namespace png
}  // namespace tessel::imaging
