#pragma once
// Reads a byte span as a stream of bits, least significant bit of each byte first
// (deflate, GIF LZW). Reading past the end is reported, never performed.

#include <cstdint>
#include <cstring>
#include <span>

namespace tessel::imaging {

class LsbBitReader {
public:
    explicit LsbBitReader(std::span<const std::uint8_t> input, std::size_t start = 0)
        : input_(input), next_(start <= input.size() ? start : input.size())
    {
    }

    // Tops the buffer up to at least 56 bits while the input lasts.
    void refill()
    {
        if (input_.size() - next_ >= 8) {
            std::uint64_t word;
            std::memcpy(&word, input_.data() + next_, 8);  // little-endian host
            buffer_ |= word << count_;
            next_ += static_cast<std::size_t>((63 - count_) >> 3);
            count_ |= 56;
            return;
        }
        while (count_ <= 56 && next_ < input_.size()) {
            buffer_ |= std::uint64_t(input_[next_++]) << count_;
            count_ += 8;
        }
    }

    int bitCount() const { return count_; }

    // The buffered bits, lowest first; bits beyond bitCount() are 0 or the following input bits.
    std::uint64_t peek() const { return buffer_; }

    // Caller guarantees n <= bitCount().
    void drop(int n)
    {
        buffer_ >>= n;
        count_ -= n;
    }

    // Takes n (0..32) bits; false when the input has run out.
    bool take(int n, std::uint32_t& value)
    {
        if (count_ < n) {
            refill();
            if (count_ < n) return false;
        }
        value = static_cast<std::uint32_t>(buffer_ & ((std::uint64_t(1) << n) - 1));
        drop(n);
        return true;
    }

    // Drops the rest of a started byte and gives the whole bytes still buffered back
    // to the input; answers the position of the next unread byte.
    std::size_t byteAlign()
    {
        next_ -= static_cast<std::size_t>(count_ >> 3);
        buffer_ = 0;
        count_ = 0;
        return next_;
    }

    // Continues reading bits at a byte position (after the caller read bytes itself).
    void restartAt(std::size_t position)
    {
        next_ = position <= input_.size() ? position : input_.size();
        buffer_ = 0;
        count_ = 0;
    }

private:
    std::span<const std::uint8_t> input_;
    std::size_t next_;
    std::uint64_t buffer_ = 0;
    int count_ = 0;
};

}  // namespace tessel::imaging
