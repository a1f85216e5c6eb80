#pragma once
// Raw-byte SHPI images for tests, written field by field and independent of the
// library's records and writer.

#include "common/byte_writer.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace shpitest {

using Bytes = std::vector<std::uint8_t>;

struct BlockFields {
    std::uint8_t type = 0;
    std::uint32_t next = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint16_t centreX = 0;
    std::uint16_t centreY = 0;
    std::uint16_t x = 0;
    std::uint16_t y = 0;
};

inline Bytes blockHeader(const BlockFields& f)
{
    common::ByteWriter out;
    out.u8(f.type);
    out.u24le(f.next);
    for (std::uint16_t v : {f.width, f.height, f.centreX, f.centreY, f.x, f.y}) out.u16le(v);
    return out.bytes();
}

// A block header followed by dataBytes bytes of filler.
inline Bytes block(const BlockFields& f, std::size_t dataBytes)
{
    Bytes out = blockHeader(f);
    out.resize(out.size() + dataBytes, 0x5A);
    return out;
}

inline Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Header, directory and the entries' bytes one after another; trailing bytes
// follow the last entry so that sizes cannot be taken from the image's end.
inline Bytes image(const std::vector<std::pair<std::string, Bytes>>& entries, std::size_t trailing = 64)
{
    common::ByteWriter out;
    out.append(Bytes{'S', 'H', 'P', 'I'});
    out.u32le(0);  // patched below
    out.u32le(static_cast<std::uint32_t>(entries.size()));
    out.append(Bytes{'G', 'I', 'M', 'X'});
    std::uint32_t offset = static_cast<std::uint32_t>(16 + 8 * entries.size());
    for (const auto& [name, bytes] : entries) {
        for (std::size_t i = 0; i < 4; ++i) out.u8(i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0);
        out.u32le(offset);
        offset += static_cast<std::uint32_t>(bytes.size());
    }
    for (const auto& entry : entries) out.append(entry.second);
    out.bytes().resize(out.size() + trailing, 0xEE);
    out.patchU32le(4, static_cast<std::uint32_t>(out.size()));
    return out.bytes();
}

}  // namespace shpitest
