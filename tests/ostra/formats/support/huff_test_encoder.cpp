/*
 * Builds a HUFF stream in two stages. The constructor turns code lengths into canonical codes; the
 * data calls then append to one bit buffer in the order the decoder should produce the bytes.
 * finish() puts the header and code tables before that buffer and the end code after it, without
 * changing the encoder.
 */
#include "ostra/formats/support/huff_test_encoder.h"

#include <algorithm>
#include <cassert>
#include <numeric>
#include <stdexcept>

namespace hufftest {

HuffEncoder::HuffEncoder(const std::map<std::uint8_t, int>& lengths, std::uint8_t clue) : clue_(clue)
{
    // Powers of two add up exactly in a double, so comparing with 1.0 is reliable: lengths 1, 2, 2
    // give 0.5 + 0.25 + 0.25.
    double kraft = 0;
    for (const auto& [symbol, length] : lengths) kraft += 1.0 / double(std::uint32_t(1) << length);
    if (kraft != 1.0 || !lengths.count(clue)) throw std::invalid_argument("not a complete code with the clue");

    for (const auto& [symbol, length] : lengths) {
        list_.push_back(symbol);
        codes_[symbol].length = length;
    }
    // The map lists symbols in ascending order, and the stable sort keeps that order among equal
    // lengths.
    std::stable_sort(list_.begin(), list_.end(), [&](auto a, auto b) { return codes_[a].length < codes_[b].length; });
    std::uint32_t next = 0;
    int previousLength = 0;
    for (const std::uint8_t symbol : list_) {
        const int length = codes_[symbol].length;
        // Lengths 1, 2, 2 get the codes 0, 10, 11: after 0 the counter is 1, and the shift makes
        // it 2.
        next <<= (length - previousLength);
        previousLength = length;
        codes_[symbol].value = next++;
    }
}

void HuffEncoder::code(std::uint8_t symbol)
{
    assert(codes_[symbol].length != 0);
    body_.bits(codes_[symbol].value, static_cast<unsigned>(codes_[symbol].length));
}

void HuffEncoder::byte(std::uint8_t value)
{
    assert(value != clue_);
    code(value);
}

void HuffEncoder::repeat(std::uint32_t times)
{
    code(clue_);
    body_.number(times);
}

void HuffEncoder::literal(std::uint8_t value)
{
    code(clue_);
    body_.number(0);
    body_.bits(0, 1);
    body_.bits(value, 8);
}

void HuffEncoder::data(const Bytes& values)
{
    for (std::size_t i = 0; i < values.size();) {
        std::size_t run = 1;
        while (i + run < values.size() && values[i + run] == values[i]) ++run;
        const std::uint8_t v = values[i];
        if (v == clue_ || codes_[v].length == 0)
            literal(v);
        else
            byte(v);
        // The first byte is already written, so five equal bytes become one symbol and a repeat of
        // 4. A pair is written as two symbols.
        if (run >= 3) {
            repeat(static_cast<std::uint32_t>(run - 1));
            i += run;
        } else {
            ++i;
        }
    }
}

Bytes HuffEncoder::finish(std::uint8_t type, std::uint32_t declaredSize) const
{
    BitWriter head;
    head.bits(declaredSize, 24);
    head.bits(clue_, 8);
    // Indexed by length, so codes may have at most 16 bits.
    std::array<std::uint32_t, 17> perLength{};
    for (const std::uint8_t symbol : list_) ++perLength[static_cast<std::size_t>(codes_[symbol].length)];
    const int maxLength = codes_[list_.back()].length;
    for (int length = 1; length <= maxLength; ++length) head.number(perLength[static_cast<std::size_t>(length)]);
    // d = the values not yet listed strictly between the previous symbol and this one.
    std::vector<bool> listed(256, false);
    // Starting from 255 makes the first search begin at 0. For the list 5, 3 the distances are 5
    // and then 253: 6 to 255 and 0 to 2, wrapping past 255.
    unsigned previous = 255;
    for (const std::uint8_t symbol : list_) {
        std::uint32_t d = 0;
        for (unsigned v = (previous + 1) & 0xFF; v != symbol; v = (v + 1) & 0xFF)
            if (!listed[v]) ++d;
        head.number(d);
        listed[symbol] = true;
        previous = symbol;
    }
    head.append(body_);
    // The end code starts like a literal, clue and number 0, but its next bit is 1 instead of 0.
    head.bits(codes_[clue_].value, static_cast<unsigned>(codes_[clue_].length));
    head.number(0);
    head.bits(1, 1);

    Bytes out = {type, 0xFB};
    if (type & 1) out.insert(out.end(), {0x11, 0x22, 0x33});
    const Bytes body = head.bytes();
    out.insert(out.end(), body.begin(), body.end());
    out.insert(out.end(), {0, 0});
    return out;
}

std::map<std::uint8_t, int> randomCompleteCode(std::mt19937& rng, int symbols)
{
    std::vector<int> leaves = {1, 1};
    while (static_cast<int>(leaves.size()) < symbols) {
        const std::size_t at = std::uniform_int_distribution<std::size_t>(0, leaves.size() - 1)(rng);
        // Splitting a leaf replaces one code by two that are a bit longer, which keeps the code
        // complete: 1, 1 becomes 2, 1, 2. Leaves at 16 bits are passed over and another is drawn.
        if (leaves[at] >= 16) continue;
        const int depth = ++leaves[at];
        leaves.push_back(depth);
    }
    std::vector<int> values(256);
    std::iota(values.begin(), values.end(), 0);
    // Shuffling all 256 values gives the leaves distinct random symbols.
    std::shuffle(values.begin(), values.end(), rng);
    std::map<std::uint8_t, int> code;
    for (std::size_t i = 0; i < leaves.size(); ++i) code[static_cast<std::uint8_t>(values[i])] = leaves[i];
    return code;
}

}  // namespace hufftest
