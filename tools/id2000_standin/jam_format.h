#pragma once
// The toy JAM format that the stand-in library reads (test and demo equipment):
// "LJ", u16 version 1, u32 N, N records {u8 level, u8 name length, name, u32
// offset, u32 size}, then the data. Folders have size 0.

#include <cstdint>
#include <string>
#include <vector>

namespace jamtoy {

struct Record {
    std::uint8_t level = 0;
    std::string name;
    std::vector<std::uint8_t> data;  // empty for a folder
};

inline void putU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline std::vector<std::uint8_t> build(const std::vector<Record>& records)
{
    std::size_t directory = 8;
    for (const auto& r : records) directory += 2 + r.name.size() + 8;
    std::vector<std::uint8_t> out = {'L', 'J', 1, 0};
    putU32(out, static_cast<std::uint32_t>(records.size()));
    std::size_t offset = directory;
    for (const auto& r : records) {
        out.push_back(r.level);
        out.push_back(static_cast<std::uint8_t>(r.name.size()));
        out.insert(out.end(), r.name.begin(), r.name.end());
        putU32(out, static_cast<std::uint32_t>(r.data.empty() ? 0 : offset));
        putU32(out, static_cast<std::uint32_t>(r.data.size()));
        offset += r.data.size();
    }
    for (const auto& r : records) out.insert(out.end(), r.data.begin(), r.data.end());
    return out;
}

}  // namespace jamtoy
