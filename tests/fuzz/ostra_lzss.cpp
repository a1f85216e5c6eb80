// LZSS streams: unpacked whole (as the entry loader does), into a short
// destination (the bound must hold) and from a file.
#include <array>
#include <cstdint>
#include <span>

#include "fuzz/quiet_sink.h"
#include "fuzz/scratch_file.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/lzss.h"
#include "ostra/formats/core/unpack_whole.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> packed(data, size);
    ostra::unpackWhole(packed, ostra::Ostra_LzssUnpack);
    std::array<std::uint8_t, 61> shortDestination{};
    ostra::Ostra_LzssUnpack(packed, shortDestination);
    static const fuzz::ScratchFile file("ostra_lzss");
    fuzz::QuietSink sink;
    try {
        ostra::Ostra_LzssUnpackFile(file.write(packed), 0, 0, sink);
    } catch (const ostra::OstraError&) {
    }
    return 0;
}
