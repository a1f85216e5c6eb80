#pragma once
// Writes a bit stream into bytes, least significant bit first (the order of
// GIF's LZW codes); the counterpart of LsbBitReader.

#include <cstdint>
#include <vector>

namespace ostra {

class LsbBitWriter {
public:
    // n of 1..24 bits of value.
    void write(std::uint32_t value, unsigned n)
    {
        pending_ |= std::uint64_t(value & ((1u << n) - 1)) << count_;
        count_ += n;
        while (count_ >= 8) {
            bytes_.push_back(static_cast<std::uint8_t>(pending_));
            pending_ >>= 8;
            count_ -= 8;
        }
    }
    // The bytes written, the last one zero-filled above its bits.
    std::vector<std::uint8_t> finish()
    {
        if (count_ > 0) bytes_.push_back(static_cast<std::uint8_t>(pending_));
        pending_ = 0;
        count_ = 0;
        return std::move(bytes_);
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint64_t pending_ = 0;
    unsigned count_ = 0;
};

}  // namespace ostra
