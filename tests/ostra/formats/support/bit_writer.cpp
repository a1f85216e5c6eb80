/*
 * Collects single bits in order and packs them into bytes on request.
 */
#include "bit_writer.h"

namespace hufftest {

void BitWriter::bits(std::uint32_t value, unsigned count)
{
    for (unsigned i = count; i-- > 0;) bits_.push_back(((value >> i) & 1u) != 0);
}

void BitWriter::number(std::uint32_t x)
{
    // For x = 5, k becomes 1 because 4 <= 5 < 12, and the bits are 0, 1, 001.
    unsigned k = 0;
    while (x >= (std::uint32_t(1) << (k + 3)) - 4) ++k;
    bits(0, k);
    bits(1, 1);
    bits(x - ((std::uint32_t(1) << (k + 2)) - 4), k + 2);
}

Bytes BitWriter::bytes() const
{
    Bytes out((bits_.size() + 7) / 8, 0);
    for (std::size_t i = 0; i < bits_.size(); ++i)
        if (bits_[i]) out[i / 8] |= static_cast<std::uint8_t>(0x80u >> (i % 8));
    return out;
}

}  // namespace hufftest
