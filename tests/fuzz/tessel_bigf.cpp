// The BIGF archive's directory as tessel reads it from a file and scans it for
// the scene file's entry.
#include <cstdint>

#include <QString>

#include "fuzz/scratch_file.h"
#include "tessel/slots/bigf_directory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::ScratchFile archive("tessel_bigf");
    const auto directory = tessel::readBigfDirectory(QString::fromStdString(archive.write({data, size}).string()));
    if (directory) tessel::scanBigfDirectory(*directory, tessel::bigfEntryCount(*directory));
    return 0;
}
