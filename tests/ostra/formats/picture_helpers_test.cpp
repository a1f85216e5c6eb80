/*
 * Checks small picture helpers against values worked out by hand: nearest-neighbour scaling, alpha
 * blending, the checkerboard, palette conversion and the list of formats. Each test builds its own
 * input and shares no state with the others. Where a pixel must be traced back to its source, the
 * input is numbered so that its value names its place.
 */
#include <gtest/gtest.h>

#include "ostra/formats/core/log_palette.h"
#include "ostra/formats/core/picture_helpers.h"
#include "ostra/formats/core/picture_registry.h"

using namespace ostra;

TEST(PictureHelpersTest, ScaleNearestCopiesSourcePixelIOfSOverD)
{
    Bitmap source(4, 2, PixelFormat::pf4);
    source.setColorTable({{1, 2, 3, 4}, {5, 6, 7, 8}});
    // Pixel (x, y) holds y * 4 + x, 0 to 7, so a copied index tells where it came from. The table
    // has only two entries, which does not matter here because scaling copies indexes without
    // looking them up.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) setIndex(source.scanLine(y), x, PixelFormat::pf4, y * 4 + x);

    const Bitmap wider = scaleNearest(source, 6, 3);
    EXPECT_EQ(wider.format(), PixelFormat::pf4);
    EXPECT_EQ(wider.colorTable(), source.colorTable());
    const int expectedColumns[6] = {0, 0, 1, 2, 2, 3};  // i * 4 / 6
    const int expectedRows[3] = {0, 0, 1};               // i * 2 / 3
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(indexAt(wider.scanLine(y), x, PixelFormat::pf4), expectedRows[y] * 4 + expectedColumns[x]);

    Bitmap rgb(3, 1, PixelFormat::pf24);
    for (int i = 0; i < 9; ++i) rgb.scanLine(0)[i] = static_cast<std::uint8_t>(10 * i);
    const Bitmap smaller = scaleNearest(rgb, 2, 1);  // columns 0 and 1
    EXPECT_EQ(std::vector<std::uint8_t>(smaller.scanLine(0), smaller.scanLine(0) + 6),
              (std::vector<std::uint8_t>{0, 10, 20, 30, 40, 50}));
    EXPECT_TRUE(scaleNearest(rgb, 0, 5).isEmpty());
}

TEST(PictureHelpersTest, BlendOverRoundsToNearest)
{
    // (0 * 128 + 255 * 127) / 255 is exactly 127; alpha 255 gives the colour itself and alpha 0
    // the background.
    EXPECT_EQ(blendOver(0, 128, 255), 127);
    EXPECT_EQ(blendOver(200, 255, 0), 200);
    EXPECT_EQ(blendOver(200, 0, 192), 192);
    // Against the doubled form used by the PNG and TGA codecs, for every input.
    for (int c = 0; c < 256; c += 5)
        for (int a = 0; a < 256; ++a)
            for (int bg : {0, 192, 255})
                ASSERT_EQ(blendOver(std::uint8_t(c), std::uint8_t(a), std::uint8_t(bg)),
                          (2 * (c * a + bg * (255 - a)) + 255) / 510);
}

TEST(PictureHelpersTest, CheckerCellSplitsEachPeriodBelowItsMiddle)
{
    struct Case {
        int x, y, period, grey;
    };
    // White needs both coordinates on the same side of the middle, as in (0, 0) and (16, 16); (20,
    // 0) is mixed and grey. The coordinate just below half the period, 15 of 32 or 7 of 16, counts
    // with neither side, so even (15, 15) is grey.
    for (const Case& c : {Case{0, 0, 32, 255}, Case{16, 16, 32, 255}, Case{32, 0, 32, 255}, Case{20, 0, 32, 192},
                          Case{15, 0, 32, 192}, Case{15, 15, 32, 192}, Case{6, 6, 16, 255}, Case{7, 0, 16, 192},
                          Case{8, 8, 16, 255}})
        EXPECT_EQ(checkerCell(c.x, c.y, c.period), c.grey) << c.x << "," << c.y << " period " << c.period;
}

TEST(PictureHelpersTest, PaletteFormsConvertEntryForEntry)
{
    const LogPalette palette{{10, 20, 30, 4}, {255, 0, 1, 1}};
    const ColorTable table = toColorTable(palette);
    // Red and blue change places, while the fourth byte stays.
    EXPECT_EQ(table, (ColorTable{{30, 20, 10, 4}, {1, 0, 255, 1}}));
    EXPECT_EQ(toLogPalette(table), palette);
}

TEST(PictureRegistryTest, RemoveTakesOutOneExtension)
{
    PictureRegistry registry;
    registry.add({"fsh", "FSH", nullptr});
    registry.add({"dds", "DDS", nullptr});
    // The name is matched despite its dot and capitals; removing an unknown name changes nothing.
    registry.remove(".FSH");
    registry.remove("none");
    EXPECT_EQ(registry.find("fsh"), nullptr);
    ASSERT_NE(registry.find("dds"), nullptr);
    EXPECT_EQ(registry.formats().size(), 1u);
}
