// SHPI images: the directory walk, each entry's span and each entry's picture,
// then the same bytes as a file through the loader the shell opens them with.
#include <algorithm>
#include <cstdint>
#include <span>

#include "fuzz/quiet_sink.h"
#include "fuzz/scratch_file.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/shpi_data.h"
#include "ostra/formats/core/shpi_directory.h"

namespace {

// Enough entries to reach every directory path; a claimed count of thousands adds nothing.
constexpr std::uint32_t kEntriesTried = 32;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> image(data, size);
    fuzz::QuietSink sink;
    ostra::Ostra_FshToTree(image);
    const std::uint32_t count = std::min(ostra::Ostra_FshEntryCount(image), kEntriesTried);
    for (std::uint32_t index = 0; index < count; ++index) {
        ostra::Ostra_FshEntryName(image, static_cast<std::uint16_t>(index));
        std::int64_t offset = 0;
        std::int64_t span = 0;
        ostra::Ostra_FshSubInfo(image, static_cast<std::uint16_t>(index), offset, span, sink);
        try {
            ostra::TSHPIData entry(sink);
            entry.ReadEntry(image, static_cast<int>(index) + 1);
        } catch (const ostra::OstraError&) {
        }
    }
    static const fuzz::ScratchFile file("ostra_fsh");
    try {
        ostra::TSHPIData entry(sink);
        entry.LoadFromShpiFile(file.write(image), 0, 0, 1);
    } catch (const ostra::OstraError&) {
    }
    return 0;
}
