#pragma once
// A plain, position-by-position LZSS packer written straight from the format's
// packing rules, for checking the library's fast packer byte for byte.

#include <cstdint>
#include <vector>

namespace lzsstest {

std::vector<std::uint8_t> referencePack(const std::vector<std::uint8_t>& in);

}  // namespace lzsstest
