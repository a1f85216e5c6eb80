#include <algorithm>
#include <gtest/gtest.h>

#include "ostra/formats/core/quantizer.h"

using namespace ostra;

namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

// Rows from the top.
Bitmap rgbPicture(int width, const std::vector<Rgb>& pixels)
{
    const int height = static_cast<int>(pixels.size()) / width;
    Bitmap bitmap(width, height, PixelFormat::pf24);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        std::uint8_t* p = bitmap.scanLine(static_cast<int>(i) / width) + 3 * (i % width);
        p[0] = pixels[i].b;
        p[1] = pixels[i].g;
        p[2] = pixels[i].r;
    }
    return bitmap;
}

std::vector<ColorEntry> extract(const Bitmap& picture, int maxColors)
{
    TColorQuantizer quantizer(maxColors, 8);
    quantizer.AddBitmapColors(picture);
    std::vector<ColorEntry> entries(256);
    entries.resize(static_cast<std::size_t>(quantizer.ExtractColors(entries)));
    return entries;
}

}  // namespace

TEST(QuantizerTest, Cases)
{
    // Fewer colours than the maximum: each once, in tree order.
    EXPECT_EQ(extract(rgbPicture(2, {{255, 0, 0}, {0, 0, 255}, {255, 0, 0}, {0, 255, 0}}), 16),
              (std::vector<ColorEntry>{{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}}));
    EXPECT_EQ(extract(rgbPicture(3, std::vector<Rgb>(9, {10, 20, 30})), 4), (std::vector<ColorEntry>{{30, 20, 10, 0}}));
    // Siblings at the deepest level merge into their rounded-down mean.
    EXPECT_EQ(extract(rgbPicture(2, {{100, 50, 50}, {101, 50, 50}}), 1), (std::vector<ColorEntry>{{50, 50, 100, 0}}));
    EXPECT_TRUE(extract(Bitmap(4, 4, PixelFormat::pf32), 8).empty());
    EXPECT_TRUE(extract(Bitmap(4, 4, PixelFormat::pf16), 8).empty());

    // Indexed pictures go through their table; an index past it is black.
    Bitmap indexed(2, 1, PixelFormat::pf8);
    indexed.setColorTable({{1, 2, 3, 0}});
    indexed.scanLine(0)[1] = 7;
    EXPECT_EQ(extract(indexed, 8), (std::vector<ColorEntry>{{0, 0, 0, 0}, {1, 2, 3, 0}}));

    EXPECT_THROW(TColorQuantizer(8, 9), std::invalid_argument);
    EXPECT_THROW(TColorQuantizer(0, 8), std::invalid_argument);
}

TEST(QuantizerTest, BottomRowIsAddedFirst)
{
    const Bitmap picture = rgbPicture(2, {{200, 10, 10}, {201, 10, 10}, {10, 10, 200}, {11, 10, 200}});
    // B, G, R, x.
    EXPECT_EQ(extract(picture, 3),
              (std::vector<ColorEntry>{{200, 10, 10, 0}, {200, 10, 11, 0}, {10, 10, 200, 0}}));
}

TEST(QuantizerTest, ExtractWritesAtMostTheSpan)
{
    TColorQuantizer quantizer(16, 8);
    quantizer.AddBitmapColors(rgbPicture(4, {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}}));
    std::vector<ColorEntry> two(2);
    EXPECT_EQ(quantizer.ExtractColors(two), 2);
}

TEST(QuantizerTest, ManyBrightPixelsKeepTheirMean)
{
    // 18.9 million white pixels in one leaf: their channel sums pass 2^32. One
    // narrow picture added nine times keeps the test small.
    Bitmap white(4096, 512, PixelFormat::pf24);
    for (int y = 0; y < white.height(); ++y) std::fill_n(white.scanLine(y), white.stride(), std::uint8_t{255});
    TColorQuantizer quantizer(1, 8);
    for (int i = 0; i < 9; ++i) quantizer.AddBitmapColors(white);
    std::vector<ColorEntry> entries(1);
    ASSERT_EQ(quantizer.ExtractColors(entries), 1);
    EXPECT_EQ(entries[0], (ColorEntry{255, 255, 255, 0}));
}
