/*
 * Turns a list of code lengths into a flat lookup table, checking the lengths before any member
 * changes, so a failed build leaves the previous table usable.
 */
#include "tessel/imaging/huffman_table.h"

namespace tessel::imaging {

bool HuffmanTable::build(std::span<const std::uint8_t> codeLengths)
{
    std::array<int, kMaxCodeLength + 1> count{};
    for (std::uint8_t length : codeLengths) {
        if (length > kMaxCodeLength) return false;
        ++count[length];
    }
    count[0] = 0;

    int longest = 0;
    int left = 1;  // codes still available at the current length
    for (int length = 1; length <= kMaxCodeLength; ++length) {
        left = left * 2 - count[length];
        if (left < 0) return false;
        if (count[length] != 0) longest = length;
    }
    if (longest == 0 || left != 0) return false;  // empty or incomplete

    // Each length's first code follows the last shorter one, shifted: lengths 1, 2, 2 give codes
    // 0, 10 and 11.
    std::array<std::uint32_t, kMaxCodeLength + 2> nextCode{};
    std::uint32_t code = 0;
    for (int length = 1; length <= kMaxCodeLength; ++length) {
        code = (code + static_cast<std::uint32_t>(count[length - 1])) << 1;
        nextCode[length] = code;
    }

    longest_ = longest;
    mask_ = (std::uint64_t(1) << longest) - 1;
    const std::uint32_t tableSize = std::uint32_t(1) << longest;
    for (std::size_t symbol = 0; symbol < codeLengths.size(); ++symbol) {
        const int length = codeLengths[symbol];
        if (length == 0) continue;
        const std::uint32_t canonical = nextCode[length]++;
        std::uint32_t reversed = 0;
        // The stream delivers a code's first bit lowest, so 110 is stored as 011.
        for (int bit = 0; bit < length; ++bit) reversed |= ((canonical >> bit) & 1u) << (length - 1 - bit);
        const auto entry = static_cast<std::uint16_t>(symbol << 4 | static_cast<std::size_t>(length));
        // Bits above the code belong to what follows, so with longest 3 the one-bit code 0 fills
        // slots 0, 2, 4 and 6.
        for (std::uint32_t i = reversed; i < tableSize; i += std::uint32_t(1) << length) entries_[i] = entry;
    }
    return true;
}

}  // namespace tessel::imaging
