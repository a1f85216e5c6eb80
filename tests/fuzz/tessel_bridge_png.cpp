// PNG files through the PNG reader with the picture bridge on, so that Qt's decoder
// sees them before the own one.
#include <cstdint>
#include <span>

#include "fuzz/gui_application.h"
#include "fuzz/tessel_reader_call.h"
#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/imaging_environment.h"
#include "tessel/imaging/png_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ensureGuiApplication();
    const std::span<const std::uint8_t> file(data, size);
    const tessel::imaging::ImagingEnvironment::Override env({.bridgeAvailable = true});
    fuzz::callAsLoadSequence([&] {
        tessel::imaging::c32bppDIB surface;
        tessel::imaging::cPNGparser().LoadStream(file, surface, 0, file.size(), 0);
    });
    return 0;
}
