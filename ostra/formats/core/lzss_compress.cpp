#include <bit>
#include <cassert>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/lzss.h"

namespace ostra {

namespace {

constexpr std::size_t kMaxInput = std::size_t(1) << 24;
constexpr std::size_t kHashSlots = 131072;
constexpr std::size_t kWindow = 131070;
constexpr std::size_t kMaxMatch = 1028;
constexpr std::size_t kMaxRun = 1029;
constexpr std::size_t kLiteralRun = 112;
// Pumping on every position makes packing dozens of times slower.
constexpr std::size_t kPumpInterval = 4096;

// Equal leading bytes of a and b, at most limit; compares a word at a time.
std::size_t commonPrefix(const std::uint8_t* a, const std::uint8_t* b, std::size_t limit)
{
    std::size_t n = 0;
    while (limit - n >= 8) {
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        if (const std::uint64_t diff = x ^ y; diff != 0) {
            const int bit = std::endian::native == std::endian::little ? std::countr_zero(diff) : std::countl_zero(diff);
            return n + static_cast<std::size_t>(bit) / 8;
        }
        n += 8;
    }
    while (n < limit && a[n] == b[n]) ++n;
    return n;
}

struct Match {
    std::size_t length = 0;
    std::size_t distance = 0;
};

class Packer {
public:
    Packer(std::span<const std::uint8_t> src, std::span<std::uint8_t> dst)
        : in_(src.data()), length_(src.size()), out_(dst.data()), hash_(kHashSlots, -1)
    {
    }

    std::size_t run(const PumpHook& pump)
    {
        std::size_t i = 0;
        std::size_t sincePump = 0;
        while (i < length_ && outPos_ <= length_) {
            if (pump && ++sincePump == kPumpInterval) {
                sincePump = 0;
                pump();
            }
            const std::size_t run = runLength(i);
            const Match match = lookup(i);
            if (run >= 5) {
                if (match.length != 0 && match.distance <= 1024 && match.length == run - 1 && run < 10) {
                    emitMatch(i, match);
                    pending_ = i + match.length;
                    i = pending_ + 1;
                } else {
                    emitMatch(i + 1, Match{run - 1, 1});
                    pending_ = i = i + run;
                }
            } else if (match.length != 0) {
                emitMatch(i, match);
                pending_ = i + match.length;
                i = pending_ + 1;
            } else {
                ++i;
            }
        }
        flushLiterals(length_);
        const std::size_t tail = length_ - pending_;
        out_[outPos_++] = static_cast<std::uint8_t>(0xFC + tail);
        copyLiterals(tail);

        out_[0] = 0x10;
        out_[1] = 0xFB;
        out_[2] = static_cast<std::uint8_t>(length_ >> 16);
        out_[3] = static_cast<std::uint8_t>(length_ >> 8);
        out_[4] = static_cast<std::uint8_t>(length_);
        return outPos_;
    }

private:
    std::size_t runLength(std::size_t i) const
    {
        // Each byte equals the next one as far as the run goes.
        return 1 + commonPrefix(in_ + i, in_ + i + 1, std::min(kMaxRun, length_ - i) - 1);
    }

    std::uint32_t slot(std::size_t i) const
    {
        const std::uint32_t key = (((std::uint32_t(in_[i]) << 4) ^ in_[i + 1]) << 4) ^ in_[i + 2];
        return ((key * 40543u) >> 4) & 0x1FFFFu;
    }

    // Every probe stores i in its slot, whether or not the candidate is used.
    Match lookup(std::size_t i)
    {
        if (i + 2 >= length_) return {};
        // Table slots and candidates are cache misses: ask early for the slot probed
        // eight positions on, and for the candidate bytes of the one four positions on.
        if (i + 10 < length_) {
            __builtin_prefetch(&hash_[slot(i + 8)]);
            const std::int32_t soon = hash_[slot(i + 4)];
            if (soon >= 0) __builtin_prefetch(in_ + soon);
        }
        const std::uint32_t h = slot(i);
        const std::int32_t candidate = hash_[h];
        hash_[h] = static_cast<std::int32_t>(i);
        if (candidate < 0) return {};
        const std::size_t c = static_cast<std::size_t>(candidate);
        const std::size_t distance = i - c;
        if (distance > kWindow) return {};
        const std::size_t limit = std::min(kMaxMatch, length_ - i);
        const std::size_t m = commonPrefix(in_ + c, in_ + i, limit);
        const bool accepted = (m >= 3 && distance <= 1024) || (m >= 4 && distance <= 16384) || m >= 5;
        return accepted ? Match{m, distance} : Match{};
    }

    // Writes the literals pending before `end` as 112-byte runs and one block of
    // a multiple of 4; leaves the last 0..3 pending.
    void flushLiterals(std::size_t end)
    {
        while (end - pending_ > kLiteralRun) {
            out_[outPos_++] = 0xFB;
            copyLiterals(kLiteralRun);
        }
        const std::size_t n = end - pending_;
        if (n > 3) {
            const std::size_t block = n & ~std::size_t(3);
            out_[outPos_++] = static_cast<std::uint8_t>(0xE0 | (block / 4 - 1));
            copyLiterals(block);
        }
    }

    void copyLiterals(std::size_t n)
    {
        if (n == 0) return;
        std::memcpy(out_ + outPos_, in_ + pending_, n);
        outPos_ += n;
        pending_ += n;
    }

    void emitMatch(std::size_t start, Match match)
    {
        flushLiterals(start);
        const std::size_t literals = start - pending_;
        const std::size_t o = match.distance - 1;
        const std::size_t m = match.length;
        if (o <= 1023 && m <= 10) {
            out_[outPos_++] = static_cast<std::uint8_t>(((o >> 8) << 5) + ((m - 3) << 2) + literals);
            out_[outPos_++] = static_cast<std::uint8_t>(o);
        } else if (o <= 16383 && m <= 67) {
            out_[outPos_++] = static_cast<std::uint8_t>(0x80 + (m - 4));
            out_[outPos_++] = static_cast<std::uint8_t>((literals << 6) + (o >> 8));
            out_[outPos_++] = static_cast<std::uint8_t>(o);
        } else {
            // The search accepts nothing that fits no form.
            assert(o <= 131071 && m >= 5 && m <= kMaxMatch);
            out_[outPos_++] = static_cast<std::uint8_t>(0xC0 + ((o >> 16) << 4) + (((m - 5) >> 8) << 2) + literals);
            out_[outPos_++] = static_cast<std::uint8_t>(o >> 8);
            out_[outPos_++] = static_cast<std::uint8_t>(o);
            out_[outPos_++] = static_cast<std::uint8_t>(m - 5);
        }
        copyLiterals(literals);
    }

    const std::uint8_t* in_;
    std::size_t length_;
    std::uint8_t* out_;
    std::size_t outPos_ = 5;
    std::size_t pending_ = 0;
    // Per call: a pumped event may start a second packing.
    std::vector<std::int32_t> hash_;
};

}  // namespace

std::size_t LzssCompress(std::span<const std::uint8_t> src, std::span<std::uint8_t> dst, const PumpHook& pump)
{
    if (src.size() >= kMaxInput) throw OstraLimitError("LZSS: data of 16 MiB or more cannot be packed");
    if (dst.size() < lzssBound(src.size())) throw std::invalid_argument("LZSS: output buffer below the bound");
    const std::size_t written = Packer(src, dst).run(pump);
    assert(written <= lzssBound(src.size()));
    return written;
}

void LzssCompressStream(std::span<const std::uint8_t> src, Block& dst, const PumpHook& pump)
{
    dst.resize(lzssBound(src.size()));
    dst.resize(LzssCompress(src, dst, pump));
}

}  // namespace ostra
