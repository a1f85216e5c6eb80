#pragma once
// What the PNG reader and writer share: the signature and the texts of zlib's codes.

#include <zlib.h>

#include <array>
#include <cstdint>
#include <string>

namespace ostra {

inline constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// The message of a failed compress2 or uncompress; a damaged stream (Z_DATA_ERROR)
// has none.
inline std::string deflateErrorText(int zlibCode)
{
    switch (zlibCode) {
    case Z_BUF_ERROR: return "Output Buffer too small";
    case Z_MEM_ERROR: return "Not enough memory to compress data";
    case Z_STREAM_ERROR: return "Compression Level property is invalid";
    default: return {};
    }
}

}  // namespace ostra
