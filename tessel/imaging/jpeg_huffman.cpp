/*
 * Turns symbol counts into a Huffman table and such a table into codes. BuildOptimalTable merges
 * the counts into a tree, limits the code lengths and lists the symbols by length; BuildCodeTable
 * then numbers the symbols in that order, throwing where the table cannot be coded.
 */
#include "tessel/imaging/jpeg_huffman.h"

#include <algorithm>
#include <climits>

namespace tessel::imaging {

HuffmanSpec BuildOptimalTable(const std::array<std::int64_t, 256>& counts)
{
    constexpr int kSymbols = 257;  // 256 is the pseudo-symbol that reserves the all-ones code
    std::array<std::int64_t, kSymbols> freq{};
    std::array<int, kSymbols> codeSize{};
    std::array<int, kSymbols> others;
    others.fill(-1);
    for (int i = 0; i < 256; ++i) freq[std::size_t(i)] = counts[std::size_t(i)];
    // With the smallest possible count and the highest index it wins the first search, so it ends
    // up among the longest codes.
    freq[256] = 1;

    for (;;) {
        // The two smallest non-zero counts; among equal ones the higher symbol.
        int c1 = -1, c2 = -1;
        std::int64_t v = INT64_MAX;
        for (int i = 0; i < kSymbols; ++i)
            if (freq[std::size_t(i)] && freq[std::size_t(i)] <= v) {
                v = freq[std::size_t(i)];
                c1 = i;
            }
        v = INT64_MAX;
        for (int i = 0; i < kSymbols; ++i)
            if (freq[std::size_t(i)] && freq[std::size_t(i)] <= v && i != c1) {
                v = freq[std::size_t(i)];
                c2 = i;
            }
        // One tree is left. Without counts that is the pseudo-symbol alone, and the table stays
        // empty, which BuildCodeTable refuses.
        if (c2 < 0) break;
        // c1 now carries the weight of both trees and c2 drops out of the search. The others chain
        // links the symbols of a tree, each of which gets one bit longer.
        freq[std::size_t(c1)] += freq[std::size_t(c2)];
        freq[std::size_t(c2)] = 0;
        ++codeSize[std::size_t(c1)];
        while (others[std::size_t(c1)] >= 0) {
            c1 = others[std::size_t(c1)];
            ++codeSize[std::size_t(c1)];
        }
        others[std::size_t(c1)] = c2;
        ++codeSize[std::size_t(c2)];
        while (others[std::size_t(c2)] >= 0) {
            c2 = others[std::size_t(c2)];
            ++codeSize[std::size_t(c2)];
        }
    }

    std::array<int, 33> bits{};
    for (int i = 0; i < kSymbols; ++i)
        if (codeSize[std::size_t(i)]) ++bits[std::size_t(std::min(codeSize[std::size_t(i)], 32))];
    // Lengths above 16: move pairs up the tree (Figure K.3).
    for (int i = 32; i > 16; --i)
        while (bits[std::size_t(i)] > 0) {
            int j = i - 2;
            while (bits[std::size_t(j)] == 0) --j;
            // One of the two codes takes over their common prefix of i - 1 bits; the other joins a
            // code of length j, which becomes the prefix of two codes of j + 1. The number of
            // codes stays the same.
            bits[std::size_t(i)] -= 2;
            ++bits[std::size_t(i - 1)];
            bits[std::size_t(j + 1)] += 2;
            --bits[std::size_t(j)];
        }
    int longest = 16;
    while (longest > 0 && bits[std::size_t(longest)] == 0) --longest;
    if (longest > 0) --bits[std::size_t(longest)];  // the pseudo-symbol's code

    HuffmanSpec spec;
    for (int i = 1; i <= 16; ++i) spec.counts[std::size_t(i - 1)] = static_cast<std::uint8_t>(bits[std::size_t(i)]);
    // Sorting uses the lengths before the limit, so frequent symbols still come first and take the
    // shorter codes.
    for (int length = 1; length <= 32; ++length)
        for (int s = 0; s < 256; ++s)
            if (codeSize[std::size_t(s)] == length) spec.symbols.push_back(static_cast<std::uint8_t>(s));
    return spec;
}

HuffmanCodes BuildCodeTable(const HuffmanSpec& spec, int maxSymbol)
{
    const JpegWriterError bad("Bad Huffman Table");
    std::size_t total = 0;
    for (std::uint8_t n : spec.counts) total += n;
    // The loop below indexes the symbols by k without a bound of its own, so the sums must agree.
    if (total == 0 || total > 256 || total != spec.symbols.size()) throw bad;
    HuffmanCodes codes;
    std::array<bool, 256> seen{};
    unsigned code = 0;
    std::size_t k = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int n = 0; n < spec.counts[std::size_t(length - 1)]; ++n, ++k) {
            const int symbol = spec.symbols[k];
            if (symbol > maxSymbol || seen[std::size_t(symbol)]) throw bad;
            seen[std::size_t(symbol)] = true;
            codes.code[std::size_t(symbol)] = static_cast<std::uint16_t>(code);
            codes.length[std::size_t(symbol)] = static_cast<std::uint8_t>(length);
            ++code;
        }
        // The codes of this length must fit in it, the all-ones code left free.
        if (code >= (1u << length)) throw bad;
        // Two codes of length 2 and one of length 3 come out as 00, 01 and 100: after 01 the next
        // code is 2, doubled to 4.
        code <<= 1;
    }
    return codes;
}

}  // namespace tessel::imaging
