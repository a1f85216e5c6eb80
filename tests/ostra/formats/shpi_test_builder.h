#pragma once
// Raw-byte SHPI images for tests, written field by field and independent of the
// library's records and writer.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace shpitest {

using Bytes = std::vector<std::uint8_t>;

inline void le(Bytes& out, std::uint32_t v, int n)
{
    for (int i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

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
    Bytes out = {f.type};
    le(out, f.next, 3);
    for (std::uint16_t v : {f.width, f.height, f.centreX, f.centreY, f.x, f.y}) le(out, v, 2);
    return out;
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
    Bytes out = {'S', 'H', 'P', 'I'};
    le(out, 0, 4);  // patched below
    le(out, static_cast<std::uint32_t>(entries.size()), 4);
    out.insert(out.end(), {'G', 'I', 'M', 'X'});
    std::uint32_t offset = static_cast<std::uint32_t>(16 + 8 * entries.size());
    for (const auto& [name, bytes] : entries) {
        for (std::size_t i = 0; i < 4; ++i) out.push_back(i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0);
        le(out, offset, 4);
        offset += static_cast<std::uint32_t>(bytes.size());
    }
    for (const auto& entry : entries) out.insert(out.end(), entry.second.begin(), entry.second.end());
    out.resize(out.size() + trailing, 0xEE);
    const auto total = static_cast<std::uint32_t>(out.size());
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<std::uint8_t>(total >> (8 * i));
    return out;
}

}  // namespace shpitest
