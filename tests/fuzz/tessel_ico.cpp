// ICO and CUR files: the directory alone, then the entry chosen for a small
// and for a large wanted size.
#include <cstdint>
#include <span>

#include "fuzz/gui_application.h"
#include "fuzz/tessel_reader_call.h"
#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/ico_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ensureGuiApplication();
    const std::span<const std::uint8_t> file(data, size);
    fuzz::callAsLoadSequence([&] { tessel::imaging::cICOparser().LoadStream(file, 0, 0, nullptr, 0, 0, 32, 0); });
    for (const int wanted : {16, 256}) {
        fuzz::callAsLoadSequence([&] {
            tessel::imaging::c32bppDIB surface;
            tessel::imaging::cICOparser().LoadStream(file, wanted, wanted, &surface, 0, 0, 32, 0);
        });
    }
    return 0;
}
