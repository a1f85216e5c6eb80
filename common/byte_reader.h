#pragma once
// Bounds-checked reading of little- and big-endian fields from a byte span.
// Every reader of outside data goes through this; a read past the end throws
// the reader's chosen error type, which each codec turns into its own clean failure.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

namespace common {

struct ReadPastEnd : std::runtime_error {
    ReadPastEnd() : std::runtime_error("Read beyond end of data") {}
};

template <class Error = ReadPastEnd>
class BasicByteReader {
public:
    explicit BasicByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t size() const { return bytes_.size(); }
    std::size_t pos() const { return pos_; }
    std::size_t remaining() const { return bytes_.size() - pos_; }
    // Written as n <= size - pos so that a huge n cannot wrap around.
    bool canRead(std::size_t n) const { return n <= bytes_.size() - pos_; }

    void seek(std::size_t p)
    {
        if (p > bytes_.size()) throw Error();
        pos_ = p;
    }
    void skip(std::size_t n)
    {
        require(n);
        pos_ += n;
    }

    std::uint8_t u8() { require(1); return bytes_[pos_++]; }
    std::uint16_t u16le() { return static_cast<std::uint16_t>(le(2)); }
    std::uint32_t u24le() { return static_cast<std::uint32_t>(le(3)); }
    std::uint32_t u32le() { return static_cast<std::uint32_t>(le(4)); }
    std::uint16_t u16be() { return static_cast<std::uint16_t>(be(2)); }
    std::uint32_t u24be() { return static_cast<std::uint32_t>(be(3)); }
    std::uint32_t u32be() { return static_cast<std::uint32_t>(be(4)); }

    // A view of the next n bytes; the reader moves past them.
    std::span<const std::uint8_t> bytes(std::size_t n)
    {
        require(n);
        auto view = bytes_.subspan(pos_, n);
        pos_ += n;
        return view;
    }

    // Reads at an absolute position without moving.
    std::uint8_t peekU8(std::size_t at) const
    {
        if (at >= bytes_.size()) throw Error();
        return bytes_[at];
    }

private:
    void require(std::size_t n) const
    {
        if (!canRead(n)) throw Error();
    }
    std::uint64_t le(int n)
    {
        require(static_cast<std::size_t>(n));
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i) v |= std::uint64_t(bytes_[pos_ + i]) << (8 * i);
        pos_ += static_cast<std::size_t>(n);
        return v;
    }
    std::uint64_t be(int n)
    {
        require(static_cast<std::size_t>(n));
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i) v = (v << 8) | bytes_[pos_ + i];
        pos_ += static_cast<std::size_t>(n);
        return v;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

using ByteReader = BasicByteReader<>;

}  // namespace common
