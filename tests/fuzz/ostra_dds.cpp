// DDS files as the image window opens them.
#include <cstdint>
#include <span>

#include "fuzz/quiet_sink.h"
#include "ostra/formats/core/dds.h"
#include "ostra/formats/core/errors.h"

// Loads the input straight from memory; an OstraError counts as a normal refusal, while any other
// exception escapes and ends the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> file(data, size);
    fuzz::QuietSink sink;
    try {
        ostra::TDDSData dds(sink);
        dds.LoadFromStream(file);
    } catch (const ostra::OstraError&) {
    }
    return 0;
}
