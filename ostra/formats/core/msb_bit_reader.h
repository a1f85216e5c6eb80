#pragma once
// Reads a byte span as a bit stream, most significant bit first, for the HUFF
// decoder. Bits past the end read as zero; exhausted() tells when more were taken.

#include <cstdint>
#include <optional>
#include <span>

namespace ostra {

class MsbBitReader {
public:
    // A number code with more leading zeros than this is broken.
    static constexpr unsigned kMaxLeadingZeros = 24;

    explicit MsbBitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // n of 1..32 bits without moving.
    std::uint32_t peek(unsigned n) const
    {
        const std::size_t first = pos_ >> 3;
        std::uint64_t window = 0;
        for (std::size_t i = 0; i < 5; ++i)
            window = (window << 8) | (first + i < bytes_.size() ? bytes_[first + i] : 0u);
        window <<= (pos_ & 7);
        return static_cast<std::uint32_t>((window >> (40 - n)) & ((std::uint64_t(1) << n) - 1));
    }
    void skip(unsigned n) { pos_ += n; }
    std::uint32_t read(unsigned n)
    {
        const std::uint32_t v = peek(n);
        pos_ += n;
        return v;
    }
    bool exhausted() const { return pos_ > bytes_.size() * 8; }

    // k zeros, a one, then k + 2 bits v: the number v + 2^(k+2) - 4.
    std::optional<std::uint32_t> number()
    {
        unsigned zeros = 0;
        while (read(1) == 0) {
            if (++zeros > kMaxLeadingZeros) return std::nullopt;
        }
        const std::uint32_t v = read(zeros + 2);
        return v + (std::uint32_t(1) << (zeros + 2)) - 4;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

}  // namespace ostra
