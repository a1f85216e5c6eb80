#pragma once
// Hand-made BMP files for the reader's tests, independent of our writer.

#include <cstdint>
#include <vector>

#include "common/byte_writer.h"

namespace ostratest {

using Bytes = std::vector<std::uint8_t>;

// A BMP of any header size; bit-field masks after a 40-byte header, inside longer ones.
struct BmpFixture {
    std::uint32_t headerBytes = 40;
    std::int32_t width = 2;
    std::int32_t height = 2;
    std::uint16_t bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    std::vector<std::uint32_t> masks = {};  // bit fields: after a 40-byte header, inside longer ones
    Bytes table = {};                  // raw entries, 3 or 4 bytes each
    Bytes pixels = {};

    Bytes build() const
    {
        const std::size_t maskTail = headerBytes == 40 ? masks.size() * 4 : 0;
        const auto offset = static_cast<std::uint32_t>(14 + headerBytes + maskTail + table.size());
        common::ByteWriter out;
        out.u8('B');
        out.u8('M');
        out.u32le(static_cast<std::uint32_t>(offset + pixels.size()));
        out.u32le(0);
        out.u32le(offset);
        out.u32le(headerBytes);
        if (headerBytes == 12) {
            out.u16le(static_cast<std::uint16_t>(width));
            out.u16le(static_cast<std::uint16_t>(height));
            out.u16le(1);
            out.u16le(bits);
        } else {
            out.u32le(static_cast<std::uint32_t>(width));
            out.u32le(static_cast<std::uint32_t>(height));
            out.u16le(1);
            out.u16le(bits);
            out.u32le(compression);
            out.u32le(static_cast<std::uint32_t>(pixels.size()));
            out.zeros(8);
            out.u32le(colorsUsed);
            out.u32le(0);
            for (auto mask : masks) out.u32le(mask);
            if (headerBytes > 40) out.zeros(headerBytes - 40 - masks.size() * 4);
        }
        out.append(table);
        out.append(pixels);
        return out.bytes();
    }
};

}  // namespace ostratest
