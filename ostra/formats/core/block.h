#pragma once
// A memory block returned by the file layer; the caller owns it and writes or
// streams it by its size.

#include <cstdint>
#include <vector>

namespace ostra {
using Block = std::vector<std::uint8_t>;
}
