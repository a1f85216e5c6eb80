#pragma once
// One entry of an SHPI image being built from the entries of other SHPI files.

#include <cstdint>
#include <filesystem>
#include <string>

namespace ostra {

struct TShpiData {
    std::filesystem::path source;
    std::string name;          // the 4-byte directory name, as in the source
    std::int64_t offset = 0;   // of the entry in its source file
    std::int64_t size = 0;     // the entry's bytes, palette and levels included
};

}  // namespace ostra
