#pragma once
// Test-side deflate tools: zlib streams made with the linked zlib (stored, fixed and
// dynamic blocks mixed through deflateParams) and a bit writer for hand-made blocks.

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <vector>

namespace imaging_test {

using Bytes = std::vector<std::uint8_t>;

// Compresses `data` in pieces, switching level and strategy between them, so one
// stream holds stored (level 0), fixed (Z_FIXED) and dynamic blocks.
struct DeflateStep {
    int level;
    int strategy;
};

inline Bytes zlibCompress(std::span<const std::uint8_t> data, std::span<const DeflateStep> steps)
{
    z_stream z{};
    if (deflateInit2(&z, steps.front().level, Z_DEFLATED, 15, 8, steps.front().strategy) != Z_OK)
        throw std::runtime_error("deflateInit");
    Bytes out(compressBound(static_cast<uLong>(data.size())) + 64 * steps.size() + 64);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const std::size_t piece = data.size() / steps.size() + 1;
    std::size_t at = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (i > 0 && deflateParams(&z, steps[i].level, steps[i].strategy) != Z_OK) throw std::runtime_error("params");
        const std::size_t n = std::min(piece, data.size() - at);
        z.next_in = const_cast<Bytef*>(data.data() + at);
        z.avail_in = static_cast<uInt>(n);
        at += n;
        const bool last = i + 1 == steps.size();
        const int rc = deflate(&z, last ? Z_FINISH : Z_FULL_FLUSH);
        if (rc != (last ? Z_STREAM_END : Z_OK)) throw std::runtime_error("deflate");
    }
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

inline Bytes zlibCompress(std::span<const std::uint8_t> data, int level = 9, int strategy = Z_DEFAULT_STRATEGY)
{
    const DeflateStep step{level, strategy};
    return zlibCompress(data, std::span(&step, 1));
}

// Compresses data handed over piece by piece (an empty piece ends it; a piece may be
// handed again), so that a stream of a GiB needs only its pieces in memory.
inline Bytes zlibCompressPieces(const std::function<std::span<const std::uint8_t>()>& nextPiece,
                                int level = Z_BEST_SPEED, int strategy = Z_DEFAULT_STRATEGY)
{
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, 15, 8, strategy) != Z_OK) throw std::runtime_error("deflateInit");
    Bytes out(1 << 16);
    for (bool last = false; !last;) {
        const std::span<const std::uint8_t> piece = nextPiece();
        last = piece.empty();
        z.next_in = const_cast<Bytef*>(piece.data());
        z.avail_in = static_cast<uInt>(piece.size());
        int status = Z_OK;
        do {
            if (out.size() - z.total_out < (1 << 15)) out.resize(out.size() * 2);
            z.next_out = out.data() + z.total_out;
            z.avail_out = static_cast<uInt>(out.size() - z.total_out);
            status = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
        } while (last ? status != Z_STREAM_END : z.avail_in != 0);
    }
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Writes bits least significant first, as deflate reads them.
class BitWriter {
public:
    void bits(std::uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i) bit((value >> i) & 1u);
    }
    // A Huffman code goes most significant bit first.
    void code(std::uint32_t value, int length)
    {
        for (int i = length - 1; i >= 0; --i) bit((value >> i) & 1u);
    }
    void alignToByte()
    {
        while (used_ != 0) bit(0);
    }
    void byte(std::uint8_t b)
    {
        alignToByte();
        out_.push_back(b);
    }
    // A zlib stream: the 2-byte header, the blocks and the Adler-32 of the content the
    // blocks decode to (zlib checks it, the own inflate never reads it).
    Bytes zlibStream(std::span<const std::uint8_t> content = {})
    {
        alignToByte();
        Bytes s(2 + out_.size());
        s[0] = 0x78;
        s[1] = 0x9C;
        std::copy(out_.begin(), out_.end(), s.begin() + 2);
        const uLong adler = adler32(adler32(0, nullptr, 0), content.data(), static_cast<uInt>(content.size()));
        for (int i = 3; i >= 0; --i) s.push_back(static_cast<std::uint8_t>(adler >> (8 * i)));
        return s;
    }

private:
    void bit(std::uint32_t b)
    {
        if (used_ == 0) out_.push_back(0);
        out_.back() |= static_cast<std::uint8_t>(b << used_);
        used_ = (used_ + 1) & 7;
    }
    Bytes out_;
    int used_ = 0;
};

// Canonical codes (RFC 1951 3.2.2) for a list of code lengths.
inline std::vector<std::uint32_t> canonicalCodes(std::span<const std::uint8_t> lengths)
{
    std::array<std::uint32_t, 17> count{}, next{};
    for (auto l : lengths) ++count[l];
    count[0] = 0;
    std::uint32_t code = 0;
    for (int b = 1; b <= 16; ++b) {
        code = (code + count[b - 1]) << 1;
        next[b] = code;
    }
    std::vector<std::uint32_t> codes(lengths.size());
    for (std::size_t s = 0; s < lengths.size(); ++s) {
        if (lengths[s] != 0) codes[s] = next[lengths[s]]++;
    }
    return codes;
}

// One entry of a dynamic block's code-length sequence: a length 0..15, or a repeat
// symbol 16/17/18 with its extra bits.
struct CodeLengthOp {
    std::uint8_t symbol;
    std::uint32_t extra = 0;
};

inline std::vector<CodeLengthOp> plainLengths(std::span<const std::uint8_t> lengths)
{
    std::vector<CodeLengthOp> ops;
    for (auto l : lengths) ops.push_back({l});
    return ops;
}

// Header of a final dynamic block. Its code-length code is complete: symbols 0..12
// have 4 bits, 13..18 five.
inline void dynamicBlockHeader(BitWriter& w, std::size_t literalCount, std::size_t distanceCount,
                               std::span<const CodeLengthOp> ops)
{
    std::array<std::uint8_t, 19> clLengths{};
    for (std::size_t s = 0; s < 19; ++s) clLengths[s] = s < 13 ? 4 : 5;
    const auto clCodes = canonicalCodes(clLengths);
    w.bits(1, 1);
    w.bits(2, 2);
    w.bits(static_cast<std::uint32_t>(literalCount - 257), 5);
    w.bits(static_cast<std::uint32_t>(distanceCount - 1), 5);
    w.bits(15, 4);  // all 19 code-length code lengths follow
    constexpr std::uint8_t order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    for (std::uint8_t symbol : order) w.bits(clLengths[symbol], 3);
    for (const auto& op : ops) {
        w.code(clCodes[op.symbol], clLengths[op.symbol]);
        if (op.symbol == 16) w.bits(op.extra, 2);
        if (op.symbol == 17) w.bits(op.extra, 3);
        if (op.symbol == 18) w.bits(op.extra, 7);
    }
}

}  // namespace imaging_test
