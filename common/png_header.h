#pragma once
// What a PNG header may promise, shared by both programs' PNG readers: the
// standard's (colour type, bit depth) pairs and methods, and how much image data
// the compressed bytes present can give at most.

#include <cstdint>

namespace common::png {

// The standard's colour type/bit depth pairs (grey 0, RGB 2, palette 3, grey with
// alpha 4, RGBA 6); every other pair, and every other colour type, is refused.
constexpr bool isStandardPair(int colorType, int depth)
{
    switch (colorType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6: return depth == 8 || depth == 16;
    default: return false;
    }
}

// Compression and filter method 0, interlace 0 (none) or 1 (Adam7): the only ones defined.
constexpr bool definedMethods(int compression, int filter, int interlace)
{
    return compression == 0 && filter == 0 && (interlace == 0 || interlace == 1);
}

// Deflate turns one input byte into at most 1032 output bytes (a 258-byte match
// coded in two bits, four times).
constexpr std::int64_t kMaxDeflateRatio = 1032;

// True when `compressedBytes` cannot inflate to `expectedBytes` even at deflate's
// best ratio: the header promises more than the data present can hold.
constexpr bool beyondDeflateRatio(std::int64_t expectedBytes, std::int64_t compressedBytes)
{
    return expectedBytes / kMaxDeflateRatio > compressedBytes;
}

}  // namespace common::png
