// TGA files, read plain and blended over the checkerboard.
#include <cstdint>
#include <span>

#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/tga.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> file(data, size);
    // Each pass starts from a new image with the flag set before loading; a refusal in the first
    // pass doesn't skip the second.
    for (const bool transparent : {false, true}) {
        try {
            ostra::TTGAImage tga;
            tga.Transparent = transparent;
            tga.LoadFromStream(file);
        } catch (const ostra::OstraError&) {
        }
    }
    return 0;
}
