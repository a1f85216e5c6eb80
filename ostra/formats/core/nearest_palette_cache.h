#pragma once
// Nearest colour-table entries, each colour searched once: pictures repeat colours
// a lot, and a search walks the whole table.

#include <cstdint>
#include <unordered_map>

#include "ostra/formats/core/color_entry.h"

namespace ostra {

class NearestPaletteCache {
public:
    explicit NearestPaletteCache(const ColorTable& table) : table_(table) {}

    std::uint8_t operator()(std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        const std::uint32_t key = (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b;
        if (key == lastKey_) return lastIndex_;  // neighbours mostly share a colour
        auto [it, inserted] = nearest_.try_emplace(key, std::uint8_t(0));
        if (inserted) it->second = static_cast<std::uint8_t>(nearestPaletteIndex(table_, r, g, b));
        lastKey_ = key;
        lastIndex_ = it->second;
        return lastIndex_;
    }

private:
    const ColorTable& table_;
    std::unordered_map<std::uint32_t, std::uint8_t> nearest_;
    std::uint32_t lastKey_ = 0xFFFFFFFF;  // no colour has this key
    std::uint8_t lastIndex_ = 0;
};

}  // namespace ostra
