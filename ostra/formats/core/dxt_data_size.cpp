/*
 * Sums the DXT bytes of a mipmap chain from its sides.
 */
#include "ostra/formats/core/dxt_data_size.h"

#include <algorithm>

namespace ostra {

std::uint64_t DxtDataSize(std::uint32_t width, std::uint32_t height, int kind, int mipmaps)
{
    const std::uint64_t blockBytes = kind == 1 ? 8 : 16;
    std::uint64_t total = 0;
    std::uint64_t w = width;
    std::uint64_t h = height;
    for (int level = 0; level <= mipmaps && w > 0 && h > 0; ++level) {
        // For kind 1, 8 x 8 and mipmaps 3, the levels add 32, 8, 8 and 8.
        total += std::max<std::uint64_t>(8, w * h * blockBytes / 16);
        w /= 2;
        h /= 2;
    }
    return total;
}

}  // namespace ostra
