#pragma once
// PackBits run-length decoding, as Photoshop and TIFF store it.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

namespace ostra {

// Decodes `in` into `out`: a count n < 128 copies n + 1 bytes, n > 128 repeats the
// next byte 257 - n times, 128 does nothing. Output beyond `out` is dropped; what
// the input does not reach keeps its value.
inline void unpackBits(std::span<const std::uint8_t> in, std::span<std::uint8_t> out)
{
    std::size_t at = 0;
    std::size_t written = 0;
    while (at < in.size() && written < out.size()) {
        const std::uint8_t n = in[at++];
        if (n < 128) {
            std::size_t count = std::size_t(n) + 1;
            count = std::min({count, in.size() - at, out.size() - written});
            std::memcpy(out.data() + written, in.data() + at, count);
            at += std::size_t(n) + 1;
            written += count;
        } else if (n > 128) {
            if (at >= in.size()) break;
            const std::size_t count = std::min<std::size_t>(257u - n, out.size() - written);
            std::memset(out.data() + written, in[at++], count);
            written += count;
        }
    }
}

}  // namespace ostra
