// The colour reducer: at most the asked colours, exact when there are fewer.

#include <gtest/gtest.h>

#include <set>

#include "ostra/formats/core/reduce_colors.h"
#include "ostra/formats/random_bitmap.h"
#include "ostra/formats/support/recording_progress.h"

namespace {

using namespace ostra;

// Reads one byte per pixel, so b must be pf8. The set is ordered, which lets a caller take its
// last element as the highest index used.
std::set<int> usedIndices(const Bitmap& b)
{
    std::set<int> used;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) used.insert(b.scanLine(y)[x]);
    return used;
}

TEST(ReduceColors, KeepsToTheMaximum)
{
    for (const PixelFormat format : {PixelFormat::pf24, PixelFormat::pf8, PixelFormat::pf32, PixelFormat::pf15}) {
        for (const int maxColors : {1, 16, 256}) {
            const Bitmap source = ostratest::randomBitmap(40, 30, format, 11);
            const Bitmap reduced = reduceColors(source, maxColors, Dither::Nearest);
            ASSERT_EQ(reduced.format(), PixelFormat::pf8);
            EXPECT_LE(reduced.colorTable().size(), std::size_t(maxColors));
            EXPECT_LE(usedIndices(reduced).size(), std::size_t(maxColors));
            // If the highest index lies inside the table, all do. rbegin needs a non-empty set,
            // which 40 x 30 pixels ensure.
            EXPECT_EQ(*usedIndices(reduced).rbegin() < int(reduced.colorTable().size()), true);
        }
    }
    // A one-byte index can reach 256 entries at most, so the accepted range is 1 to 256 and both
    // neighbours are refused.
    EXPECT_THROW(reduceColors(Bitmap(2, 2, PixelFormat::pf24), 0, Dither::Nearest), std::invalid_argument);
    EXPECT_THROW(reduceColors(Bitmap(2, 2, PixelFormat::pf24), 257, Dither::Nearest), std::invalid_argument);
}

TEST(ReduceColors, FewerColoursThanTheMaximumStayExact)
{
    Bitmap source(6, 4, PixelFormat::pf24);
    const std::uint8_t colors[3][3] = {{10, 20, 30}, {200, 100, 0}, {7, 7, 7}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            const auto* c = colors[(x + y) % 3];
            std::copy(c, c + 3, source.scanLine(y) + 3 * x);
        }
    const Bitmap reduced = reduceColors(source, 16, Dither::Nearest);
    ASSERT_EQ(reduced.colorTable().size(), 3u);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            // Goes through the table because the order of its entries is not fixed here. At x = 2,
            // y = 3 the source colour is (2 + 3) % 3 = 2, so B, G and R must all be 7 and the
            // fourth byte 0.
            const ColorEntry e = reduced.colorTable()[reduced.scanLine(y)[x]];
            const auto* c = colors[(x + y) % 3];
            EXPECT_EQ((std::array{e.b, e.g, e.r, e.x}), (std::array<std::uint8_t, 4>{c[0], c[1], c[2], 0}));
        }
}

TEST(ReduceColors, OneProgressStepPerRow)
{
    std::vector<std::string> log;
    ostratest::RecordingProgress progress(log);
    reduceColors(ostratest::randomBitmap(5, 7, PixelFormat::pf8, 3), 16, Dither::Nearest, &progress);
    // Seven rows give seven steps. Comparing the whole log also shows that reduceColors sets no
    // range and shows no window itself.
    EXPECT_EQ(log, std::vector<std::string>(7, "add 1"));
}

}  // namespace
