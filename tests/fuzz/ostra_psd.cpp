// Photoshop files: the header probe and the whole load.
#include <cstdint>
#include <span>

#include "fuzz/quiet_sink.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/psd.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> file(data, size);
    fuzz::QuietSink sink;
    try {
        ostra::TPSDGraphic psd;
        psd.ReadProperties(file);
    } catch (const ostra::OstraError&) {
    }
    // The load has its own try and its own object, so it runs even when the header probe threw,
    // and sees nothing that the probe stored.
    try {
        ostra::TPSDGraphic psd;
        psd.LoadIfValid(file, sink);
    } catch (const ostra::OstraError&) {
    }
    return 0;
}
