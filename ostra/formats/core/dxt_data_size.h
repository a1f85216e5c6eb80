#pragma once
// Bytes of DXT data that a DDS import copies into an entry.

#include <cstdint>

namespace ostra {

// Block bytes B: 8 for kind 1, 16 for kinds 2 to 5. Each of the levels 0..mipmaps adds
// max(8, W * H * B / 16), W and H halving after each level; the sum stops early once
// either side is 0.
std::uint64_t DxtDataSize(std::uint32_t width, std::uint32_t height, int kind, int mipmaps);

}  // namespace ostra
