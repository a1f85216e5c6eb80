// GIF files.
#include <cstdint>
#include <span>

#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/gif.h"

// Decodes the input from memory and drops the result; only a failure other than OstraError stops
// the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> file(data, size);
    try {
        ostra::readGif(file);
    } catch (const ostra::OstraError&) {
    }
    return 0;
}
