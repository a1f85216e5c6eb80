/*
 * Decodes a zlib stream into a caller's buffer, one block after another until a block marked
 * final. Stored blocks are copied bytewise, while fixed and dynamic blocks prepare a pair of
 * Huffman tables and then share one symbol loop. The bit reader and the output position carry over
 * between blocks, so a copy may reach into what earlier blocks wrote. Block decoding reports a
 * status, and the first that is not Ok ends the run along with the count of bytes written so far.
 */
#include "tessel/imaging/inflate.h"

#include "tessel/imaging/huffman_table.h"
#include "tessel/imaging/lsb_bit_reader.h"

#include <array>
#include <cstring>
#include <memory>

namespace tessel::imaging {

namespace {

// Indexed by symbol minus 257, base plus extra bits: symbol 266 has base 13 and one extra bit,
// giving 13 or 14.
constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Symbols 30 and 31 are undefined in RFC 1951 but accepted here.
constexpr std::array<std::uint32_t, 32> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,   193,
    257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577, 32769, 49153};
// Distance symbol 10 has base 33 and 4 extra bits, covering 33 to 48.
constexpr std::array<std::uint8_t, 32> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2,  2,  3,  3,  4,  4,  5,  5,  6,  6,
                                                         7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14};
// The order in which a dynamic block sends its code length lengths; those at the end are the
// likeliest to be left out and stay 0.
constexpr std::array<std::uint8_t, 19> kCodeLengthOrder = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

constexpr int kEndOfBlock = 256;
constexpr int kLastLengthSymbol = 285;

class Inflater {
public:
    Inflater(std::span<const std::uint8_t> stream, std::span<std::uint8_t> out) : bits_(stream, 2), in_(stream), out_(out) {}

    InflateResult run()
    {
        if (in_.size() < 2) return {InflateStatus::TruncatedInput, 0};
        for (;;) {
            std::uint32_t final = 0;
            std::uint32_t type = 0;
            if (!bits_.take(1, final) || !bits_.take(2, type)) return fail(InflateStatus::TruncatedInput);
            InflateStatus status = InflateStatus::InvalidBlockType;
            switch (type) {
            case 0: status = storedBlock(); break;
            case 1: status = fixedBlock(); break;
            case 2: status = dynamicBlock(); break;
            default: break;
            }
            if (status != InflateStatus::Ok) return fail(status);
            // The final flag is acted on only after its block is decoded, as the last block
            // carries data too.
            if (final != 0) return {InflateStatus::Ok, pos_};
        }
    }

private:
    InflateResult fail(InflateStatus status) const { return {status, pos_}; }

    InflateStatus storedBlock()
    {
        // Stored data is addressed by byte position in the input, so the bit reader has to be told
        // with restartAt where reading resumes.
        std::size_t at = bits_.byteAlign();
        if (in_.size() - at < 4) return InflateStatus::TruncatedInput;
        const std::size_t length = in_[at] | std::size_t(in_[at + 1]) << 8;
        const std::size_t complement = in_[at + 2] | std::size_t(in_[at + 3]) << 8;
        at += 4;
        if ((length ^ 0xFFFFu) != complement) return InflateStatus::StoredLengthMismatch;
        if (in_.size() - at < length) return InflateStatus::TruncatedInput;
        if (out_.size() - pos_ < length) return InflateStatus::OutputFull;
        if (length != 0) std::memcpy(out_.data() + pos_, in_.data() + at, length);
        pos_ += length;
        bits_.restartAt(at + length);
        return InflateStatus::Ok;
    }

    InflateStatus fixedBlock()
    {
        // The lengths are constant, so the tables are built at the first fixed block and reused.
        // All 288 literal symbols get a length, although 286 and 287 are refused later, because
        // build accepts only a complete code.
        if (!fixedBuilt_) {
            std::array<std::uint8_t, 288> literalLengths{};
            std::fill(literalLengths.begin(), literalLengths.begin() + 144, 8);
            std::fill(literalLengths.begin() + 144, literalLengths.begin() + 256, 9);
            std::fill(literalLengths.begin() + 256, literalLengths.begin() + 280, 7);
            std::fill(literalLengths.begin() + 280, literalLengths.end(), 8);
            std::array<std::uint8_t, 32> distanceLengths{};
            distanceLengths.fill(5);
            tables_->fixedLiterals.build(literalLengths);
            tables_->fixedDistances.build(distanceLengths);
            fixedBuilt_ = true;
        }
        return codes(tables_->fixedLiterals, tables_->fixedDistances);
    }

    InflateStatus dynamicBlock()
    {
        std::uint32_t hlit = 0, hdist = 0, hclen = 0;
        if (!bits_.take(5, hlit) || !bits_.take(5, hdist) || !bits_.take(4, hclen)) return InflateStatus::TruncatedInput;
        std::array<std::uint8_t, 19> codeLengthLengths{};
        for (std::uint32_t i = 0; i < hclen + 4; ++i) {
            std::uint32_t length = 0;
            if (!bits_.take(3, length)) return InflateStatus::TruncatedInput;
            codeLengthLengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(length);
        }
        HuffmanTable& codeLengthCode = tables_->dynamicLiterals;  // free until the literal code is built
        if (!codeLengthCode.build(codeLengthLengths)) return InflateStatus::InvalidCode;

        const std::size_t literalCount = hlit + 257;
        // At most 288 + 32 = 320, the size of the array below. Both sets are decoded as one run,
        // so a repeat may cross from literal into distance lengths.
        const std::size_t total = literalCount + hdist + 1;
        std::array<std::uint8_t, 288 + 32> lengths{};
        std::size_t n = 0;
        while (n < total) {
            int symbol = 0;
            if (const auto status = decode(codeLengthCode, symbol); status != InflateStatus::Ok) return status;
            if (symbol < 16) {
                lengths[n++] = static_cast<std::uint8_t>(symbol);
                continue;
            }
            std::uint8_t value = 0;
            std::uint32_t repeat = 0;
            // Symbol 16 repeats the previous length 3 to 6 times, 17 writes 3 to 10 zeros and 18
            // writes 11 to 138.
            if (symbol == 16) {
                if (n == 0) return InflateStatus::InvalidCode;
                value = lengths[n - 1];
                if (!bits_.take(2, repeat)) return InflateStatus::TruncatedInput;
                repeat += 3;
            } else if (symbol == 17) {
                if (!bits_.take(3, repeat)) return InflateStatus::TruncatedInput;
                repeat += 3;
            } else {
                if (!bits_.take(7, repeat)) return InflateStatus::TruncatedInput;
                repeat += 11;
            }
            // Checked before filling, as a repeat of up to 138 could run past the announced total.
            if (repeat > total - n) return InflateStatus::InvalidCode;
            std::fill_n(lengths.begin() + static_cast<std::ptrdiff_t>(n), repeat, value);
            n += repeat;
        }
        if (!tables_->dynamicLiterals.build(std::span(lengths).first(literalCount)) ||
            !tables_->dynamicDistances.build(std::span(lengths).subspan(literalCount, hdist + 1)))
            return InflateStatus::InvalidCode;
        return codes(tables_->dynamicLiterals, tables_->dynamicDistances);
    }

    InflateStatus decode(const HuffmanTable& table, int& symbol)
    {
        // Near the end of the input a refill may leave fewer bits than the longest code. The
        // lookup still works for a short code: with 3 bits left, a 3-bit code is accepted and a
        // 4-bit one reports truncated input.
        if (bits_.bitCount() < table.longestLength()) bits_.refill();
        const std::uint16_t entry = table.lookup(bits_.peek());
        const int length = entry & 15;
        if (length > bits_.bitCount()) return InflateStatus::TruncatedInput;
        bits_.drop(length);
        symbol = entry >> 4;
        return InflateStatus::Ok;
    }

    InflateStatus codes(const HuffmanTable& literals, const HuffmanTable& distances)
    {
        std::uint8_t* const out = out_.data();
        const std::size_t outSize = out_.size();
        for (;;) {
            int symbol = 0;
            if (const auto status = decode(literals, symbol); status != InflateStatus::Ok) return status;
            if (symbol < kEndOfBlock) {
                if (pos_ == outSize) return InflateStatus::OutputFull;
                out[pos_++] = static_cast<std::uint8_t>(symbol);
                continue;
            }
            if (symbol == kEndOfBlock) return InflateStatus::Ok;
            if (symbol > kLastLengthSymbol) return InflateStatus::InvalidSymbol;

            const std::size_t lengthIndex = static_cast<std::size_t>(symbol - 257);
            std::uint32_t extra = 0;
            if (!bits_.take(kLengthExtra[lengthIndex], extra)) return InflateStatus::TruncatedInput;
            const std::size_t length = kLengthBase[lengthIndex] + extra;

            int distanceSymbol = 0;
            if (const auto status = decode(distances, distanceSymbol); status != InflateStatus::Ok) return status;
            const auto distanceIndex = static_cast<std::size_t>(distanceSymbol);
            if (!bits_.take(kDistanceExtra[distanceIndex], extra)) return InflateStatus::TruncatedInput;
            const std::size_t distance = kDistanceBase[distanceIndex] + extra;

            // Both checks come before the pointers are formed; a distance equal to pos_ reaches
            // exactly the first output byte.
            if (distance > pos_) return InflateStatus::DistanceTooFar;
            if (length > outSize - pos_) return InflateStatus::OutputFull;
            std::uint8_t* to = out + pos_;
            const std::uint8_t* from = to - distance;
            // memcpy needs separate ranges. A shorter distance must go forward byte by byte,
            // reading what it just wrote: after ab, distance 2 and length 5 append ababa.
            if (distance >= length) {
                std::memcpy(to, from, length);
            } else {
                for (std::size_t i = 0; i < length; ++i) to[i] = from[i];  // overlapping copies repeat bytes
            }
            pos_ += length;
        }
    }

    struct Tables {
        HuffmanTable fixedLiterals;
        HuffmanTable fixedDistances;
        HuffmanTable dynamicLiterals;
        HuffmanTable dynamicDistances;
    };

    LsbBitReader bits_;
    std::span<const std::uint8_t> in_;
    std::span<std::uint8_t> out_;
    // Never exceeds out_.size(), since every write is checked first; the subtractions from the
    // size depend on it.
    std::size_t pos_ = 0;
    // Each table has 32768 two-byte entries, so the four take over 256 KB; holding them on the
    // heap keeps an Inflater small enough for the stack.
    std::unique_ptr<Tables> tables_ = std::make_unique<Tables>();
    bool fixedBuilt_ = false;
};

}  // namespace

// Each call gets a fresh Inflater, so nothing carries over from one stream to the next.
InflateResult inflateZlibStream(std::span<const std::uint8_t> stream, std::span<std::uint8_t> out)
{
    return Inflater(stream, out).run();
}

}  // namespace tessel::imaging
