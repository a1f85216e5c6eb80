#pragma once
// GIF codec of the image surface: the first image of a GIF 87a/89a file read with the
// own LZW decoder, and the surface written as a single-image GIF 89a (exact colours,
// an octree palette or a fixed palette).

#include <cstdint>
#include <span>
#include <vector>

#include "tessel/imaging/reader_slots.h"

namespace tessel::imaging {

class c32bppDIB;

class cGIFparser {
public:
    // NotMine without a GIF signature, an image or a colour table; Broken for a GIF whose
    // blocks or image data are unreadable. The surface is empty unless Loaded.
    static ReadResult LoadStream(std::span<const std::uint8_t> inStream, c32bppDIB& cHost, std::size_t streamOffset,
                                 std::size_t streamLength);

    // False when the first image's data could fill less than an eighth of the logical
    // screen, grown to hold the image where it stands (a decoder that pictures the whole
    // screen would hold it for nothing), measured on what of the first image can be
    // read; true for small screens.
    static bool DataCoversScreen(std::span<const std::uint8_t> gif);

    // adaptivePalette in: whether a picture of too many colours gets an octree palette
    // (else the fixed one); out: false when the picture's own colours were used.
    // Pixels of alpha below opaquenessTolerance are written transparent.
    static bool SaveAsGIF(const c32bppDIB& cHost, std::vector<std::uint8_t>& outStream, bool& adaptivePalette,
                          int opaquenessTolerance);
};

// The load sequence's GIF slot.
ReadResult readGifSlot(const ReaderInput& input, c32bppDIB& surface);

}  // namespace tessel::imaging
