// Icon files: the first few images of the directory.
#include <cstdint>
#include <span>

#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/ico.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> file(data, size);
    // The first images reach every path; later ones only repeat them.
    for (int image = 0; image < 3; ++image) {
        try {
            ostra::TWinIcon icon;
            icon.IconNo = image;
            icon.LoadFromIconBytes(file);
        } catch (const ostra::OstraError&) {
        }
    }
    return 0;
}
