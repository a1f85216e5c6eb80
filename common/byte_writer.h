/*
 * Serves code that builds a binary file front to back: fields are pushed onto one vector, and a
 * size or offset not known yet is written as a placeholder, its position taken from size(), then
 * patched in place.
 */
#pragma once
// Appends little- and big-endian fields to a growing byte vector.

#include <cstdint>
#include <span>
#include <vector>

namespace common {

class ByteWriter {
public:
    std::vector<std::uint8_t>& bytes() { return bytes_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }

    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void u16le(std::uint16_t v) { le(v, 2); }
    void u24le(std::uint32_t v) { le(v, 3); }
    void u32le(std::uint32_t v) { le(v, 4); }
    void u16be(std::uint16_t v) { be(v, 2); }
    void u24be(std::uint32_t v) { be(v, 3); }
    void u32be(std::uint32_t v) { be(v, 4); }
    // `data` must not view this writer's own vector, as insert forbids a range from inside it.
    void append(std::span<const std::uint8_t> data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }
    void zeros(std::size_t n) { bytes_.insert(bytes_.end(), n, 0); }

    // Overwrites an already written field, e.g. a size known only at the end.
    void patchU32le(std::size_t at, std::uint32_t v)
    {
        // at() throws std::out_of_range past the end, so a patch never grows the vector.
        for (int i = 0; i < 4; ++i) bytes_.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
    }
    void patchU32be(std::size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i) bytes_.at(at + i) = static_cast<std::uint8_t>(v >> (8 * (3 - i)));
    }

private:
    void le(std::uint32_t v, int n)
    {
        for (int i = 0; i < n; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void be(std::uint32_t v, int n)
    {
        // Highest kept byte first; bits above n bytes are dropped, so u24be(0x01020304) appends 02
        // 03 04.
        for (int i = n - 1; i >= 0; --i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }

    std::vector<std::uint8_t> bytes_;
};

}  // namespace common
