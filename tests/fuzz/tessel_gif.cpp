// GIF files through the own LZW reader.
#include <cstdint>
#include <span>

#include "fuzz/gui_application.h"
#include "fuzz/tessel_reader_call.h"
#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/gif_parser.h"

// Runs each input through the GIF reader into a fresh surface; the GUI application is set up
// first, and a std::exception from the reader just ends that load.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ensureGuiApplication();
    const std::span<const std::uint8_t> file(data, size);
    fuzz::callAsLoadSequence([&] {
        tessel::imaging::c32bppDIB surface;
        tessel::imaging::cGIFparser::LoadStream(file, surface, 0, file.size());
    });
    return 0;
}
