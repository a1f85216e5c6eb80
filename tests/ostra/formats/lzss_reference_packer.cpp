/*
 * Packs bytes greedily, one position at a time, into a stream that serves as the yardstick for the
 * library's packer. At a position it takes a run of equal bytes, a match from a hash table of
 * earlier positions, or leaves the byte pending as a literal. Writing a copy first flushes the
 * pending literals, and the end command carries the last 0 to 3. Output, table and pending
 * position carry over between steps, so one object packs one input.
 */
#include "lzss_reference_packer.h"

namespace lzsstest {

namespace {

using Bytes = std::vector<std::uint8_t>;

class ReferencePacker {
public:
    explicit ReferencePacker(const Bytes& in) : in_(in), table_(131072, -1) {}

    Bytes run()
    {
        const std::size_t n = in_.size();
        std::size_t i = 0;
        // Matching stops once the output is longer than the input; the rest is stored as literals.
        while (i < n && out_.size() <= n) {
            std::size_t run = 1;
            while (run < 1029 && i + run < n && in_[i + run] == in_[i]) ++run;
            std::size_t length = 0;
            std::size_t distance = 0;
            // This lookup also records position i, so it must happen even when the run wins;
            // skipping it would change later matches.
            const bool found = lookUp(i, length, distance);
            // A run keeps its first byte as a literal and copies the rest from distance 1. A near
            // match of the same copy length wins for runs under 10, since it needs no such
            // literal.
            if (run >= 5 && !(found && distance <= 1024 && length == run - 1 && run < 10)) {
                emit(i + 1, run - 1, 1);
                i += run;
            } else if (found) {
                emit(i, length, distance);
                // Steps one byte past the copy. That byte stays pending and is never entered in
                // the table.
                i += length + 1;
            } else {
                ++i;
            }
        }
        literalBlocks(n);
        out_.push_back(static_cast<std::uint8_t>(0xFC + (n - pending_)));
        copy(n);
        out_[0] = 0x10;
        out_[1] = 0xFB;
        out_[2] = static_cast<std::uint8_t>(n >> 16);
        out_[3] = static_cast<std::uint8_t>(n >> 8);
        out_[4] = static_cast<std::uint8_t>(n);
        return out_;
    }

private:
    bool lookUp(std::size_t i, std::size_t& length, std::size_t& distance)
    {
        if (i + 2 >= in_.size()) return false;
        const std::uint32_t key = (((std::uint32_t(in_[i]) << 4) ^ in_[i + 1]) << 4) ^ in_[i + 2];
        const std::uint32_t slot = ((key * 40543u) >> 4) & 0x1FFFF;
        const std::int32_t candidate = table_[slot];
        table_[slot] = static_cast<std::int32_t>(i);
        if (candidate < 0 || i - static_cast<std::size_t>(candidate) > 131070) return false;
        distance = i - static_cast<std::size_t>(candidate);
        length = 0;
        while (length < 1028 && i + length < in_.size() && in_[i + length] == in_[i + length - distance]) ++length;
        // A longer distance needs a longer command, so the minimum length rises from 3 to 4 to 5.
        return (length >= 3 && distance <= 1024) || (length >= 4 && distance <= 16384) || length >= 5;
    }

    void copy(std::size_t end)
    {
        out_.insert(out_.end(), in_.begin() + static_cast<long>(pending_), in_.begin() + static_cast<long>(end));
        pending_ = end;
    }

    void literalBlocks(std::size_t end)
    {
        while (end - pending_ > 112) {
            out_.push_back(0xFB);
            copy(pending_ + 112);
        }
        // At most 112 bytes remain, so the command stays at or below 0xFB, clear of the end
        // commands from 0xFC.
        const std::size_t block = (end - pending_) & ~std::size_t(3);
        if (block != 0) {
            out_.push_back(static_cast<std::uint8_t>(0xE0 | (block / 4 - 1)));
            copy(pending_ + block);
        }
    }

    // A copy of `length` bytes from `distance` back, with the literals pending before `start`.
    void emit(std::size_t start, std::size_t length, std::size_t distance)
    {
        literalBlocks(start);
        const std::size_t l = start - pending_;
        const std::size_t o = distance - 1;
        if (o <= 1023 && length <= 10) {
            out_.push_back(static_cast<std::uint8_t>(((o >> 8) << 5) + ((length - 3) << 2) + l));
            out_.push_back(static_cast<std::uint8_t>(o));
        } else if (o <= 16383 && length <= 67) {
            out_.push_back(static_cast<std::uint8_t>(0x80 + (length - 4)));
            out_.push_back(static_cast<std::uint8_t>((l << 6) + (o >> 8)));
            out_.push_back(static_cast<std::uint8_t>(o));
        } else {
            out_.push_back(static_cast<std::uint8_t>(0xC0 + ((o >> 16) << 4) + (((length - 5) >> 8) << 2) + l));
            out_.push_back(static_cast<std::uint8_t>(o >> 8));
            out_.push_back(static_cast<std::uint8_t>(o));
            out_.push_back(static_cast<std::uint8_t>(length - 5));
        }
        // Literals follow the command bytes that count them.
        copy(start);
        pending_ = start + length;
    }

    const Bytes& in_;
    std::vector<std::int32_t> table_;
    Bytes out_ = Bytes(5);
    std::size_t pending_ = 0;
};

}  // namespace

std::vector<std::uint8_t> referencePack(const std::vector<std::uint8_t>& in)
{
    return ReferencePacker(in).run();
}

}  // namespace lzsstest
