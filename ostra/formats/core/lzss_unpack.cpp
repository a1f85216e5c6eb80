#include <algorithm>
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
Command decodeCommand(const std::uint8_t* in)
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

void copyLiterals(std::uint8_t* to, const std::uint8_t* from, std::size_t n, std::size_t inRoom, std::size_t outRoom)
{
    if (n + kMaxOvershoot <= inRoom && n + kMaxOvershoot <= outRoom)
        copyChunks<16>(to, from, n);
    else if (n != 0)
        std::memcpy(to, from, n);
}

// Copies n bytes from distance back; a distance below n repeats a pattern.
void copyMatch(std::uint8_t* to, std::size_t distance, std::size_t n, std::size_t outRoom)
{
    const std::uint8_t* from = to - distance;
    const bool room = n + kMaxOvershoot <= outRoom;
    // A chunk only reads bytes already final when the distance is at least its size.
    if (room && distance >= 16) {
        copyChunks<16>(to, from, n);
    } else if (room && distance >= 8) {
        copyChunks<8>(to, from, n);
    } else if (distance == 1) {
        std::memset(to, *from, n);
    } else if (room) {
        // Lay down one period of at least 8 bytes, then repeat it in chunks.
        const std::size_t period = distance * ((8 + distance - 1) / distance);
        const std::size_t head = std::min(n, period);
        for (std::size_t k = 0; k < head; ++k) to[k] = from[k];
        if (n > head) copyChunks<8>(to + head, to + head - period, n - head);
    } else if (distance >= n) {
        std::memcpy(to, from, n);
    } else {
        for (std::size_t k = 0; k < n; ++k) to[k] = from[k];
    }
}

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

    const std::uint8_t* in = src.data();
    const std::size_t inSize = src.size();
    std::uint8_t* out = dst.data();
    const std::size_t limit = std::min(dst.size(), result.declaredSize);
    std::size_t written = 0;

    // Every command is checked whole before it writes; one that crosses a bound ends the decode.
    while (pos < inSize && commandBytes(in[pos]) <= inSize - pos) {
        const Command cmd = decodeCommand(in + pos);
        pos += cmd.bytes;
        if (cmd.end) {
            // The end literals only fill a still unfinished output.
            if (written < limit) {
                if (cmd.literals > inSize - pos || cmd.literals > limit - written) break;
                if (cmd.literals != 0) std::memcpy(out + written, in + pos, cmd.literals);
                written += cmd.literals;
            }
            result.complete = written == result.declaredSize;
            break;
        }
        if (cmd.literals > inSize - pos || cmd.literals > limit - written) break;
        if (cmd.length > limit - written - cmd.literals || cmd.distance > written + cmd.literals) break;
        copyLiterals(out + written, in + pos, cmd.literals, inSize - pos, limit - written);
        pos += cmd.literals;
        written += cmd.literals;
        if (cmd.length != 0) copyMatch(out + written, cmd.distance, cmd.length, limit - written);
        written += cmd.length;
    }
    // Chunked moves may have run up to 15 bytes past the output; a decode that
    // stopped early leaves zeros there.
    if (written < limit) std::memset(out + written, 0, std::min(kMaxOvershoot, limit - written));
    result.written = written;
    return result;
}

}  // namespace ostra
