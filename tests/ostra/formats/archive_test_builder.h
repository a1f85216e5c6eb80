#pragma once
// Raw-byte BIGF and COFB archives for tests.

#include "common/byte_writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace archivetest {

using Bytes = std::vector<std::uint8_t>;

struct Record {
    std::uint32_t offset;
    std::uint32_t size;
    std::string name;
};

// Offsets and sizes take 4 bytes in BIGF, 3 in COFB.
inline Bytes directory(const std::vector<Record>& records, int numberBytes)
{
    common::ByteWriter out;
    for (const auto& r : records) {
        for (std::uint32_t v : {r.offset, r.size}) {
            if (numberBytes == 4) out.u32be(v);
            else out.u24be(v);
        }
        out.append({reinterpret_cast<const std::uint8_t*>(r.name.data()), r.name.size()});
        out.u8(0);
    }
    return out.bytes();
}

// "BIGF", archive size, count, header length, directory, then `trailing` data bytes.
inline Bytes bigf(const std::vector<Record>& records, std::size_t trailing = 32)
{
    const Bytes dir = directory(records, 4);
    common::ByteWriter out;
    out.append(Bytes{'B', 'I', 'G', 'F'});
    out.u32be(static_cast<std::uint32_t>(16 + dir.size() + trailing));
    out.u32be(static_cast<std::uint32_t>(records.size()));
    out.u32be(static_cast<std::uint32_t>(16 + dir.size()));
    out.append(dir);
    out.bytes().resize(out.size() + trailing, 0xDD);
    return out.bytes();
}

// C0 FB, header length (6 + directory), count, directory, then `trailing` data bytes.
inline Bytes cofb(const std::vector<Record>& records, std::size_t trailing = 32)
{
    const Bytes dir = directory(records, 3);
    common::ByteWriter out;
    out.u16be(0xC0FB);
    out.u16be(static_cast<std::uint16_t>(6 + dir.size()));
    out.u16be(static_cast<std::uint16_t>(records.size()));
    out.append(dir);
    out.bytes().resize(out.size() + trailing, 0xDD);
    return out.bytes();
}

}  // namespace archivetest
