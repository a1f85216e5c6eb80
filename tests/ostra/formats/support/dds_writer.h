#pragma once
// A minimal DDS file for tests: the 128-byte header with size, mipmap count and
// FourCC, then the given block data.

#include <cstdint>
#include <span>
#include <string_view>

#include "ostra/formats/core/block.h"

namespace ostratest {

ostra::Block ddsFile(std::uint32_t width, std::uint32_t height, std::string_view fourCC, std::span<const std::uint8_t> blocks,
                     std::uint32_t mipmaps = 0);

}  // namespace ostratest
