#pragma once
// Most-significant-bit-first writer for hand-made HUFF streams, with the
// format's number code.

#include <cstdint>
#include <vector>

namespace hufftest {

using Bytes = std::vector<std::uint8_t>;

class BitWriter {
public:
    void bits(std::uint32_t value, unsigned count);
    // k zeros, a one, then k + 2 bits: k is the smallest with x < 2^(k+3) - 4.
    void number(std::uint32_t x);
    // Pads to a whole byte with zeros.
    Bytes bytes() const;
    void append(const BitWriter& other) { bits_.insert(bits_.end(), other.bits_.begin(), other.bits_.end()); }

private:
    std::vector<bool> bits_;
};

}  // namespace hufftest
