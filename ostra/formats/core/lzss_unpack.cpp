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

// Decodes the command at in[0]; in holds at least the command bytes.
Command decodeCommand(const std::uint8_t* in)
{
    const std::size_t c = in[0];
    if (c < 0x80)
        return {2, c & 3, ((c >> 2) & 7) + 3, ((c & 0x60) << 3) + in[1] + 1u, false};
    if (c < 0xC0)
        return {3, std::size_t(in[1]) >> 6, (c & 0x3F) + 4, ((std::size_t(in[1]) & 0x3F) << 8) + in[2] + 1u, false};
    if (c < 0xE0)
        return {4, c & 3, (((c >> 2) & 3) << 8) + in[3] + 5u, ((c & 0x10) << 12) + (std::size_t(in[1]) << 8) + in[2] + 1u,
                false};
    if (c < 0xFC) return {1, ((c & 0x1F) + 1) * 4, 0, 0, false};
    return {1, c & 3, 0, 0, true};
}

std::size_t commandBytes(std::uint8_t c)
{
    if (c < 0x80) return 2;
    if (c < 0xC0) return 3;
    if (c < 0xE0) return 4;
    return 1;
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
        if (cmd.literals != 0) std::memcpy(out + written, in + pos, cmd.literals);
        pos += cmd.literals;
        written += cmd.literals;
        if (cmd.length != 0) {
            const std::uint8_t* from = out + written - cmd.distance;
            if (cmd.distance >= cmd.length) {
                std::memcpy(out + written, from, cmd.length);
            } else {
                // Overlapping copies repeat a pattern and must run byte by byte.
                for (std::size_t k = 0; k < cmd.length; ++k) out[written + k] = from[k];
            }
            written += cmd.length;
        }
    }
    result.written = written;
    return result;
}

}  // namespace ostra
