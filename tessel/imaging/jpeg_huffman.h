#pragma once
// Huffman tables of the JPEG writer: optimal code lengths from symbol counts (T.81
// Annex K.2 with the length limit of K.3) and the canonical codes of Annex C.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessel::imaging {

// An error of the JPEG writer, with the text the save reports.
struct JpegWriterError : std::runtime_error {
    explicit JpegWriterError(const std::string& text) : std::runtime_error(text) {}
};

// The contents of a DHT table: code counts per length 1..16 and the symbols in code order.
struct HuffmanSpec {
    std::array<std::uint8_t, 16> counts{};
    std::vector<std::uint8_t> symbols;
};

// Codes by symbol; length 0 means the symbol has no code.
struct HuffmanCodes {
    std::array<std::uint16_t, 256> code{};
    std::array<std::uint8_t, 256> length{};
};

// Lengths of at most 16 bits for the symbols of non-zero count; the all-ones code stays unused.
HuffmanSpec BuildOptimalTable(const std::array<std::int64_t, 256>& counts);
// Throws "Bad Huffman Table" for more than 256 symbols, a symbol above maxSymbol, a
// repeated symbol, codes of one length running out, or no symbol at all.
HuffmanCodes BuildCodeTable(const HuffmanSpec& spec, int maxSymbol);

}  // namespace tessel::imaging
