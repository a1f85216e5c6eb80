#include <algorithm>
#include <cstddef>
#include <cstring>

#include "ostra/formats/core/byte_reader.h"
#include "ostra/formats/core/lzss.h"

namespace ostra {

namespace {

struct Command {
    std::size_t bytes = 1;  // command bytes before its literals
    std::size_t literals = 0;
    std::size_t length = 0;
    std::size_t distance = 0;
    bool end = false;
};

std::size_t commandBytes(std::uint8_t c)
{
    if (c < 0x80) return 2;
    if (c < 0xC0) return 3;
    if (c < 0xE0) return 4;
    return 1;
}

// Decodes the command at in[0]; in holds at least commandBytes(in[0]) bytes.
// Inlined by force: a call per command costs a third of the decode time.
[[gnu::always_inline]] inline Command decodeCommand(const std::uint8_t* in)
{
    const std::size_t c = in[0];
    if (c < 0x80) return {2, c & 3, ((c >> 2) & 7) + 3, ((c & 0x60) << 3) + in[1] + 1u, false};
    if (c < 0xC0)
        return {3, std::size_t(in[1]) >> 6, (c & 0x3F) + 4, ((std::size_t(in[1]) & 0x3F) << 8) + in[2] + 1u, false};
    if (c < 0xE0)
        return {4, c & 3, (((c >> 2) & 3) << 8) + in[3] + 5u, ((c & 0x10) << 12) + (std::size_t(in[1]) << 8) + in[2] + 1u,
                false};
    if (c < 0xFC) return {1, ((c & 0x1F) + 1) * 4, 0, 0, false};
    return {1, c & 3, 0, 0, true};
}

// Fixed-size moves, which the compiler turns into plain loads and stores; they
// may write up to Chunk - 1 bytes past n.
template <std::size_t Chunk>
void copyChunks(std::uint8_t* to, const std::uint8_t* from, std::size_t n)
{
    for (std::size_t k = 0; k < n; k += Chunk) std::memcpy(to + k, from + k, Chunk);
}

constexpr std::size_t kMaxOvershoot = 15;
constexpr std::size_t kMaxLiterals = 112;
constexpr std::size_t kMaxLength = 1028;

// Copies n bytes from distance back; a distance below n repeats a pattern. With
// room, moves whole chunks and may write up to 15 bytes past n.
[[gnu::always_inline]] inline void copyMatch(std::uint8_t* to, std::size_t distance, std::size_t n, bool room)
{
    const std::uint8_t* from = to - distance;
    // A chunk only reads bytes already final when the distance is at least its size.
    if (room && distance >= 16) {
        copyChunks<16>(to, from, n);
    } else if (room && distance >= 8) {
        copyChunks<8>(to, from, n);
    } else if (distance == 1) {
        std::memset(to, *from, n);
    } else if (room) {
        // Distances 2..7: the first 8 bytes are laid down so that afterwards the
        // source trails by a multiple of the distance of at least 8, and 8-byte
        // chunks repeat the pattern from there.
        static constexpr std::size_t kStepIn[8] = {0, 0, 2, 1, 0, 4, 4, 4};
        static constexpr std::ptrdiff_t kStepOut[8] = {0, 0, 0, 1, 4, -1, -2, -3};
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
        to[3] = from[3];
        from += kStepIn[distance];
        std::memcpy(to + 4, from, 4);
        from += kStepOut[distance];
        if (n > 8) copyChunks<8>(to + 8, from, n - 8);
    } else if (distance >= n) {
        std::memcpy(to, from, n);
    } else {
        for (std::size_t k = 0; k < n; ++k) to[k] = from[k];
    }
}

class Decoder {
public:
    Decoder(std::span<const std::uint8_t> in, std::size_t pos, std::uint8_t* out, std::size_t limit)
        : in_(in.data()), inSize_(in.size()), pos_(pos), out_(out), limit_(limit)
    {
    }

    // Decodes up to the end command; false when a command would cross a bound or
    // the input ends first.
    bool run()
    {
        for (;;) {
            if (!fastRun()) return false;
            switch (step()) {
            case Step::Continue: break;
            case Step::End: return true;
            case Step::Stop: return false;
            }
        }
    }

    std::size_t written() const { return written_; }

private:
    enum class Step { Continue, End, Stop };

    // While both sides have room for the largest command plus a chunk, only a
    // command's distance can cross a bound; the end command is left to step().
    // Literals of the match commands (0..3) move as one 4-byte word.
    bool fastRun()
    {
        constexpr std::size_t kInRoom = 4 + kMaxLiterals + kMaxOvershoot;
        constexpr std::size_t kOutRoom = kMaxLiterals + kMaxLength + kMaxOvershoot;
        while (inSize_ - pos_ >= kInRoom && limit_ - written_ >= kOutRoom) {
            const std::uint8_t* at = in_ + pos_;
            const std::size_t c = at[0];
            if (c >= 0xE0) {
                if (c >= 0xFC) break;
                const std::size_t literals = ((c & 0x1F) + 1) * 4;
                copyChunks<16>(out_ + written_, at + 1, literals);
                pos_ += 1 + literals;
                written_ += literals;
                continue;
            }
            const Command cmd = decodeCommand(at);
            if (cmd.distance > written_ + cmd.literals) return false;
            std::memcpy(out_ + written_, at + cmd.bytes, 4);
            pos_ += cmd.bytes + cmd.literals;
            written_ += cmd.literals;
            std::uint8_t* to = out_ + written_;
            if (cmd.length <= 16 && cmd.distance >= 16) {
                std::memcpy(to, to - cmd.distance, 16);
            } else {
                copyMatch(to, cmd.distance, cmd.length, true);
            }
            written_ += cmd.length;
        }
        return true;
    }

    // One command with every bound checked before it writes.
    Step step()
    {
        if (pos_ >= inSize_ || commandBytes(in_[pos_]) > inSize_ - pos_) return Step::Stop;
        const Command cmd = decodeCommand(in_ + pos_);
        pos_ += cmd.bytes;
        const std::size_t inRoom = inSize_ - pos_;
        const std::size_t outRoom = limit_ - written_;
        if (cmd.end) {
            // The end literals only fill a still unfinished output.
            if (written_ < limit_) {
                if (cmd.literals > inRoom || cmd.literals > outRoom) return Step::Stop;
                if (cmd.literals != 0) std::memcpy(out_ + written_, in_ + pos_, cmd.literals);
                written_ += cmd.literals;
            }
            return Step::End;
        }
        if (cmd.literals > inRoom || cmd.literals > outRoom) return Step::Stop;
        if (cmd.length > outRoom - cmd.literals || cmd.distance > written_ + cmd.literals) return Step::Stop;
        if (cmd.literals != 0) std::memcpy(out_ + written_, in_ + pos_, cmd.literals);
        pos_ += cmd.literals;
        written_ += cmd.literals;
        if (cmd.length != 0)
            copyMatch(out_ + written_, cmd.distance, cmd.length, cmd.length + kMaxOvershoot <= outRoom - cmd.literals);
        written_ += cmd.length;
        return Step::Continue;
    }

    const std::uint8_t* in_;
    std::size_t inSize_;
    std::size_t pos_;
    std::uint8_t* out_;
    std::size_t limit_;
    std::size_t written_ = 0;
};

}  // namespace

UnpackResult Ostra_LzssUnpack(std::span<const std::uint8_t> src, std::span<std::uint8_t> dst)
{
    UnpackResult result;
    if (src.empty()) return result;
    // Byte 1 is not tested; bit 0 of byte 0 announces three more header bytes.
    std::size_t pos = (src[0] & 1) ? 5 : 2;
    if (src.size() < pos + 3) return result;
    result.declaredSize = ByteReader(src.subspan(pos)).u24be();
    pos += 3;

    const std::size_t limit = std::min(dst.size(), result.declaredSize);
    Decoder decoder(src, pos, dst.data(), limit);
    const bool ended = decoder.run();
    const std::size_t written = decoder.written();
    result.complete = ended && written == result.declaredSize;
    // Chunked moves may have run up to 15 bytes past the output; a decode that
    // stopped early leaves zeros there.
    if (written < limit) std::memset(dst.data() + written, 0, std::min(kMaxOvershoot, limit - written));
    result.written = written;
    return result;
}

Block lzssUnpackPresent(std::span<const std::uint8_t> stream)
{
    // No command yields more per byte it takes than a 4-byte copy of the longest length.
    constexpr std::size_t kMostPerStreamByte = kMaxLength / 4;
    Block out(std::min(lzssDeclaredSize(stream), stream.size() * kMostPerStreamByte));
    out.resize(Ostra_LzssUnpack(stream, out).written);
    return out;
}

}  // namespace ostra
