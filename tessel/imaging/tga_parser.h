#pragma once
// Truevision TGA pictures: the reader takes raw and run-length data of every depth
// (colour-mapped, true colour, grey); the writer builds a TGA 2.0 file in memory.

#include "tessel/imaging/reader_slots.h"

#include <QDateTime>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace tessel::imaging {

class c32bppDIB;

class cTGAparser {
public:
    using Clock = std::function<QDateTime()>;

    // The clock dates the extension area of written files.
    explicit cTGAparser(Clock clock = &QDateTime::currentDateTime) : clock_(std::move(clock)) {}

    // True when the surface holds the decoded picture; otherwise the surface is empty.
    bool LoadStream(std::span<const std::uint8_t> inStream, c32bppDIB& cHost, std::size_t streamOffset,
                    std::size_t streamLength);

    // The surface as a TGA file: colour-mapped or grey when reduceColors finds at most
    // 256 values in an opaque picture, else 24-bit or 32-bit true colour; run-length
    // encoded when compress is set and that is shorter. False without a picture.
    bool SaveAsTGA(std::vector<std::uint8_t>& outStream, const c32bppDIB& surface, bool premultiplied,
                   bool compress, bool reduceColors) const;

private:
    Clock clock_;
};

// The load sequence's TGA slot.
ReadResult readTgaSlot(const ReaderInput& input, c32bppDIB& surface);

}  // namespace tessel::imaging
