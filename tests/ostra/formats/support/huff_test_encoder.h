#pragma once
// Test-side HUFF encoder: canonical codes from an explicit {symbol -> length} map,
// the number code, runs and literals through the clue, the end code and padding.
// Independent of the decoder, so decoding its streams checks the decoder.

#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "bit_writer.h"

namespace hufftest {

class HuffEncoder {
public:
    // The lengths must form a complete code (Kraft sum exactly 1); the clue must be in it.
    HuffEncoder(const std::map<std::uint8_t, int>& lengths, std::uint8_t clue);

    void byte(std::uint8_t value);   // a plain symbol (not the clue)
    void repeat(std::uint32_t times);  // clue + times (above 0)
    void literal(std::uint8_t value);  // clue + 0 + 0 + byte
    // The whole stream: header (type, FB and three more bytes when type bit 0 is
    // set), size, clue, code lengths, symbol list, data, end code and two pad bytes.
    Bytes finish(std::uint8_t type, std::uint32_t declaredSize) const;

    // Encodes plain data: runs of 3 or more as repeats, the clue's value as literal.
    void data(const Bytes& values);

private:
    void code(std::uint8_t symbol);

    struct Code {
        std::uint32_t value = 0;
        int length = 0;  // 0: not in the code
    };
    std::array<Code, 256> codes_{};
    std::uint8_t clue_;
    std::vector<std::uint8_t> list_;  // symbols in canonical order
    BitWriter body_;
};

// A random complete code over `symbols` distinct byte values (2..256), grown from
// lengths {1, 1} by splitting random leaves, no code longer than 16 bits.
std::map<std::uint8_t, int> randomCompleteCode(std::mt19937& rng, int symbols);

}  // namespace hufftest
