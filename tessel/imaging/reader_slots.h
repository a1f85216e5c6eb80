#pragma once
// The readers the load sequence offers data to, as a table of callables, so that
// codecs plug in and tests can put in a reader of their own.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace tessel::imaging {

class c32bppDIB;

enum class ReadResult {
    Loaded,   // the surface holds the picture
    NotMine,  // not this reader's format; the next reader is asked
    Broken    // this reader's format but unreadable; readers that could claim it are skipped
};

struct ReaderInput {
    std::span<const std::uint8_t> bytes;  // the whole working array
    std::size_t start = 0;                // the range offered; positions count from here
    std::size_t length = 0;
    int iconCx = 0;
    int iconCy = 0;
    int iconBitDepth = 32;
    std::int32_t gdiToken = 0;

    std::span<const std::uint8_t> range() const { return bytes.subspan(start, length); }
};

// A reader leaves the surface empty unless it answers Loaded.
using ReaderSlot = std::function<ReadResult(const ReaderInput&, c32bppDIB&)>;

struct ReaderSlots {
    ReaderSlot png;
    ReaderSlot gif;
    ReaderSlot ico;
    ReaderSlot bmp;
    ReaderSlot tga;
};

// The readers every new surface starts with; an empty slot answers NotMine.
ReaderSlots defaultReaderSlots();

}  // namespace tessel::imaging
