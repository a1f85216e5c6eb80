#include <bit>
#include <cassert>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "common/prefetch.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/limit_texts.h"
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
// Table slots hold position + kBias, so that an empty slot (0) lies beyond the window.
constexpr std::size_t kBias = kWindow + 1;
// Positions at least this far from the end may read whole words ahead.
constexpr std::size_t kWordRoom = 16;
// The candidate bytes of the probe this many positions on are fetched ahead.
constexpr std::size_t kPrefetchAhead = 4;

std::uint32_t load32(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

std::uint64_t load64(const std::uint8_t* p)
{
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// Index of the first differing byte in memory order; diff is not 0.
std::size_t firstDifference(std::uint64_t diff)
{
    const int bit = std::endian::native == std::endian::little ? std::countr_zero(diff) : std::countl_zero(diff);
    return static_cast<std::size_t>(bit) / 8;
}

// Equal leading bytes of a and b, at most limit; compares a word at a time.
std::size_t commonPrefix(const std::uint8_t* a, const std::uint8_t* b, std::size_t limit)
{
    std::size_t n = 0;
    while (limit - n >= 8) {
        if (const std::uint64_t diff = load64(a + n) ^ load64(b + n); diff != 0) return n + firstDifference(diff);
        n += 8;
    }
    while (n < limit && a[n] == b[n]) ++n;
    return n;
}

// The shortest match worth a command: each distance limit passed asks for one byte more.
std::size_t shortestMatch(std::size_t distance) { return 3 + (distance > 1024) + (distance > 16384); }

struct Match {
    std::size_t length = 0;
    std::size_t distance = 0;
};

// What the scan found at a position.
struct Probe {
    bool longRun = false;  // bytes i to i + 4 are equal
    Match match;
};

class Packer {
public:
    Packer(std::span<const std::uint8_t> src, std::span<std::uint8_t> dst)
        : in_(src.data()), length_(src.size()), out_(dst.data()), outSize_(dst.size()), hash_(kHashSlots, 0)
    {
    }

    std::size_t run(const PumpHook& pump)
    {
        std::size_t i = 0;
        std::size_t untilPump = kPumpInterval - 1;
        const std::size_t fastEnd = length_ > kWordRoom ? length_ - kWordRoom : 0;
        while (i < length_ && outPos_ <= length_) {
            if (untilPump == 0) {
                untilPump = kPumpInterval;
                if (pump) pump();
            }
            Probe probe;
            if (i < fastEnd) {
                // Most positions start neither a run nor a match: pass them in one go.
                const std::size_t stop = std::min(fastEnd, i + untilPump);
                const std::size_t at = scan(i, stop, probe);
                untilPump -= at - i + (at < stop);
                i = at;
                if (at == stop) continue;
            } else {
                --untilPump;
                probe = {length_ - i >= 5 && load32(in_ + i) == load32(in_ + i + 1), lookupNearEnd(i)};
            }
            const Match& match = probe.match;
            if (probe.longRun) {
                const std::size_t run = runLength(i);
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
    std::uint32_t slot(std::size_t i) const
    {
        const std::uint32_t key = (((std::uint32_t(in_[i]) << 4) ^ in_[i + 1]) << 4) ^ in_[i + 2];
        return ((key * 40543u) >> 4) & 0x1FFFFu;
    }

    // Probes positions i, i + 1, ... below stop, which all lie kWordRoom or more
    // before the end, and returns the first that starts a run of five or has a
    // match (with what was found in probe), or stop. Every probe stores its
    // position in its slot, whether or not the candidate is used.
    std::size_t scan(std::size_t i, std::size_t stop, Probe& probe)
    {
        for (; i < stop; ++i) {
            // Candidates are cache misses: fetch the bytes of a later probe's candidate.
            // An empty slot wraps round to a huge position; i stands in for it.
            const std::size_t later = std::size_t(hash_[slot(i + kPrefetchAhead)]) - kBias;
            common::prefetch(in_ + std::min(later, i));

            const std::uint8_t* at = in_ + i;
            const std::uint32_t h = slot(i);
            const std::size_t distance = i + kBias - hash_[h];
            hash_[h] = static_cast<std::uint32_t>(i + kBias);
            // A slot that is empty or out of the window is compared with position i
            // itself and made to differ in every byte: no branch to mispredict.
            const std::size_t outside = std::size_t(0) - (distance > kWindow);
            const std::uint8_t* candidate = at - (distance & ~outside);
            const std::uint64_t diff = (load64(candidate) ^ load64(at)) | outside;
            const std::size_t limit = std::min(kMaxMatch, length_ - i);
            const std::size_t m = diff != 0 ? firstDifference(diff) : 8 + commonPrefix(candidate + 8, at + 8, limit - 8);
            const bool longRun = load32(at) == load32(at + 1);
            const bool matched = m >= shortestMatch(distance);
            if (longRun || matched) {
                probe = {longRun, matched ? Match{m, distance} : Match{}};
                return i;
            }
        }
        return stop;
    }

    // The probe of a position in the last kWordRoom bytes; the last two have none.
    Match lookupNearEnd(std::size_t i)
    {
        if (i + 2 >= length_) return {};
        const std::uint32_t h = slot(i);
        const std::size_t distance = i + kBias - hash_[h];
        hash_[h] = static_cast<std::uint32_t>(i + kBias);
        if (distance > kWindow) return {};
        const std::size_t m = commonPrefix(in_ + i - distance, in_ + i, std::min(kMaxMatch, length_ - i));
        return m >= shortestMatch(distance) ? Match{m, distance} : Match{};
    }

    std::size_t runLength(std::size_t i) const
    {
        // Each byte equals the next one as far as the run goes.
        return 1 + commonPrefix(in_ + i, in_ + i + 1, std::min(kMaxRun, length_ - i) - 1);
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
        // Literal counts vary from command to command: fixed 16-byte moves, which
        // may run past n while both sides have room, beat a sized copy.
        if (n + 16 <= outSize_ - outPos_ && n + 16 <= length_ - pending_) [[likely]] {
            for (std::size_t k = 0; k < n; k += 16) std::memcpy(out_ + outPos_ + k, in_ + pending_ + k, 16);
        } else if (n != 0) {
            std::memcpy(out_ + outPos_, in_ + pending_, n);
        }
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
    std::size_t outSize_;
    std::size_t outPos_ = 5;
    std::size_t pending_ = 0;
    // Per call: a pumped event may start a second packing.
    std::vector<std::uint32_t> hash_;
};

}  // namespace

std::size_t LzssCompress(std::span<const std::uint8_t> src, std::span<std::uint8_t> dst, const PumpHook& pump)
{
    if (src.size() >= kMaxInput) throw OstraLimitError(limit_texts::kLzssInputTooLarge);
    if (dst.size() < lzssBound(src.size())) throw std::invalid_argument("LZSS: output buffer below the bound");
    const std::size_t written = Packer(src, dst).run(pump);
    assert(written <= lzssBound(src.size()));
    return written;
}

void LzssCompressStream(std::span<const std::uint8_t> src, Block& dst, const PumpHook& pump)
{
    // Packed into a block of its own: src may be dst's own bytes, and a refused
    // input leaves dst as it was.
    Block packed(lzssBound(src.size()));
    packed.resize(LzssCompress(src, packed, pump));
    dst = std::move(packed);
}

}  // namespace ostra
