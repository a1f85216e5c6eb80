#pragma once
// Raw-byte BIGF and COFB archives for tests.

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

inline void be(Bytes& out, std::uint32_t v, int n)
{
    for (int i = n - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline Bytes directory(const std::vector<Record>& records, int numberBytes)
{
    Bytes out;
    for (const auto& r : records) {
        be(out, r.offset, numberBytes);
        be(out, r.size, numberBytes);
        out.insert(out.end(), r.name.begin(), r.name.end());
        out.push_back(0);
    }
    return out;
}

// "BIGF", archive size, count, header length, directory, then `trailing` data bytes.
inline Bytes bigf(const std::vector<Record>& records, std::size_t trailing = 32)
{
    const Bytes dir = directory(records, 4);
    Bytes out = {'B', 'I', 'G', 'F'};
    be(out, static_cast<std::uint32_t>(16 + dir.size() + trailing), 4);
    be(out, static_cast<std::uint32_t>(records.size()), 4);
    be(out, static_cast<std::uint32_t>(16 + dir.size()), 4);
    out.insert(out.end(), dir.begin(), dir.end());
    out.resize(out.size() + trailing, 0xDD);
    return out;
}

// C0 FB, header length (6 + directory), count, directory, then `trailing` data bytes.
inline Bytes cofb(const std::vector<Record>& records, std::size_t trailing = 32)
{
    const Bytes dir = directory(records, 3);
    Bytes out = {0xC0, 0xFB};
    be(out, static_cast<std::uint32_t>(6 + dir.size()), 2);
    be(out, static_cast<std::uint32_t>(records.size()), 2);
    out.insert(out.end(), dir.begin(), dir.end());
    out.resize(out.size() + trailing, 0xDD);
    return out;
}

}  // namespace archivetest
