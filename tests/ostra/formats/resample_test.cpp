#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "ostra/formats/core/resample.h"

using namespace ostra;

TEST(ResampleFilterTest, FiltersHaveTheirShapes)
{
    for (const auto& entry : kResampleFilters) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(entry.function(-entry.support), 0.0);
        if (entry.function != BoxFilter) {  // Box takes x <= 0.5
            EXPECT_EQ(entry.function(entry.support), 0.0);
        }
        if (std::string(entry.name) == "Lanczos3") continue;
        // Partition of unity: the weights at unit spacing sum to 1.
        for (int i = 0; i < 50; ++i) {
            const double x = i / 50.0 - 0.49;
            double sum = 0;
            for (int k = -4; k <= 4; ++k) sum += entry.function(x + k);
            ASSERT_NEAR(sum, 1.0, 1e-6) << "x " << x;
        }
    }
    EXPECT_EQ(Lanczos3Filter(0), 1.0);
    for (int k : {-2, -1, 1, 2}) EXPECT_NEAR(Lanczos3Filter(k), 0.0, 1e-12);
    EXPECT_NEAR(MitchellFilter(0), 8.0 / 9, 1e-12);
}

TEST(ResampleTest, StepRowReducedWithMitchell)
{
    Bitmap row(8, 1, PixelFormat::pf24);
    for (int x = 4; x < 8; ++x)
        for (int k = 0; k < 3; ++k) row.scanLine(0)[3 * x + k] = 255;
    Bitmap out(4, 1, PixelFormat::pf24);
    ResampleBitmap(row, out, MitchellFilter, 2);
    const std::uint8_t* p = out.scanLine(0);
    EXPECT_EQ((std::vector<int>{p[0], p[3], p[6], p[9]}), (std::vector<int>{0, 3, 184, 255}));
}

// Weights are not normalised. At 5 -> 3 the weights of the first output sum to
// about 1.009, and each pass rounds to whole bytes: a constant 100 becomes 101 at
// the row's edge, and the column pass, which scales those 101s once more, gives
// 102 in the corner. A 2-D picture can therefore move by two where a row moves
// by one (and the excess grows with the value: 200 gives 204 in the corner).
TEST(ResampleTest, UnnormalisedWeightsMoveAConstantAtTheEdge)
{
    Bitmap source(5, 5, PixelFormat::pf24);
    std::fill(source.pixels().begin(), source.pixels().end(), std::uint8_t(100));
    Bitmap out(3, 3, PixelFormat::pf24);
    ResampleBitmap(source, out, MitchellFilter, 2);
    const int expected[3][3] = {{102, 101, 101}, {101, 100, 100}, {101, 100, 100}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            for (int k = 0; k < 3; ++k) EXPECT_EQ(out.scanLine(y)[3 * x + k], expected[y][x]) << x << "," << y;
}

// Every size here but 5 -> 3 sums its weights to 1; values near 100 stay within
// one along a row and within two in a picture (see above).
TEST(ResampleTest, ConstantPicturesStayCloseWithoutReadingOutside)
{
    struct Size {
        int from, to;
    };
    const Size sizes[] = {{16, 8}, {12, 3}, {6, 2}, {256, 2}, {5, 3}, {3, 7}};
    struct Fill {
        PixelFormat format;
        std::uint8_t value, alpha;
    };
    const Fill fills[] = {{PixelFormat::pf32, 100, 0}, {PixelFormat::pf32, 37, 255}, {PixelFormat::pf24, 100, 0}};
    for (const Fill& fill : fills)
        for (const Size& size : sizes) {
            SCOPED_TRACE(std::to_string(size.from) + " -> " + std::to_string(size.to));
            const int height = fill.format == PixelFormat::pf24 ? 1 : size.from;
            const int targetHeight = fill.format == PixelFormat::pf24 ? 1 : size.to;
            Bitmap source(size.from, height, fill.format);
            const int channels = fill.format == PixelFormat::pf32 ? 4 : 3;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < size.from; ++x)
                    for (int k = 0; k < channels; ++k) source.scanLine(y)[x * channels + k] = k == 3 ? fill.alpha : fill.value;
            const int bound = height == 1 ? 1 : 2;
            Bitmap out(size.to, targetHeight, PixelFormat::pf8);
            ResampleBitmap(source, out, MitchellFilter, 2);
            ASSERT_EQ(out.format(), fill.format);
            for (int y = 0; y < targetHeight; ++y)
                for (int x = 0; x < size.to; ++x)
                    for (int k = 0; k < channels; ++k) {
                        const int v = out.scanLine(y)[x * channels + k];
                        if (k == 3 && fill.alpha == 0) ASSERT_EQ(v, 0);
                        else ASSERT_LE(std::abs(v - (k == 3 ? fill.alpha : fill.value)), bound) << x << "," << y << " channel " << k;
                    }
        }
}

TEST(ResampleTest, BoxAtTheSameSizeCopiesAndOtherFormatsAreRefused)
{
    std::mt19937 rng(3);
    Bitmap source(7, 5, PixelFormat::pf32);
    for (auto& b : source.pixels()) b = static_cast<std::uint8_t>(rng());
    Bitmap out(7, 5, PixelFormat::pf32);
    ResampleBitmap(source, out, BoxFilter, 0.5);
    EXPECT_EQ(out, source);

    Bitmap indexed(4, 4, PixelFormat::pf8);
    EXPECT_THROW(ResampleBitmap(indexed, out, MitchellFilter, 2), std::invalid_argument);
}
