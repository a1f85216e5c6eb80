// PCX files.
#include <cstdint>
#include <span>

#include "fuzz/quiet_sink.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/pcx.h"

// A new bitmap is made for each input, so nothing left by one file can affect how the next one
// loads.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> file(data, size);
    fuzz::QuietSink sink;
    try {
        ostra::TPCXBitmap pcx;
        pcx.LoadFromStream(file, sink);
    } catch (const ostra::OstraError&) {
    }
    return 0;
}
