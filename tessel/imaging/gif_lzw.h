#pragma once
// The GIF variant of LZW: variable code widths up to 12 bits, clear and end codes,
// codes packed least significant bit first. Private to the GIF codec.

#include <cstdint>
#include <span>
#include <vector>

namespace tessel::imaging::giflzw {

// Decodes exactly indices.size() indices from the joined data sub-blocks. False on a
// code beyond the next free one or data ending before every index is known; codes
// after the last index are not read.
bool decode(std::span<const std::uint8_t> data, int minCodeSize, std::span<std::uint8_t> indices);

// Encodes the indices as data sub-blocks of at most 254 bytes, appended to out (without
// the code size byte and the terminating empty sub-block).
void encode(std::span<const std::uint8_t> indices, int codeSize, std::vector<std::uint8_t>& out);

}  // namespace tessel::imaging::giflzw
