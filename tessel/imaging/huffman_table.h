#pragma once
// A canonical Huffman decode table for the own inflate: one lookup of the next
// longest-code-length bits (least significant first) gives symbol and length.

#include <array>
#include <cstdint>
#include <span>

namespace tessel::imaging {

class HuffmanTable {
public:
    static constexpr int kMaxCodeLength = 15;

    // False when the lengths do not form an exactly complete code (over-subscribed,
    // incomplete or empty).
    bool build(std::span<const std::uint8_t> codeLengths);

    int longestLength() const { return longest_; }

    // Entry for the next bits: symbol << 4 | code length.
    std::uint16_t lookup(std::uint64_t bits) const { return entries_[bits & mask_]; }

private:
    std::array<std::uint16_t, std::size_t(1) << kMaxCodeLength> entries_{};
    int longest_ = 0;
    std::uint64_t mask_ = 0;
};

}  // namespace tessel::imaging
