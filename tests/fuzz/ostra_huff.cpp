// HUFF streams: unpacked whole, into a short destination (the bound must hold)
// and from a file.
#include <array>
#include <cstdint>
#include <span>

#include "fuzz/scratch_file.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/huff.h"
#include "ostra/formats/core/unpack_whole.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> packed(data, size);
    ostra::unpackWhole(packed, ostra::huffUnpack);
    std::array<std::uint8_t, 61> shortDestination{};
    ostra::huffUnpack(packed, shortDestination);
    static const fuzz::ScratchFile file("ostra_huff");
    try {
        ostra::Ostra_HuffUnpackFile(file.write(packed), 0, 0);
    } catch (const ostra::OstraError&) {
    }
    return 0;
}
