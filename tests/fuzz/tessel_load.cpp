// Any file through the whole load sequence, with and without the picture bridge.
#include <cstdint>
#include <span>

#include "fuzz/gui_application.h"
#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/imaging_environment.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ensureGuiApplication();
    const std::span<const std::uint8_t> file(data, size);
    for (const bool bridge : {true, false}) {
        const tessel::imaging::ImagingEnvironment::Override env({.bridgeAvailable = bridge});
        tessel::imaging::c32bppDIB surface;
        surface.LoadPicture_Stream(file, 0, 0, 0, 0, false, 32);
    }
    return 0;
}
