// PNG files, read plain and with alpha kept and blended.
#include <cstdint>
#include <span>

#include "fuzz/quiet_sink.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/png.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> file(data, size);
    fuzz::QuietSink sink;
    // Both flags are set before the load and on a new image each pass. The try sits inside the
    // loop, so a file refused in the plain pass still gets the alpha pass.
    for (const bool withAlpha : {false, true}) {
        try {
            ostra::TPngImage png;
            png.ShowAlpha = withAlpha;
            png.Convert32Bmp = withAlpha;
            png.LoadFromPngStream(file, sink);
        } catch (const ostra::OstraError&) {
        }
    }
    return 0;
}
