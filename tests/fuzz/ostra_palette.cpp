// JASC-PAL and RIFF PAL files: the kind probe and both readers, whatever the
// kind, so each reader also meets the other's files.
#include <array>
#include <cstdint>
#include <span>

#include "fuzz/quiet_sink.h"
#include "fuzz/scratch_file.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/palettizer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::ScratchFile scratch("ostra_palette");
    const auto& path = scratch.write({data, size});
    fuzz::QuietSink sink;
    ostra::TPalettizer palettizer(sink);
    std::array<ostra::ColorEntry, 256> entries{};
    try {
        palettizer.PaletteFileKind(path);
    } catch (const ostra::OstraError&) {
    }
    try {
        palettizer.ReadJascPalette(path, entries);
    } catch (const ostra::OstraError&) {
    }
    try {
        palettizer.ReadRiffPalette(path, entries);
    } catch (const ostra::OstraError&) {
    }
    return 0;
}
