/*
 * Converts between pixel indices and GIF's LZW code stream. The encoder extends the current string
 * for as long as the dictionary knows it, then writes its code through the bit writer, which also
 * cuts the bytes into sub-blocks. The decoder receives no dictionary: it rebuilds the same entries
 * from the codes, as links from each string to its prefix. Both sides must therefore number
 * entries, widen codes and reset on a clear code in step, although the decoder adds each entry one
 * code later than the encoder.
 */
#include "tessel/imaging/gif_lzw.h"

#include <array>
#include <cstring>

#include "tessel/imaging/lsb_bit_reader.h"

namespace tessel::imaging::giflzw {

namespace {
constexpr int kMaxCodes = 4096;
constexpr int kMaxWidth = 12;

// Bits least significant first into sub-blocks of 254 data bytes.
class SubBlockBitWriter {
public:
    explicit SubBlockBitWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    // The code must fit in width bits, or it would spill into the next one. At width 3, codes 4
    // and 1 pack as 4 | 1 << 3 = 12. Fewer than 8 bits wait between calls, so at most 19 are held.
    void put(unsigned code, int width)
    {
        bits_ |= std::uint64_t(code) << count_;
        count_ += width;
        while (count_ >= 8) {
            block_[blockSize_++] = static_cast<std::uint8_t>(bits_);
            bits_ >>= 8;
            count_ -= 8;
            // Flushing as soon as the block is full keeps the next byte write inside block_.
            if (blockSize_ == kBlockBytes) flushBlock();
        }
    }

    // The last partial byte only when bits remain; never an empty sub-block.
    void finish()
    {
        if (count_ > 0) {
            block_[blockSize_++] = static_cast<std::uint8_t>(bits_);
            bits_ = 0;
            count_ = 0;
            if (blockSize_ == kBlockBytes) flushBlock();
        }
        if (blockSize_ > 0) flushBlock();
    }

private:
    static constexpr int kBlockBytes = 254;
    void flushBlock()
    {
        out_.push_back(static_cast<std::uint8_t>(blockSize_));
        out_.insert(out_.end(), block_.begin(), block_.begin() + blockSize_);
        blockSize_ = 0;
    }

    std::vector<std::uint8_t>& out_;
    std::uint64_t bits_ = 0;
    int count_ = 0;
    std::array<std::uint8_t, kBlockBytes> block_{};
    int blockSize_ = 0;
};

// The encoder's dictionary: (prefix code, index) -> code, open addressing over a
// prime-sized table that is cleared by generation rather than by rewriting it.
class Dictionary {
public:
    Dictionary() { keys_.fill(-1); }
    // Only the keys need resetting: a code is read solely behind a matching key, so old codes are
    // harmless.
    void clear() { keys_.fill(-1); }
    int find(int prefix, int index) const
    {
        // A prefix is below 4096 and so fills the low 12 bits, which makes the key unique for each
        // pair. The search ends at an empty slot; one exists because the encoder clears the table
        // before its entries can reach 5003.
        const int key = (index << 12) | prefix;
        for (int slot = firstSlot(prefix, index);; slot = nextSlot(slot, prefix, index)) {
            if (keys_[std::size_t(slot)] == key) return codes_[std::size_t(slot)];
            if (keys_[std::size_t(slot)] < 0) return -1;
        }
    }
    void insert(int prefix, int index, int code)
    {
        int slot = firstSlot(prefix, index);
        while (keys_[std::size_t(slot)] >= 0) slot = nextSlot(slot, prefix, index);
        keys_[std::size_t(slot)] = (index << 12) | prefix;
        codes_[std::size_t(slot)] = static_cast<std::uint16_t>(code);
    }

private:
    static constexpr int kSlots = 5003;
    // Index and prefix are at most 255 and 4095, so the result stays below 4096, inside the table.
    static int firstSlot(int prefix, int index) { return (index << 4) ^ prefix; }
    static int nextSlot(int slot, int prefix, int index)
    {
        // The table size is prime, so a non-zero step visits every slot before repeating. Index 1
        // with prefix 5 starts at 21 and steps back 4982, which wraps to 42. A first slot of 0
        // would give a step of the whole table, hence 1.
        const int step = firstSlot(prefix, index) == 0 ? 1 : kSlots - firstSlot(prefix, index);
        slot -= step;
        return slot < 0 ? slot + kSlots : slot;
    }
    std::array<std::int32_t, kSlots> keys_;
    std::array<std::uint16_t, kSlots> codes_{};
};
}  // namespace

bool decode(std::span<const std::uint8_t> data, int minCodeSize, std::span<std::uint8_t> indices)
{
    if (minCodeSize < 2 || minCodeSize > 8) return false;
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    std::array<std::uint16_t, kMaxCodes> prefix{};
    std::array<std::uint8_t, kMaxCodes> suffix{};
    std::array<std::uint8_t, kMaxCodes> first{};
    std::array<std::uint16_t, kMaxCodes> length{};
    // Codes below the clear code stand for themselves; their length of 1 is what ends a walk along
    // the prefixes.
    for (int c = 0; c < clear; ++c) {
        suffix[std::size_t(c)] = first[std::size_t(c)] = static_cast<std::uint8_t>(c);
        length[std::size_t(c)] = 1;
    }
    LsbBitReader bits(data);
    int width = minCodeSize + 1;
    int next = clear + 2;
    int previous = -1;
    std::size_t produced = 0;
    const std::size_t total = indices.size();

    // Writes the string of a code, cut at the last index.
    auto output = [&](int code) {
        // The prefix links run from last index to first, so the string is filled backwards. With
        // 10 produced and a length of 3, positions 12, 11 and 10 are written; those at or past
        // total are skipped.
        const std::size_t n = length[std::size_t(code)];
        std::size_t at = produced + n;
        for (int c = code; c >= 0;) {
            --at;
            if (at < total) indices[at] = suffix[std::size_t(c)];
            if (length[std::size_t(c)] == 1) break;
            c = prefix[std::size_t(c)];
        }
        produced = std::min(total, produced + n);
    };

    while (produced < total) {
        std::uint32_t value = 0;
        if (!bits.take(width, value)) return false;
        const int code = static_cast<int>(value);
        if (code == clear) {
            width = minCodeSize + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (code == end) return false;
        // The first code after a clear has no predecessor to extend, so it must be a plain index
        // and adds no entry.
        if (previous < 0) {
            if (code >= clear) return false;
            output(code);
            previous = code;
            continue;
        }
        // A code equal to next names the entry about to be made. At code size 2, the indices 1, 1,
        // 1 arrive as 1 then 6: entry 6 becomes 1, 1 before it is written.
        if (code > next || (code == next && next >= kMaxCodes)) return false;
        // A full table stops growing, but its codes remain usable until a clear.
        if (next < kMaxCodes) {
            // The new entry: the previous string plus the first index of this one (of
            // itself when the code is the one being made).
            const int head = code == next ? first[std::size_t(previous)] : first[std::size_t(code)];
            prefix[std::size_t(next)] = static_cast<std::uint16_t>(previous);
            suffix[std::size_t(next)] = static_cast<std::uint8_t>(head);
            first[std::size_t(next)] = first[std::size_t(previous)];
            length[std::size_t(next)] = static_cast<std::uint16_t>(length[std::size_t(previous)] + 1);
            ++next;
            // At code size 2, making entry 7 raises next to 8, so the following code is read with
            // 4 bits.
            if (next == (1 << width) && width < kMaxWidth) ++width;
        }
        output(code);
        previous = code;
    }
    return true;
}

// Each index must be below 1 << codeSize, since the two codes from there on mean clear and end.
// The variable current holds a string that is matched but not yet written.
void encode(std::span<const std::uint8_t> indices, int codeSize, std::vector<std::uint8_t>& out)
{
    const int clear = 1 << codeSize;
    const int end = clear + 1;
    SubBlockBitWriter writer(out);
    Dictionary dictionary;
    int width = codeSize + 1;
    int next = clear + 2;
    writer.put(static_cast<unsigned>(clear), width);
    if (indices.empty()) {
        writer.put(static_cast<unsigned>(end), width);
        writer.finish();
        return;
    }
    int current = indices[0];
    for (std::size_t i = 1; i < indices.size(); ++i) {
        const int index = indices[i];
        const int found = dictionary.find(current, index);
        if (found >= 0) {
            current = found;
            continue;
        }
        writer.put(static_cast<unsigned>(current), width);
        // The decoder widens once its next free code reaches 2^width.
        if (next >= (1 << width) && width < kMaxWidth) ++width;
        dictionary.insert(current, index, next++);
        // Clearing here keeps codes within 12 bits. The clear code still goes out at the old
        // width, which the decoder is using at that point.
        if (next == kMaxCodes) {
            writer.put(static_cast<unsigned>(clear), width);
            dictionary.clear();
            width = codeSize + 1;
            next = clear + 2;
        }
        current = index;
    }
    writer.put(static_cast<unsigned>(current), width);
    // The decoder makes one more entry on reading the last string, which can widen the end code.
    if (next >= (1 << width) && width < kMaxWidth) ++width;
    writer.put(static_cast<unsigned>(end), width);
    writer.finish();
}

}  // namespace tessel::imaging::giflzw
