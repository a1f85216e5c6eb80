#include "common/png_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The filter as the standard states it, byte by byte with the true left distance.
Bytes referenceFilter(int filter, const Bytes& raw, const Bytes& above, std::size_t bpp)
{
    Bytes out(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const int a = i >= bpp ? raw[i - bpp] : 0;
        const int b = above[i];
        const int c = i >= bpp ? above[i - bpp] : 0;
        const int predictor = filter == 1   ? a
                              : filter == 2 ? b
                              : filter == 3 ? (a + b) / 2
                              : filter == 4 ? common::png::paethPredictor(a, b, c)
                                            : 0;
        out[i] = static_cast<std::uint8_t>(raw[i] - predictor);
    }
    return out;
}

}  // namespace

// Rows held in buffers of exactly their length, so that the sanitizer sees any byte
// touched outside; every left distance up to 17, rows that end inside a pixel included.
TEST(PngRows, EveryPixelSizeFiltersWithinTheRowAndRoundTrips)
{
    for (std::size_t bpp = 1; bpp <= 17; ++bpp) {
        for (std::size_t length = 1; length <= 3 * bpp + 2; ++length) {
            Bytes raw(length), above(length);
            for (std::size_t i = 0; i < length; ++i) {
                raw[i] = static_cast<std::uint8_t>(31 * i + 7 * bpp + 200);
                above[i] = static_cast<std::uint8_t>(97 * i + bpp);
            }
            for (int filter = 0; filter <= 5; ++filter) {
                const std::string name = "bpp " + std::to_string(bpp) + " length " + std::to_string(length) +
                                         " filter " + std::to_string(filter);
                Bytes filtered(length);
                common::png::filterRow(static_cast<std::uint8_t>(filter), raw.data(), above.data(), filtered.data(),
                                       length, bpp);
                EXPECT_EQ(filtered, referenceFilter(filter, raw, above, bpp)) << name;
                common::png::unfilterRow(static_cast<std::uint8_t>(filter), filtered.data(), above.data(), length, bpp);
                EXPECT_EQ(filtered, raw) << name;
            }
        }
    }
}
