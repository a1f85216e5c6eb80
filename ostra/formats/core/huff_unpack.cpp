/*
 * Decodes a canonical Huffman stream and undoes the delta filter named by its first byte.
 * huffUnpack strips the header and gives the rest to a HuffDecoder, which reads the size, the
 * clue, the code counts and the symbol order, builds its lookup tables from them and then decodes
 * into the caller's buffer. These steps share one bit position and the member tables, so they run
 * in that order and a decoder serves for one run. Ostra_HuffUnpackFile adds the file reading and
 * sizes the output from the header.
 */
#include <array>
#include <cstring>
#include <optional>

#include "ostra/formats/core/byte_reader.h"
#include "ostra/formats/core/huff.h"
#include "ostra/formats/core/in_file.h"
#include "ostra/formats/core/msb_bit_reader.h"

namespace ostra {

namespace {

// Matches the 16-bit window peeked in nextSymbol; longer codes would need a wider window and wider
// limits.
constexpr int kMaxCodeLength = 16;
// Both markers share fastLength_ with real lengths of 1 to 8, so they must stay above 8.
constexpr std::uint8_t kLongCodeMarker = 64;
constexpr std::uint8_t kClueMarker = 96;

class HuffDecoder {
public:
    explicit HuffDecoder(std::span<const std::uint8_t> bits) : bits_(bits) {}

    UnpackResult run(std::span<std::uint8_t> dst)
    {
        UnpackResult result;
        result.declaredSize = bits_.read(24);
        clue_ = static_cast<std::uint8_t>(bits_.read(8));
        if (!readCodeLengths() || !readSymbols()) return result;
        buildTables();
        // The output is capped by the smaller size, but complete compares with the declared one,
        // so a short dst ends as incomplete.
        const std::size_t limit = std::min(dst.size(), result.declaredSize);
        result.complete = decode(dst.first(limit), result.written) && result.written == result.declaredSize;
        return result;
    }

private:
    bool readCodeLengths()
    {
        for (int length = 1;; ++length) {
            if (length > kMaxCodeLength) return false;
            const auto n = bits_.number();
            // Testing the number alone first keeps a huge value from wrapping the sum past the 256
            // limit.
            if (!n || *n > 256 || symbolCount_ + *n > 256) return false;
            count_[length] = *n;
            // next_ is one past the last code of this length. Counts 1, 1, 2 give 1, 3, 8; 8 is
            // 2^3, so the code is full at length 3 with the codes 0, 10, 110 and 111.
            next_[length] = 2 * next_[length - 1] + *n;
            if (next_[length] > (std::uint32_t(1) << length)) return false;
            symbolCount_ += *n;
            // The list ends once the code space is full.
            if (*n != 0 && next_[length] == (std::uint32_t(1) << length)) {
                maxLength_ = length;
                return true;
            }
        }
    }

    // Each number counts the not yet listed values to skip after the previous symbol.
    bool readSymbols()
    {
        std::array<bool, 256> listed{};
        // Starting at 255 makes the first step wrap to 0. The numbers 65, 0, 1 then list the
        // values 65, 66 and 68.
        unsigned previous = 255;
        for (std::uint32_t s = 0; s < symbolCount_; ++s) {
            const auto d = bits_.number();
            if (!d) return false;
            // 256 - s values are still unlisted, so the remainder picks the same value without
            // circling more than needed. It is at least 1, as s stays below 256.
            std::uint32_t skip = *d % (256 - s);
            unsigned value = previous;
            for (;;) {
                value = (value + 1) & 0xFF;
                if (listed[value]) continue;
                if (skip == 0) break;
                --skip;
            }
            listed[value] = true;
            symbols_[s] = static_cast<std::uint8_t>(value);
            previous = value;
        }
        return !bits_.exhausted();
    }

    void buildTables()
    {
        fastLength_.fill(kLongCodeMarker);
        std::uint32_t index = 0;
        for (int length = 1; length <= maxLength_; ++length) {
            // The difference between a code and its place in symbols_. With counts 1, 1, 2, length
            // 3 has offset 6 - 2 = 4, so code 110 (6) maps to symbol 2.
            offset_[length] = std::int64_t(2) * next_[length - 1] - index;
            // The first left-aligned 16-bit window above the codes of this length. The longest
            // length gets 0x10000, which no window reaches, so the search in nextSymbol stops
            // there.
            limit_[length] = (length == maxLength_) ? 0x10000u : (next_[length] << (16 - length)) & 0xFFFFu;
            for (std::uint32_t j = 0; j < count_[length]; ++j, ++index) {
                const std::uint8_t symbol = symbols_[index];
                if (symbol == clue_) clueLength_ = length;
                if (length > 8) continue;
                const std::uint32_t code = 2 * next_[length - 1] + j;
                // A short code fills every slot whose leading bits equal it: code 110 of length 3
                // covers 192 to 223.
                const std::uint32_t first = code << (8 - length);
                for (std::uint32_t e = first; e < first + (1u << (8 - length)); ++e) {
                    fastLength_[e] = symbol == clue_ ? kClueMarker : static_cast<std::uint8_t>(length);
                    fastSymbol_[e] = symbol;
                }
            }
        }
    }

    std::optional<std::uint8_t> nextSymbol()
    {
        const std::uint32_t p = bits_.peek(8);
        const std::uint8_t entry = fastLength_[p];
        // The clue's slots hold a marker in place of a length, so its length comes from
        // clueLength_.
        if (entry == kClueMarker) {
            bits_.skip(static_cast<unsigned>(clueLength_));
            return clue_;
        }
        if (entry != kLongCodeMarker) {
            bits_.skip(entry);
            return fastSymbol_[p];
        }
        // Reached for codes longer than 8 bits, hence the start at 9. The peek consumes nothing;
        // the read below takes just the bits of the length found.
        const std::uint32_t window = bits_.peek(16);
        int length = 9;
        while (length < maxLength_ && window >= limit_[length]) ++length;
        if (length > maxLength_) return std::nullopt;
        const std::int64_t index = std::int64_t(bits_.read(static_cast<unsigned>(length))) - offset_[length];
        if (index < 0 || index >= std::int64_t(symbolCount_)) return std::nullopt;
        return symbols_[static_cast<std::size_t>(index)];
    }

    // Returns true when the end code was reached; every write is checked first.
    bool decode(std::span<std::uint8_t> out, std::size_t& written)
    {
        while (!bits_.exhausted()) {
            const auto symbol = nextSymbol();
            if (!symbol) return false;
            if (*symbol != clue_) {
                if (written == out.size()) return false;
                out[written++] = *symbol;
                continue;
            }
            const auto repeat = bits_.number();
            if (!repeat) return false;
            if (*repeat > 0) {
                // A run that does not fit is refused whole, with none of its bytes written.
                if (*repeat > out.size() - written) return false;
                // Before any output there is nothing to repeat but 0.
                const std::uint8_t last = written == 0 ? 0 : out[written - 1];
                std::memset(out.data() + written, last, *repeat);
                written += *repeat;
            } else if (bits_.read(1) == 0) {
                // After a zero count, a 0 bit introduces a plain byte, which is how the clue's own
                // value can appear in the output. A 1 bit is the end code.
                const auto literal = static_cast<std::uint8_t>(bits_.read(8));
                if (written == out.size()) return false;
                out[written++] = literal;
            } else {
                return !bits_.exhausted();
            }
        }
        return false;
    }

    MsbBitReader bits_;
    std::uint8_t clue_ = 0;
    int clueLength_ = 0;
    int maxLength_ = 0;
    std::uint32_t symbolCount_ = 0;
    std::array<std::uint32_t, kMaxCodeLength + 1> count_{};
    std::array<std::uint32_t, kMaxCodeLength + 1> next_{};
    std::array<std::int64_t, kMaxCodeLength + 1> offset_{};
    std::array<std::uint32_t, kMaxCodeLength + 1> limit_{};
    std::array<std::uint8_t, 256> symbols_{};
    std::array<std::uint8_t, 256> fastLength_{};
    std::array<std::uint8_t, 256> fastSymbol_{};
};

void runningSum(std::span<std::uint8_t> data)
{
    std::uint8_t sum = 0;
    // Sums wrap modulo 256, so the deltas 5, 1, 255 become 5, 6, 5.
    for (auto& b : data) b = sum = static_cast<std::uint8_t>(sum + b);
}

}  // namespace

UnpackResult huffUnpack(std::span<const std::uint8_t> src, std::span<std::uint8_t> dst)
{
    if (src.empty()) return {};
    const std::uint8_t type = src[0];
    // Bit 0 only announces three more header bytes; the filter comes from the other bits.
    const std::size_t header = (type & 1) ? 5 : 2;
    if (src.size() < header) return {};
    const UnpackResult result = HuffDecoder(src.subspan(header)).run(dst);
    const auto decoded = dst.first(result.written);
    // Undone on the bytes written even when the decode was incomplete. 0x34 stands for deltas of
    // deltas and needs two passes: 1, 1, 1 becomes 1, 2, 3 and then 1, 3, 6.
    if ((type & 0xFE) == 0x32) runningSum(decoded);
    if ((type & 0xFE) == 0x34) {
        runningSum(decoded);
        runningSum(decoded);
    }
    return result;
}

std::optional<Block> Ostra_HuffUnpackFile(const std::filesystem::path& path, std::int64_t offset, std::int64_t size)
{
    const InFile file(path);
    if (size == 0) size = file.size();
    if (size <= 0) return std::nullopt;
    const std::optional<Block> input = file.readCounted(offset, size);
    // The length test comes first, as it covers the two signature bytes and the three size bytes
    // read below.
    if (!input || input->size() < 5 || (*input)[0] != 0x30 || (*input)[1] != 0xFB) return std::nullopt;
    const std::size_t declared = ByteReader(std::span(*input).subspan(2)).u24be();
    Block output(declared, 0);
    // The result is not consulted: bytes the decoder did not reach keep the 0 they were filled
    // with.
    huffUnpack(*input, output);
    return output;
}

}  // namespace ostra
