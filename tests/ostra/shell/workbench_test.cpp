/*
 * Checks the palette workbench model, the true-colour layout helpers, the recolour model and the
 * box fitting without a window. The palette tests begin with show(), which loads a picture and a
 * working palette, then edit and read the public fields back. The recolour tests go from load(),
 * which also picks a colour, to update() or resetAll(), and compare raw pixel values. The layout
 * helpers convert those raw values to channels and back, so the recolour expectations rest on
 * them.
 */
#include "ostra/shell/tools/palette_workbench_model.h"
#include "ostra/shell/tools/recolor_model.h"

#include <gtest/gtest.h>

namespace {

using namespace ostra::shell;
using ostra::Bitmap;
using ostra::ColorEntry;
using ostra::PixelFormat;

// Entry i is the grey (i, i, i) at opacity 255, so an entry that was changed or restored is
// recognised by its value alone.
Palette256 greyPalette()
{
    Palette256 palette{};
    for (int i = 0; i < 256; ++i) palette[i] = {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 255};
    return palette;
}

PaletteWorkbenchModel shown(const Bitmap& picture = Bitmap(4, 4, PixelFormat::pf8))
{
    PaletteWorkbenchModel model;
    model.show(picture, greyPalette());
    return model;
}

TEST(PaletteUndoRing, KeepsTheLastHundredChangesAndUndoesThemInReverse)
{
    PaletteWorkbenchModel model = shown();
    for (int i = 0; i < 101; ++i) model.update(i, {1, 2, 3, std::uint8_t(i)});
    // The ring holds 100 changes at positions 0 to 99, so the 101st update pushed out the change
    // of entry 0.
    EXPECT_EQ(model.undoRing.top(), 99);
    for (int i = 100; i >= 1; --i) {
        ASSERT_TRUE(model.undo());
        EXPECT_EQ(model.currentIndex, i);
        EXPECT_EQ(model.workPalette[i], greyPalette()[i]);
    }
    EXPECT_FALSE(model.undo());
    EXPECT_FALSE(model.undoEnabled);
    // Entry 0 still carries its change although nothing is left to undo, so the palette must still
    // count as changed.
    EXPECT_TRUE(model.paletteChanged);
    EXPECT_EQ(model.workPalette[0], (ColorEntry{1, 2, 3, 0}));  // the first change was dropped from the ring

    PaletteWorkbenchModel reset = shown();
    reset.update(5, {9, 9, 9, 40});
    // resetOpacities() turns undoEnabled off but keeps the ring: after one more update, the first
    // undo restores entry 6 and the second reaches back past the reset to entry 5.
    reset.resetOpacities();
    EXPECT_FALSE(reset.undoEnabled);
    EXPECT_EQ(reset.workPalette[5].x, 255);
    reset.update(6, {7, 7, 7, 7});
    ASSERT_TRUE(reset.undo());
    ASSERT_TRUE(reset.undo());
    EXPECT_EQ(reset.workPalette[5], greyPalette()[5]);
}

TEST(PaletteWorkbench, OpacityViewBlendsOverTheCheckerboardInFloat)
{
    PaletteWorkbenchModel model = shown(Bitmap(17, 17, PixelFormat::pf8));  // index 0 everywhere
    const auto at = [](const Bitmap& view, int x, int y) { return int(view.scanLine(y)[3 * x]); };
    struct Row {
        ColorEntry colour;
        int x, y, expected;
    };
    // The squares alternate between 255 and 192, and column 7 already lies in the second one.
    // Opacity 128 leaves 127/255 of the background: black over 192 gives 95.6, rounded to 96, and
    // white over 192 gives 128 + 95.6, rounded to 224. Cutting off the fraction would give 95 and
    // 223.
    const std::vector<Row> rows = {
        {{0, 0, 0, 0}, 7, 0, 192},  {{0, 0, 0, 0}, 0, 7, 192},    {{0, 0, 0, 0}, 8, 8, 255},
        {{0, 0, 0, 0}, 16, 16, 255}, {{0, 0, 0, 0}, 0, 0, 255},   {{0, 0, 0, 255}, 8, 8, 0},
        {{0, 0, 0, 128}, 0, 0, 127}, {{0, 0, 0, 128}, 7, 0, 96}, {{255, 255, 255, 128}, 7, 0, 224},
    };
    for (const Row& row : rows) {
        model.workPalette[0] = row.colour;
        EXPECT_EQ(at(model.renderOpacityView(), row.x, row.y), row.expected) << row.x << "," << row.y;
    }
}

TEST(PaletteWorkbench, AlphaFillIsAnUpdateKeepingTheColourAndCustomValuesAreClamped)
{
    PaletteWorkbenchModel model = shown();
    model.fillOpacity = 0;
    // The opacity comes from fillOpacity. The call selects the entry, pushes one undo step and
    // also carries the new opacity into the picture's colour table.
    model.alphaFill(9);
    EXPECT_EQ(model.currentIndex, 9);
    EXPECT_EQ(model.workPalette[9], (ColorEntry{9, 9, 9, 0}));
    EXPECT_EQ(model.undoRing.top(), 0);
    EXPECT_EQ(model.image1.colorTable()[9].x, 0);
    EXPECT_EQ(PaletteWorkbenchModel::parseFillOpacity("abc"), 255);
    EXPECT_EQ(PaletteWorkbenchModel::parseFillOpacity("300"), 255);
    EXPECT_EQ(PaletteWorkbenchModel::parseFillOpacity("-5"), 0);
    EXPECT_EQ(PaletteWorkbenchModel::parseFillOpacity("77"), 77);
}

TEST(PaletteWorkbench, ColorMatchTakesTheNearestLowestIndexAndKeeps4BitEntriesInSixteen)
{
    Bitmap picture(4, 1, PixelFormat::pf8);
    // Pixel x holds index x, so the resulting row reads directly as the map from old to new
    // indices.
    for (int x = 0; x < 4; ++x) picture.scanLine(0)[x] = std::uint8_t(x);
    PaletteWorkbenchModel model;
    Palette256 work{};
    work[0] = {0, 0, 0, 255};
    work[1] = {100, 100, 100, 255};
    work[2] = {250, 250, 250, 255};
    work[3] = {0, 0, 200, 255};
    model.show(picture, work);
    Palette256 imported{};
    imported.fill({10, 200, 10, 255});
    imported[1] = {0, 0, 0, 255};      // 0 maps here, before the equal entry 5
    imported[5] = {0, 0, 0, 255};
    imported[7] = {90, 90, 90, 255};   // nearest to 1
    imported[20] = {255, 255, 255, 255};
    imported[3] = {0, 0, 190, 255};
    model.importPalette = imported;
    model.performColorMatch(false);
    EXPECT_EQ(std::vector<int>(model.image1.scanLine(0), model.image1.scanLine(0) + 4), (std::vector<int>{1, 7, 20, 3}));

    // The first match rewrote the indices in image1, so the picture is shown again to start from
    // 0, 1, 2, 3.
    model.show(picture, work);
    model.importPalette = imported;
    model.performColorMatch(true);
    // Entry 20 is still the closest to 250 but lies outside the first 16, so the nearest entry
    // below 16 has to be taken.
    EXPECT_LT(model.image1.scanLine(0)[2], 16);
}

TEST(TrueColorLayout, ComposeAndDecomposeRoundTripAtTheEndsOfTheirRanges)
{
    for (const auto layout : {TrueColorLayout::L1555, TrueColorLayout::L565, TrueColorLayout::L8888, TrueColorLayout::L888}) {
        const LayoutRanges ranges = layoutRanges(layout, Workbench::Transparency);
        for (const int colour : {0, ranges.colorMax})
            for (const int opacity : {0, ranges.opacityMax}) {
                // Green sits at the opposite end from red and blue, so channel fields that overlap
                // break the round trip.
                const LayoutColor c{colour, ranges.colorMax - colour, colour, opacity};
                EXPECT_EQ(decomposeColor(layout, composeColor(layout, c)), c) << int(layout);
            }
    }
    // Red takes bits 10 to 14 (31 << 10 = 0x7C00) and the opacity bit 15, which makes 0xFC00.
    EXPECT_EQ(composeColor(TrueColorLayout::L1555, {31, 0, 0, 1}), 0xFC00u);
    // Green runs only to 31 here too: 31 << 6 = 0x07C0, and the opacity takes the lowest bit of
    // the six-bit green field, 0x0020.
    EXPECT_EQ(composeColor(TrueColorLayout::L565, {0, 31, 0, 1}), 0x07E0u);
    EXPECT_FALSE(layoutRanges(TrueColorLayout::L565, Workbench::EntryColors).opacityEnabled);
    EXPECT_FALSE(layoutRanges(TrueColorLayout::L888, Workbench::EntryColors).opacityEnabled);
    EXPECT_EQ(layoutForEntryType(0xFE), TrueColorLayout::L1555);
    EXPECT_EQ(layoutForEntryType(0xFD), TrueColorLayout::L8888);
    EXPECT_EQ(layoutForEntryType(0x78), TrueColorLayout::L565);
    EXPECT_EQ(layoutForEntryType(0x7F), TrueColorLayout::L888);
    EXPECT_EQ(layoutForEntryType(0x42), TrueColorLayout::None);
}

TEST(RecolorModel, UpdateChangesOnlyPixelsEqualToThePickedColour)
{
    Bitmap picture(2, 1, PixelFormat::pf15);
    setPixelValue(picture, TrueColorLayout::L1555, 0, 0, 0x8000 | 0x1F);
    setPixelValue(picture, TrueColorLayout::L1555, 1, 0, 0x1F);  // same colour, transparent
    RecolorModel model(TrueColorLayout::L1555, Workbench::EntryColors);
    model.load(picture);
    EXPECT_EQ(model.pickedColor(), (LayoutColor{0, 0, 31, 1}));
    // The match includes the opacity bit, so 0x001F does not equal the picked 0x801F and only one
    // pixel changes.
    EXPECT_EQ(model.update({31, 0, 0, 1}), 1);
    EXPECT_EQ(pixelValue(model.realImage(), TrueColorLayout::L1555, 0, 0), 0xFC00u);
    EXPECT_EQ(pixelValue(model.realImage(), TrueColorLayout::L1555, 1, 0), 0x1Fu);
    // The picked colour follows the update; had it stayed at the old blue, this call would find no
    // pixel.
    EXPECT_EQ(model.update({0, 31, 0, 1}), 1);  // the same pixel again
    EXPECT_EQ(pixelValue(model.realImage(), TrueColorLayout::L1555, 0, 0), 0x83E0u);
    EXPECT_TRUE(model.saveEnabled);
}

TEST(RecolorModel, ResetAllAndTheTransparencyViewPerLayoutAndWorkbench)
{
    Bitmap p15(1, 1, PixelFormat::pf15), p16(1, 1, PixelFormat::pf16), p32(40, 40, PixelFormat::pf32);
    RecolorModel m1555(TrueColorLayout::L1555, Workbench::Transparency);
    m1555.load(p15);
    EXPECT_EQ(pixelValue(m1555.transparencyView(), TrueColorLayout::L1555, 0, 0), 0x7FFFu);
    m1555.resetAll();
    EXPECT_EQ(pixelValue(m1555.transparencyView(), TrueColorLayout::L1555, 0, 0), 0x8000u);

    RecolorModel entry565(TrueColorLayout::L565, Workbench::EntryColors), trans565(TrueColorLayout::L565, Workbench::Transparency);
    entry565.load(p16);
    trans565.load(p16);
    // With entry colours, 565 has no opacity, so view and reset leave the pixel at 0. In the
    // transparency workbench a transparent pixel is drawn white without the low green bit (0xFFFF
    // - 0x20 = 0xFFDF), and resetAll() sets that bit.
    EXPECT_EQ(pixelValue(entry565.transparencyView(), TrueColorLayout::L565, 0, 0), 0u);
    EXPECT_EQ(pixelValue(trans565.transparencyView(), TrueColorLayout::L565, 0, 0), 0xFFDFu);
    entry565.resetAll();
    trans565.resetAll();
    EXPECT_EQ(pixelValue(entry565.realImage(), TrueColorLayout::L565, 0, 0), 0u);
    EXPECT_EQ(pixelValue(trans565.realImage(), TrueColorLayout::L565, 0, 0), 0x20u);

    RecolorModel m8888(TrueColorLayout::L8888, Workbench::Transparency);
    m8888.load(p32);  // alpha 0 everywhere
    const Bitmap view = m8888.transparencyView();
    // An edge between squares runs between columns 14 and 15, so these two neighbours differ.
    for (const auto& [x, y, grey] : std::vector<std::tuple<int, int, int>>{{14, 14, 255}, {15, 14, 192}, {16, 16, 255}, {14, 16, 192}})
        EXPECT_EQ(view.scanLine(y)[3 * x], grey) << x << "," << y;
    m8888.resetAll();
    EXPECT_EQ(m8888.realImage().scanLine(0)[3], 255);
}

TEST(RecolorModel, PicturesWithoutAlphaAreOpaqueIn1555AndSaveBitmapsCarryTheOpacity)
{
    Bitmap rgb(1, 1, PixelFormat::pf24);
    RecolorModel model(TrueColorLayout::L1555, Workbench::EntryColors);
    model.load(rgb);
    EXPECT_EQ(model.pickedColor().opacity, 1);
    model.update({1, 2, 3, 0});
    const Bitmap saved = model.importBitmap();
    // The bytes run blue, green, red, opacity, and each five-bit channel is multiplied by 8: 3, 2,
    // 1 become 24, 16, 8.
    EXPECT_EQ(std::vector<int>(saved.scanLine(0), saved.scanLine(0) + 4), (std::vector<int>{24, 16, 8, 0}));

    Bitmap p16(1, 1, PixelFormat::pf16);
    setPixelValue(p16, TrueColorLayout::L565, 0, 0, composeColor(TrueColorLayout::L565, {4, 5, 6, 0}));
    RecolorModel m565(TrueColorLayout::L565, Workbench::EntryColors);
    m565.load(p16);
    const Bitmap saved565 = m565.importBitmap();
    // The pixel was composed with opacity 0, yet 565 entry colours have no opacity and are
    // exported with 255.
    EXPECT_EQ(std::vector<int>(saved565.scanLine(0), saved565.scanLine(0) + 4), (std::vector<int>{48, 40, 32, 255}));
}

}  // namespace

#include "ostra/shell/tools/fit_image_to_box.h"

namespace {

TEST(FitImageToBox, LargePicturesShrinkKeepingTheirAspectAndSmallOnesAreCentred)
{
    using ostra::shell::fitImageToBox;
    // Halving gives 100 by 50, and the 50 spare rows are split evenly, so the picture starts at y
    // = 25.
    EXPECT_EQ(fitImageToBox(200, 100, 100, 100).rect, QRect(0, 25, 100, 50));
    EXPECT_EQ(fitImageToBox(100, 200, 100, 100).rect, QRect(25, 0, 50, 100));
    const auto small = fitImageToBox(50, 40, 100, 100);
    EXPECT_EQ(small.rect, QRect(25, 30, 50, 40));
    EXPECT_FALSE(small.stretch);
}

}  // namespace
