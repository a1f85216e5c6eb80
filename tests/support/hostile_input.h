#pragma once
// Hostile-input sweep shared by every codec test: every prefix of a valid file,
// then seeded corruptions (bit flips, 0x00/0xFF/0x7F bytes, maximal length fields).
// Each variant must give a clean load or a clean failure; the sanitizers catch the rest.

#include <cstdint>
#include <functional>
#include <random>
#include <span>
#include <vector>

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

inline void forEachHostileVariant(std::span<const std::uint8_t> valid, std::uint32_t seed,
                                  const std::function<void(const Bytes&)>& fn, int corruptions = 200)
{
    for (std::size_t n = 0; n < valid.size(); ++n) fn(Bytes(valid.begin(), valid.begin() + n));
    if (valid.empty()) return;

    std::mt19937 rng(seed);
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    static constexpr std::uint8_t kSpecial[] = {0x00, 0xFF, 0x7F, 0x80};
    for (int i = 0; i < corruptions; ++i) {
        Bytes v(valid.begin(), valid.end());
        // Corrupt the header region more often: that is where sizes and counts live.
        const std::size_t span = (i % 2 == 0) ? std::min<std::size_t>(v.size(), 64) : v.size();
        const int edits = 1 + static_cast<int>(pick(4));
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = pick(span);
            switch (pick(3)) {
            case 0: v[at] ^= static_cast<std::uint8_t>(1u << pick(8)); break;
            case 1: v[at] = kSpecial[pick(4)]; break;
            default:  // a maximal 32-bit field
                for (std::size_t k = at; k < std::min(v.size(), at + 4); ++k) v[k] = 0xFF;
            }
        }
        fn(v);
    }
}

}  // namespace testsupport
