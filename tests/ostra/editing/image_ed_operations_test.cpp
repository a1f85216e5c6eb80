// Picture operations of the surface: rotate, flip, counts, crop, replace,
// negative, resample, canvas size.

#include "ostra/editing/core/picture_ops.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/qt/qimage_view.h"
#include "ostra/formats/random_bitmap.h"
#include "ostra/formats/support/recording_progress.h"
#include "surface_fixture.h"

namespace editingtest {
namespace {

// Exercises the surface's whole-picture operations through the fixture, which owns the surface, a
// prompter and a clipboard and turns coordinates into mouse gestures. A typical test assigns a
// picture, may drag a selection, runs one operation and then checks pixels, selection state and
// messages. Assign starts each step anew, so the order inside a test matters mainly between one
// Assign and the next. Pixels are read straight from the picture; unusual sizes and formats are
// there to reach the refusals and the row padding.
constexpr TColor kRed = rgb(255, 0, 0);
constexpr TColor kBlue = rgb(0, 0, 255);
constexpr TColor kGreen = rgb(0, 255, 0);

using SurfaceOperations = SurfaceTest;

TEST(RotateBitmap, FourByThreeTurnedByNinety)
{
    // Rows of the source carry their row number in blue; the fill is 99.
    Bitmap source(4, 3, PixelFormat::pf24);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) SetPixel24(source, x, y, {std::uint8_t(10 * y + x), 0, 0});
    // Takes radians, while the surface's Rotate below takes degrees.
    const Bitmap turned = *RotateBitmap(source, {99, 0, 0}, std::numbers::pi / 2);
    ASSERT_EQ(turned.width(), 3);
    ASSERT_EQ(turned.height(), 4);
    for (int y = 0; y < 4; ++y) {
        // Fixes the exact placement: column 0 is fill, column 1 holds source row 2 and column 2
        // holds source row 1. Dividing blue by 10 gives back the row, as 23 / 10 = 2.
        EXPECT_EQ(GetPixel24(turned, 0, y)->b, 99) << y;
        EXPECT_EQ(GetPixel24(turned, 1, y)->b / 10, 2) << y;
        EXPECT_EQ(GetPixel24(turned, 2, y)->b / 10, 1) << y;
    }
    // Formats other than 24 bits, here 16, give no result instead of a converted one.
    EXPECT_FALSE(RotateBitmap(Bitmap(4, 3, PixelFormat::pf16), {}, 1).has_value());
}

TEST_F(SurfaceOperations, Rotate)
{
    ed.Assign(uniform24(40, 10, kRed));
    ed.Rotate(90);
    EXPECT_EQ(ed.picture().width(), 10);
    EXPECT_EQ(ed.picture().height(), 40);

    ed.Assign(uniform24(40, 40, kRed));
    ed.BKColor = kBlue;
    ed.Rotate(45);
    const int w = ed.picture().width();
    const int h = ed.picture().height();
    // At 45 degrees the enlarged picture's corners lie outside the turned square and take the
    // background colour.
    for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) EXPECT_EQ(at(x, y), kBlue);
    EXPECT_EQ(at(w / 2, h / 2), kRed);

    const Bitmap random = ostratest::randomBitmap(7, 5, PixelFormat::pf24, 5);
    ed.Assign(random);
    ed.Rotate(0);
    EXPECT_TRUE(samePixels(ed.picture(), random));

    // A rectangle selection floats, turned, at (0, 0), and goes to the clipboard.
    dragFromTo({2, 1}, {5, 2});
    ed.Rotate(90);
    EXPECT_EQ(ed.EditMode, TEditMode::emPaste);
    // The drag covers 4 by 2 pixels, both end points included, so the turned block is 2 by 4. The
    // right and bottom of the rectangle are exclusive.
    EXPECT_EQ(ed.PasteRect, (TRect{0, 0, 2, 4}));
    EXPECT_EQ(clipboard.picture.size(), QSize(2, 4));
}

TEST_F(SurfaceOperations, Flip)
{
    Bitmap three = uniform24(3, 2, kRed);
    SetPixel24(three, 0, 0, ColorToPixel(kBlue));
    SetPixel24(three, 2, 0, ColorToPixel(kGreen));
    ed.Assign(three);
    ed.Flip(true, false);
    EXPECT_EQ(at(0, 0), kGreen);
    EXPECT_EQ(at(1, 0), kRed);
    EXPECT_EQ(at(2, 0), kBlue);

    // A selection floats at its own place; applying it equals a flip of the area.
    const Bitmap random = ostratest::randomBitmap(10, 10, PixelFormat::pf8, 6);
    ed.Assign(random);
    dragFromTo({2, 3}, {6, 7});
    ed.Flip(false, true);
    EXPECT_EQ(ed.EditMode, TEditMode::emPaste);
    EXPECT_TRUE(ed.HasSelection);
    // Unlike Rotate, the block keeps its place: columns 2 to 6 and rows 3 to 7, with exclusive
    // ends 7 and 8.
    EXPECT_EQ(ed.PasteRect, (TRect{2, 3, 7, 8}));
    press(0, 0);  // applies
    for (int y = 3; y <= 7; ++y)
        for (int x = 2; x <= 6; ++x) EXPECT_EQ(*GetPixelIndex(ed.picture(), x, y), *GetPixelIndex(random, x, 10 - y));
    EXPECT_EQ(*GetPixelIndex(ed.picture(), 0, 0), *GetPixelIndex(random, 0, 0));

    ed.Assign(Bitmap(4, 4, PixelFormat::pf16));
    ed.Flip(true, true);
    EXPECT_EQ(prompter.messageTexts().last(), "Flip allowed on 8bpp or 24Bpp only");
}

TEST_F(SurfaceOperations, CountColors)
{
    Bitmap two = uniform24(5, 5, kRed);
    SetPixel24(two, 1, 1, ColorToPixel(kBlue));
    ed.Assign(two);
    EXPECT_EQ(ed.CountColors(), 2);
    ed.Assign(uniform24(5, 5, kRed));
    EXPECT_EQ(ed.CountColors(), 1);
    Bitmap indexed(5, 5, PixelFormat::pf8);
    indexed.setColorTable(ColorTable(256));
    SetPixelIndex(indexed, 2, 2, 7);
    ed.Assign(indexed);
    // All table entries are alike, so the 2 shows that used indexes are counted and not distinct
    // colours.
    EXPECT_EQ(ed.CountColors(), 2);
    EXPECT_FALSE(ed.IsDirty);
    ed.Assign(ostratest::randomBitmap(5, 5, PixelFormat::pf32, 1));
    // A 32-bit picture isn't counted; even random pixels give 1.
    EXPECT_EQ(ed.CountColors(), 1);
}

TEST_F(SurfaceOperations, CropReplaceAndNegative)
{
    const Bitmap random = ostratest::randomBitmap(12, 12, PixelFormat::pf24, 8);
    ed.Assign(random);
    // Dragged from bottom right to top left; the selection must be put in order first, giving
    // columns 5 to 9 and so a width of 5.
    dragFromTo({9, 9}, {5, 5});
    ed.Crop();
    ASSERT_EQ(ed.picture().width(), 5);
    EXPECT_EQ(*GetPixel24(ed.picture(), 0, 0), *GetPixel24(random, 5, 5));

    // A free region crossing the right edge: only pixels inside change.
    ed.Assign(uniform24(20, 20, kRed));
    ed.SetTool(int(TEditMode::emFreeSelect));
    press(10, 5);
    // The region runs to x = 30 in a picture 20 wide, so the operation must clip it to the
    // picture.
    drag(30, 5);
    drag(30, 15);
    drag(10, 15);
    release(10, 15);
    ed.ReplaceColor(kRed, kBlue);
    // Column 19 is the last one inside both picture and region; column 5 lies left of the region.
    // The picture's size must not follow the region.
    EXPECT_EQ(at(19, 10), kBlue);
    EXPECT_EQ(at(5, 10), kRed);
    EXPECT_FALSE(ed.hasRegion());
    EXPECT_EQ(ed.picture().width(), 20);

    // A region inverts its inside and its closed outline, each pixel once.
    ed.Assign(uniform24(20, 20, rgb(0, 0, 0)));
    ed.SetTool(int(TEditMode::emFreeSelect));
    press(2, 2);
    drag(10, 2);
    drag(10, 10);
    drag(2, 10);
    release(2, 10);
    ed.Negative();
    EXPECT_TRUE(ed.hasRegion());
    // Takes corners, an edge and the inside. A pixel inverted by both the fill and the outline
    // would be black again and fail.
    for (auto [x, y] : {std::pair{2, 2}, {10, 10}, {6, 6}, {10, 5}, {2, 10}}) EXPECT_EQ(at(x, y), kWhite) << x << "," << y;
    EXPECT_EQ(at(11, 11), rgb(0, 0, 0));
    EXPECT_EQ(at(1, 5), rgb(0, 0, 0));

    // Inverting twice must give back the original in each format, and the first pass must change
    // something, or the second check would prove nothing.
    for (PixelFormat format : {PixelFormat::pf1, PixelFormat::pf4, PixelFormat::pf8, PixelFormat::pf15,
                               PixelFormat::pf16, PixelFormat::pf24, PixelFormat::pf32}) {
        const Bitmap original = ostratest::randomBitmap(9, 4, format, 9);
        ed.Assign(original);
        ed.Negative();
        EXPECT_NE(ed.picture(), original);
        ed.Negative();
        EXPECT_EQ(ed.picture(), original) << int(format);
    }
}

// After an earlier edit, Undo right after these operations gives back the picture
// from just before them, not the one from before the earlier edit. With a floating
// block answered No, the snapshot holds the picture without the block.
TEST_F(SurfaceOperations, UndoAfterAnEarlierEditGivesThePictureBeforeTheOperation)
{
    // One operation to run, with the gesture that makes its selection, if it needs one.
    struct Row {
        const char* name;
        std::function<void()> select;  // null: the whole picture
        std::function<void(TImageEd&)> run;
    };
    const auto rectangle = [this] { dragFromTo({2, 2}, {7, 6}); };
    const auto region = [this] {
        ed.SetTool(int(TEditMode::emFreeSelect));
        press(1, 1);
        drag(8, 1);
        drag(8, 7);
        // Released without a drag to that point, so the surface has to close the outline itself.
        release(1, 7);
    };
    const std::vector<Row> rows = {
        {"Negative", nullptr, [](TImageEd& e) { e.Negative(); }},
        {"Negative selection", rectangle, [](TImageEd& e) { e.Negative(); }},
        {"Negative region", region, [](TImageEd& e) { e.Negative(); }},
        {"ColorizeHSV", nullptr, [](TImageEd& e) { e.ColorizeHSV(40, 10, -20); }},
        {"ColorizeRGB selection", rectangle, [](TImageEd& e) { e.ColorizeRGB(30, -30, 60); }},
        {"Rotate", nullptr, [](TImageEd& e) { e.Rotate(90); }},
    };
    for (const bool floatingBlock : {false, true}) {
        for (const Row& row : rows) {
            // A press applies a floating block, so making a selection would settle it before the
            // operation could ask. These rows run only without a block.
            if (floatingBlock && row.select) continue;
            ed.Assign(ostratest::randomBitmap(12, 9, PixelFormat::pf24, 21));
            // The earlier edit leaves a snapshot of its own, which a missing snapshot in the next
            // operation would wrongly bring back.
            ed.Flip(true, false);
            const Bitmap afterEarlierEdit = ed.picture();
            if (floatingBlock) {
                QImage block(4, 4, QImage::Format_RGB32);
                block.fill(Qt::blue);
                clipboard.setImage(block);
                ed.PasteAsSelection();
                // Queued before the operation runs, since it asks about the floating block at
                // once. No drops the block.
                prompter.scriptAnswer(platform::Answer::No);
            }
            if (row.select) row.select();
            row.run(ed);
            // If the operation had changed nothing, the comparison after Undo would pass without
            // testing anything.
            ASSERT_NE(ed.picture(), afterEarlierEdit) << row.name;
            ed.Undo();
            EXPECT_TRUE(samePixels(ed.picture(), afterEarlierEdit)) << row.name << " floating " << floatingBlock;
            // The region rows switch the tool, and the surface is shared by all rows, so it is set
            // back for the next one.
            ed.SetTool(int(TEditMode::emSelect));
        }
    }
}

TEST_F(SurfaceOperations, Resample)
{
    ed.Assign(uniform24(40, 30, rgb(100, 150, 200)));
    // Shrinks one side and enlarges the other in one call. A uniform picture must stay uniform,
    // give or take one for rounding.
    ed.Resample(17, 61);
    ASSERT_EQ(ed.picture().width(), 17);
    ASSERT_EQ(ed.picture().height(), 61);
    for (int y = 0; y < 61; ++y)
        for (int x = 0; x < 17; ++x) {
            const Bgr p = *GetPixel24(ed.picture(), x, y);
            EXPECT_NEAR(p.r, 100, 1);
            EXPECT_NEAR(p.b, 200, 1);
        }

    const Bitmap indexed = ostratest::randomBitmap(10, 10, PixelFormat::pf8, 10);
    ed.Assign(indexed);
    ed.Resample(20, 5);
    EXPECT_EQ(ed.picture().format(), PixelFormat::pf8);
    // The result returns to 8 bits with the same table, although the work is done in 24.
    EXPECT_EQ(ed.picture().colorTable(), indexed.colorTable());

    // Copies taken before the refused calls, to show that a refusal leaves both the picture and
    // the undo step alone.
    const Bitmap before = ed.picture();
    const Bitmap undo = ed.undoPicture();
    EXPECT_THROW(ed.Resample(0, 10), OstraLimitError);
    // 40000 by 10 needs little memory, so this checks the limit on a side's length.
    EXPECT_THROW(ed.Resample(40000, 10), OstraLimitError);
    EXPECT_EQ(ed.picture(), before);
    EXPECT_EQ(ed.undoPicture(), undo);

    // An 8-bit picture is resampled through 24 bits: a size that fits at 8 bits but not at 24
    // is refused before the floating block's question and the snapshot.
    QImage block(2, 2, QImage::Format_RGB32);
    block.fill(Qt::blue);
    clipboard.setImage(block);
    ed.PasteAsSelection();
    // Counted after the paste, so that only a snapshot taken by the refused call could change it.
    const int snapshots = ed.snapshotCount();
    // At one byte per pixel this is 512 MiB, at three bytes it is 1.5 GiB.
    EXPECT_THROW(ed.Resample(32768, 16384), OstraLimitError);
    EXPECT_EQ(ed.snapshotCount(), snapshots);
    EXPECT_EQ(ed.EditMode, TEditMode::emPaste);
}

TEST_F(SurfaceOperations, CanvasSizeGrowsWhite)
{
    ed.Assign(uniform24(4, 4, kRed));
    ed.SetCanvasSize(6, 5);
    // The old picture stays at the top left; the new columns and rows are white.
    EXPECT_EQ(at(3, 3), kRed);
    EXPECT_EQ(at(5, 0), kWhite);
    EXPECT_EQ(at(0, 4), kWhite);
    EXPECT_TRUE(ed.IsDirty);
    EXPECT_THROW(ed.SetCanvasSize(-1, 5), OstraLimitError);
}

}  // namespace
}  // namespace editingtest

namespace editingtest {
namespace {

TEST_F(SurfaceOperations, ColorDepthAndGrey)
{
    const Bitmap indexed = ostratest::randomBitmap(12, 9, PixelFormat::pf8, 12);
    ed.Assign(indexed);
    ed.SetColorDepth(PixelFormat::pf8, 256);
    // An 8-bit picture that may keep 256 colours already fits, so nothing changes.
    EXPECT_EQ(ed.picture(), indexed);

    Bitmap many(20, 15, PixelFormat::pf24);
    // All 300 colours differ although blue wraps after 255: pixels 0 and 256 share blue 0 but have
    // green 0 and 128. That is more than a table of 256 can hold.
    for (int i = 0; i < 300; ++i) SetPixel24(many, i % 20, i / 20, {std::uint8_t(i), std::uint8_t(i / 2), std::uint8_t(i * 7)});
    ed.Assign(many);
    ed.SetColorDepth(PixelFormat::pf8, 256);
    EXPECT_EQ(ed.picture().format(), PixelFormat::pf8);
    EXPECT_EQ(ed.picture().colorTable().size(), 256u);
    EXPECT_LE(ed.CountColors(), 256);

    // The reduction shows its window through the factory and steps it once per row.
    std::vector<std::string> log;
    int pumps = 0;
    // The lambda and the progress object refer to the local log, which therefore has to outlive
    // the reduction that uses them.
    ed.setProgressFactory([&](int mode, const std::string& caption) -> std::unique_ptr<ProgressUi> {
        log.push_back("window " + std::to_string(mode) + " " + caption);
        return std::make_unique<ostratest::RecordingProgress>(log);
    });
    ed.setPumpHook([&] { ++pumps; });
    ed.Assign(indexed);
    ed.SetColorDepth(PixelFormat::pf8, 16);
    EXPECT_LE(ed.CountColors(), 16);
    EXPECT_EQ(log.front(), "window 1 Color Reduction in Progress");
    // One step for each of the picture's 9 rows.
    EXPECT_EQ(std::count(log.begin(), log.end(), "add 1"), 9);
    EXPECT_EQ(pumps, 1);

    ed.Assign(uniform24(2, 2, rgb(31, 20, 10)));
    ed.GrayScale();
    // The grey agrees with the plain mean of the channels, (31 + 20 + 10) / 3 = 20 with the
    // remainder dropped.
    EXPECT_EQ(*GetPixel24(ed.picture(), 1, 1), (Bgr{20, 20, 20}));

    Bitmap shortTable(3, 3, PixelFormat::pf8);
    // Four entries instead of 256. The operation reports the short table but still greys the
    // entries it has: (30 + 60 + 90) / 3 = 60.
    shortTable.setColorTable(ColorTable(4, ColorEntry{30, 60, 90, 0}));
    ed.Assign(shortTable);
    ed.GrayScale();
    EXPECT_EQ(prompter.calls().back().icon, platform::MessageIcon::None);
    EXPECT_EQ(prompter.messageTexts().last(), "Error finding palette information");
    EXPECT_EQ(ed.picture().colorTable()[*GetPixelIndex(ed.picture(), 0, 0)].g, 60);

    ed.Assign(Bitmap(3, 3, PixelFormat::pf16));
    ed.GrayScale();
    EXPECT_EQ(prompter.messageTexts().last(), "only 8 and 24 bpp modes supported");
    // Even the refused 16-bit picture ends up marked dirty.
    EXPECT_TRUE(ed.IsDirty);
}

}  // namespace
}  // namespace editingtest
