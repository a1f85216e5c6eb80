// JPEG files through the direct libjpeg decoder.
#include <cstdint>
#include <span>

#include "fuzz/gui_application.h"
#include "tessel/imaging/jpeg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ensureGuiApplication();
    tessel::imaging::decodeJpeg({data, size});
    return 0;
}
