// TIFF files.
#include <cstdint>
#include <span>

#include "fuzz/quiet_sink.h"
#include "ostra/formats/core/bitmap.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/tiff.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> file(data, size);
    fuzz::QuietSink sink;
    // The picture lives inside the try, so a refused file's partly filled bitmap is released
    // before the function returns 0 as usual.
    try {
        ostra::Bitmap picture;
        ostra::ReadTiffBytes(file, "fuzz.tif", picture, sink);
    } catch (const ostra::OstraError&) {
    }
    return 0;
}
