#include "ostra/formats/support/dds_writer.h"

#include <algorithm>

namespace ostratest {

ostra::Block ddsFile(std::uint32_t width, std::uint32_t height, std::string_view fourCC, std::span<const std::uint8_t> blocks,
                     std::uint32_t mipmaps)
{
    ostra::Block file(128 + blocks.size(), 0);
    const auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    std::copy_n("DDS ", 4, file.begin());
    put(4, 124);
    put(8, 0x000A1007);  // caps, height, width, pixel format, mipmap count, linear size
    put(12, height);
    put(16, width);
    put(20, static_cast<std::uint32_t>(blocks.size()));
    put(28, mipmaps);
    put(76, 32);
    put(80, 0x4);  // the pixel format is a FourCC
    std::copy_n(fourCC.begin(), std::min<std::size_t>(fourCC.size(), 4), file.begin() + 84);
    put(108, 0x1000);  // a texture
    std::copy(blocks.begin(), blocks.end(), file.begin() + 128);
    return file;
}

}  // namespace ostratest
