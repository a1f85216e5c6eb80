#pragma once
// PNG reader of the image surface: the GDI+ bridge first, then the own decoder with
// zlib's uncompress when zlib can be bound at run time, else the own inflate.

#include "tessel/imaging/reader_slots.h"

#include <cstdint>
#include <span>

namespace tessel::imaging {

class c32bppDIB;
class ZlibApi;

class cPNGparser {
public:
    // True whenever the range starts with the PNG signature, decoded or not: callers
    // test the surface's picture. False leaves the surface untouched.
    bool LoadStream(std::span<const std::uint8_t> Stream, c32bppDIB& dibClass, std::size_t streamOffset,
                    std::size_t streamLength, std::int32_t GlobalToken);

    // The own decoder alone (no bridge). A failure leaves the surface empty.
    static bool decode(std::span<const std::uint8_t> png, c32bppDIB& surface, ZlibApi* zlib);

private:
    static bool decodeInto(std::span<const std::uint8_t> png, c32bppDIB& surface, ZlibApi* zlib);
};

// The load sequence's PNG slot.
ReadResult readPngSlot(const ReaderInput& input, c32bppDIB& surface);

}  // namespace tessel::imaging
