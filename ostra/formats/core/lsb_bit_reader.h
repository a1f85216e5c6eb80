#pragma once
// Reads a byte span as a bit stream, least significant bit first (the order of
// GIF's LZW codes). Bits past the end read as zero; exhausted() tells when more
// were taken than the span holds.

#include <cstddef>
#include <cstdint>
#include <span>

namespace ostra {

class LsbBitReader {
public:
    explicit LsbBitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // n of 1..24 bits.
    std::uint32_t read(unsigned n)
    {
        std::uint32_t value = 0;
        for (unsigned i = 0; i < n; ++i, ++pos_) {
            const std::size_t byte = pos_ >> 3;
            const std::uint32_t bit = byte < bytes_.size() ? (bytes_[byte] >> (pos_ & 7)) & 1u : 0u;
            value |= bit << i;
        }
        return value;
    }
    bool exhausted() const { return pos_ > bytes_.size() * 8; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

}  // namespace ostra
