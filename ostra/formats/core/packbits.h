#pragma once
// PackBits run-length decoding, as Photoshop and TIFF store it.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

namespace ostra {

// Walks the packets of `in` until `most` bytes are given: a count n < 128 copies
// the next n + 1 bytes (copy(from, count)), n > 128 repeats the next byte 257 - n
// times (fill(value, count)), 128 does nothing. Packets cut by the end of `in` give
// what is there. Returns the bytes given.
template <class Copy, class Fill>
std::size_t walkPackBits(std::span<const std::uint8_t> in, std::size_t most, Copy copy, Fill fill)
{
    std::size_t at = 0;
    std::size_t given = 0;
    while (at < in.size() && given < most) {
        const std::uint8_t n = in[at++];
        if (n < 128) {
            const std::size_t count = std::min({std::size_t(n) + 1, in.size() - at, most - given});
            copy(in.data() + at, count);
            at += std::size_t(n) + 1;
            given += count;
        } else if (n > 128) {
            if (at >= in.size()) break;
            const std::size_t count = std::min<std::size_t>(257u - n, most - given);
            fill(in[at++], count);
            given += count;
        }
    }
    return given;
}

// Decodes `in` into `out`. Output beyond `out` is dropped; what the input does not
// reach keeps its value.
inline void unpackBits(std::span<const std::uint8_t> in, std::span<std::uint8_t> out)
{
    std::uint8_t* to = out.data();
    walkPackBits(
        in, out.size(),
        [&](const std::uint8_t* from, std::size_t count) {
            std::memcpy(to, from, count);
            to += count;
        },
        [&](std::uint8_t value, std::size_t count) {
            std::memset(to, value, count);
            to += count;
        });
}

// Bytes `in` gives, at most `most`, without writing them.
inline std::size_t packBitsLength(std::span<const std::uint8_t> in, std::size_t most)
{
    return walkPackBits(in, most, [](const std::uint8_t*, std::size_t) {}, [](std::uint8_t, std::size_t) {});
}

}  // namespace ostra
