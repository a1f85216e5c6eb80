#pragma once
// BMP run-length data (RLE8 and RLE4) expanded pixel by pixel, for every BMP reader.

#include <cstdint>
#include <span>

namespace common {

// Hands every pixel of the stream that lies inside width x height to
// put(x, row, index); row 0 is the first row of the stream. Pixels outside are
// dropped; pixels the stream skips (delta, early end of line or of bitmap, data
// that stops short) are never handed over.
template <class Put>
void expandBmpRle(std::span<const std::uint8_t> stream, bool fourBit, std::int64_t width, std::int64_t height,
                  Put&& put)
{
    std::size_t pos = 0;
    std::int64_t x = 0;
    std::int64_t row = 0;
    const auto hand = [&](int index) {
        if (x < width && row < height) put(x, row, index);
        ++x;
    };
    const auto left = [&] { return stream.size() - pos; };
    while (row < height && left() >= 2) {
        const std::uint8_t count = stream[pos++];
        const std::uint8_t value = stream[pos++];
        if (count > 0) {
            for (int i = 0; i < count; ++i) hand(fourBit ? ((i & 1) ? value & 0x0F : value >> 4) : value);
            continue;
        }
        switch (value) {
        case 0:  // end of line
            x = 0;
            ++row;
            break;
        case 1: return;  // end of bitmap
        case 2:          // delta
            if (left() < 2) return;
            x += stream[pos++];
            row += stream[pos++];
            break;
        default: {  // absolute run of `value` pixels, padded to a 16-bit boundary
            const std::size_t bytes = fourBit ? (value + 1u) / 2 : value;
            if (left() < bytes + (bytes & 1)) return;
            const std::uint8_t* run = stream.data() + pos;
            pos += bytes + (bytes & 1);
            for (int i = 0; i < value; ++i) hand(fourBit ? ((i & 1) ? run[i / 2] & 0x0F : run[i / 2] >> 4) : run[i]);
        }
        }
    }
}

// Pixels the stream gives inside width x height: the share of a run-length
// picture its data covers (skipped pixels are not covered).
inline std::int64_t countBmpRlePixels(std::span<const std::uint8_t> stream, bool fourBit, std::int64_t width,
                                      std::int64_t height)
{
    std::int64_t given = 0;
    expandBmpRle(stream, fourBit, width, height, [&](std::int64_t, std::int64_t, int) { ++given; });
    return given;
}

}  // namespace common
