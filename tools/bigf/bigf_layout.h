#pragma once
// The byte layout of a BIGF archive, without Qt: a big-endian header ("BIGF", archive
// size, entry count, header length), the directory (offset, size, name, zero byte
// per entry), then the data. Shared by the demo installation and the stand-in tool.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace demo::bigf {

struct Entry {
    std::string name;
    std::vector<std::uint8_t> data;
};

std::vector<std::uint8_t> build(const std::vector<Entry>& entries);

// The entries of a well-formed archive; nullopt for anything else.
std::optional<std::vector<Entry>> parse(std::span<const std::uint8_t> archive);

}  // namespace demo::bigf
