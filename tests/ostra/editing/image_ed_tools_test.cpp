// The surface's tools, the wand trace and the event order.

#include <set>

#include "ostra/editing/core/wand_trace.h"
#include "surface_fixture.h"

namespace editingtest {
namespace {

// Checks what the mouse tools do to the picture, selection, paste block, mode and cursor.
// traceWand is first called directly on small bitmaps; the other tests go through the fixture's
// surface with press, drag and release, and read the result from its public state. The tests
// depend on the order of gestures: a block stays floating from one gesture to the next, a press
// can drop a selection, and the pixels are compared between these stages. Rectangles drawn or
// pasted leave out their right and bottom edges, whereas a selection includes both corner pixels.
constexpr TColor kRed = rgb(255, 0, 0);
constexpr TColor kBlue = rgb(0, 0, 255);

TEST(TraceWand, Cases)
{
    std::vector<QPoint> points;
    const Bitmap square = uniform24(100, 100, kRed);
    ASSERT_EQ(traceWand(square, 50, 50, 0, points), WandTraceResult::Ok);
    // Counts distinct pixels, so a point the trace visits twice does not matter. The border of a
    // 100 x 100 square has 4 * 100 - 4 = 396 of them.
    std::set<std::pair<int, int>> distinct;
    for (const QPoint p : points) distinct.insert({p.x(), p.y()});
    EXPECT_EQ(distinct.size(), 396u);
    // The trace starts on the left edge just above the row of the start point and ends on that
    // row, so its two ends are neighbours and the outline closes.
    EXPECT_EQ(points.front(), QPoint(0, 49));
    EXPECT_EQ(points.back(), QPoint(0, 50));

    // The border alone would have 4 * 1000 - 4 = 3996 pixels.
    EXPECT_EQ(traceWand(uniform24(1000, 1000, kRed), 500, 500, 0, points), WandTraceResult::TooComplex);
    // Ok does not promise an outline. A start point in the left column gives Ok with no points,
    // and nothing is left in the vector from the earlier trace, so callers have to check for an
    // empty result.
    EXPECT_EQ(traceWand(square, 0, 50, 0, points), WandTraceResult::Ok);
    EXPECT_TRUE(points.empty());

    Bitmap lone = square;
    // Pixels are stored blue, green, red, so byte 3 * 9 + 2 = 29 is the red of x = 9, which drops
    // from 255 to 0.
    lone.scanLine(10)[3 * 9 + 2] = 0;  // the left neighbour of (10, 10) differs
    EXPECT_EQ(traceWand(lone, 10, 10, 0, points), WandTraceResult::Ok);
    EXPECT_TRUE(points.empty());

    // One channel off by 20: inside at tolerance 20, outside at 19.
    Bitmap offBy20 = uniform24(10, 10, rgb(100, 100, 100));
    // Byte 3 * 4 + 1 is the green of x = 4, so column 4 becomes a wall from top to bottom. At
    // tolerance 20 the trace crosses it and reaches x = 0; at 19 it stays at x = 5 and beyond.
    for (int y = 0; y < 10; ++y) offBy20.scanLine(y)[3 * 4 + 1] = 120;
    EXPECT_EQ(traceWand(offBy20, 8, 5, 20, points), WandTraceResult::Ok);
    EXPECT_TRUE(std::any_of(points.begin(), points.end(), [](QPoint p) { return p.x() == 0; }));
    EXPECT_EQ(traceWand(offBy20, 8, 5, 19, points), WandTraceResult::Ok);
    EXPECT_TRUE(std::all_of(points.begin(), points.end(), [](QPoint p) { return p.x() >= 5; }));

    EXPECT_EQ(traceWand(Bitmap(10, 10, PixelFormat::pf8), 5, 5, 0, points), WandTraceResult::NotRgb24);
}

using SurfaceTools = SurfaceTest;

QImage blueBlock()
{
    QImage block(10, 10, QImage::Format_RGB32);
    block.fill(Qt::blue);
    return block;
}

TEST_F(SurfaceTools, WandToolMessagesAndRegions)
{
    ed.Assign(Bitmap(10, 10, PixelFormat::pf8));
    const Bitmap before = ed.picture();
    int downs = 0;
    ed.onMouseDown = [&](auto...) { ++downs; };
    ed.SetTool(int(TEditMode::emWand));
    press(5, 5);
    EXPECT_EQ(prompter.messageTexts(), QStringList{"Magic Wand works only on 24Bpp Images"});
    // The refusal ends the press before the handler is called, so a listener never sees it.
    EXPECT_EQ(downs, 0);
    EXPECT_EQ(ed.EditMode, TEditMode::emWand);
    EXPECT_EQ(ed.picture(), before);

    ed.Assign(uniform24(1000, 1000, kRed));
    press(500, 500);
    EXPECT_EQ(prompter.messageTexts().last(), "Selection too complex");
    EXPECT_FALSE(ed.hasRegion());

    ed.Assign(uniform24(100, 100, kRed));
    ed.Tolerance = 0;
    press(50, 50);
    ASSERT_TRUE(ed.hasRegion());
    // A Shift-click outside keeps the region; a plain one drops it.
    ed.MouseDown(Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier, 99, 99);
    EXPECT_TRUE(ed.hasRegion());
    // The outline runs through pixels 0 to 99, and a region made from a polygon leaves out its
    // right column and bottom row. So (99, 99) lies outside it, although it has the wand's colour.
    press(99, 99);
    EXPECT_FALSE(ed.hasRegion());
}

TEST_F(SurfaceTools, SelectTool)
{
    ed.Assign(uniform24(40, 30, kRed));
    click(5, 6);
    EXPECT_TRUE(ed.HasSelection);
    // Both corner pixels belong to the selection, so a click without movement selects one pixel
    // rather than nothing.
    EXPECT_EQ(ed.ClipRectToPicture(), QRect(5, 6, 1, 1));

    dragFromTo({30, 25}, {10, 5});
    const QRect upLeft = ed.ClipRectToPicture();
    dragFromTo({10, 5}, {30, 25});
    EXPECT_EQ(ed.ClipRectToPicture(), upLeft);
    dragFromTo({10, 5}, {90, 90});
    // The far corner is clamped to the last pixel, (39, 29). QRect includes both points, so the
    // selection is 30 x 25.
    EXPECT_EQ(ed.ClipRectToPicture(), QRect(QPoint(10, 5), QPoint(39, 29)));

    ed.SelectAll();
    // A press while everything is selected drops the selection, and the rest of that gesture makes
    // no new one. It takes a second gesture to select again.
    press(3, 3);
    drag(20, 20);
    release(20, 20);
    EXPECT_FALSE(ed.HasSelection);
    dragFromTo({3, 3}, {8, 8});
    EXPECT_TRUE(ed.HasSelection);
}

TEST_F(SurfaceTools, ShapesAndPen)
{
    ed.Assign(uniform24(120, 80, kRed));
    ed.SetTool(int(TEditMode::emSelect));  // the select tool's state must not leak into shapes
    ed.SetTool(int(TEditMode::emRectangle));
    ed.FGColor = kBlue;
    ed.FillStyle = BrushStyle::Clear;
    dragFromTo({10, 10}, {30, 20});
    int outline = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x) {
            const TColor c = at(x, y);
            EXPECT_TRUE(c == kRed || c == kBlue) << x << "," << y;
            outline += c == kBlue;
        }
    // The box covers x 10 to 29 and y 10 to 19. Two sides of 20 and two of 10 count the four
    // corners twice, hence the 4 taken off: 56 pixels.
    EXPECT_EQ(outline, 2 * 20 + 2 * 10 - 4);
    EXPECT_EQ(at(10, 10), kBlue);
    EXPECT_EQ(at(29, 19), kBlue);
    EXPECT_EQ(at(20, 15), kRed);
    EXPECT_TRUE(ed.IsDirty);

    ed.SetTool(int(TEditMode::emLine));
    press(0, 50);
    drag(50, 50);
    release(50, 50);
    EXPECT_TRUE(ed.IsDirty);
    EXPECT_FALSE(ed.Selecting);
    EXPECT_EQ(at(49, 50), kBlue);
    // The end point of a line stays unpainted, which is why (49, 50) is the last blue pixel.
    EXPECT_EQ(at(50, 50), kRed);

    // The middle button alone fills with the last brush colour.
    ed.Assign(uniform24(20, 20, kRed));
    ed.SetTool(int(TEditMode::emFill));
    ed.FillStyle = BrushStyle::Solid;
    ed.BKColor = kBlue;
    click(1, 1, Qt::RightButton);
    EXPECT_EQ(at(5, 5), kBlue);
    // Both colours are now red, so a fill that took either of them would turn the picture red.
    // Blue staying in place shows that the brush of the right click is used again.
    ed.BKColor = kRed;
    ed.FGColor = kRed;
    click(1, 1, Qt::MiddleButton);
    EXPECT_EQ(at(5, 5), kBlue);

    // The pen's middle button draws in the background colour.
    ed.SetTool(int(TEditMode::emPen));
    ed.BKColor = kBlack;
    press(2, 2, Qt::MiddleButton);
    release(2, 2, Qt::MiddleButton);
    EXPECT_EQ(at(2, 2), kBlack);
    press(2, 2);
    drag(40, 40);  // beyond the picture: clipped, no crash
    release(40, 40);
}

TEST_F(SurfaceTools, RoundRectCornerIsSixTenthsOff)
{
    // 100 x 50: corner 100 - 60 by 50 - 30. Drawn both ways, the corner pixel stays free.
    ed.Assign(uniform24(120, 70, kRed));
    ed.SetTool(int(TEditMode::emRoundRect));
    ed.FGColor = kBlue;
    dragFromTo({0, 0}, {100, 50});
    EXPECT_EQ(at(0, 0), kRed);
    EXPECT_EQ(at(0, 25), kBlue);
    Bitmap expected = uniform24(120, 70, kRed);
    RasterCanvas c(expected);
    c.pen.color = kBlue;
    // Nothing here sets the surface's fill, so the comparison also pins its default to solid
    // white.
    c.brush = {kWhite, BrushStyle::Solid};
    c.roundRect(0, 0, 100, 50, 40, 20);
    EXPECT_EQ(ed.picture(), expected);
}

TEST_F(SurfaceTools, PasteMoveResizeApplyAndBeep)
{
    ed.Assign(uniform24(50, 50, kRed));
    clipboard.setImage(blueBlock());
    ed.PasteAsSelection();
    ASSERT_EQ(ed.EditMode, TEditMode::emPaste);
    // Right and bottom are exclusive: the 10 x 10 block covers pixels 0 to 9.
    EXPECT_EQ(ed.PasteRect, (TRect{0, 0, 10, 10}));

    // Move by (5, 5).
    press(3, 3);
    // The block follows the distance dragged, not the pointer: from 3 to 8 is 5 each way. Pixel
    // (2, 2) turns red again because the picture under the old place is put back.
    drag(8, 8);
    release(8, 8);
    EXPECT_EQ(ed.PasteRect, (TRect{5, 5, 15, 15}));
    EXPECT_EQ(at(5, 5), kBlue);
    EXPECT_EQ(at(2, 2), kRed);

    // A release outside beeps once and leaves the block floating.
    press(7, 7);
    release(40, 40);
    EXPECT_EQ(prompter.beeps(), 1);
    EXPECT_EQ(ed.EditMode, TEditMode::emPaste);

    // Resize through the handle.
    press(15, 15);
    EXPECT_EQ(ed.EditMode, TEditMode::emSelect);
    drag(25, 25);
    release(25, 25);
    EXPECT_EQ(ed.EditMode, TEditMode::emPaste);
    EXPECT_EQ(ed.PasteRect, (TRect{5, 5, 25, 25}));
    EXPECT_EQ(at(24, 24), kBlue);

    // A second resize lifts the block too: shrinking it leaves no copy of the larger one.
    press(25, 25);
    drag(15, 15);
    release(15, 15);
    EXPECT_EQ(ed.PasteRect, (TRect{5, 5, 15, 15}));
    EXPECT_EQ(at(14, 14), kBlue);
    EXPECT_EQ(at(20, 20), kRed);

    // A press outside applies it.
    press(45, 45);
    EXPECT_EQ(ed.EditMode, TEditMode::emSelect);
    EXPECT_EQ(at(10, 10), kBlue);
    EXPECT_EQ(at(20, 20), kRed);
    ed.Undo();
    EXPECT_EQ(at(10, 10), kRed);  // back to the snapshot taken by the paste
}

// A press on the block's left column or top row picks it up; its right column and
// bottom row lie outside it, so a press there applies it.
TEST_F(SurfaceTools, PressOnTheBlocksEdgesPicksItUpOrAppliesIt)
{
    // Each point comes with whether it picks the block up. The corner (10, 10) is left out of the
    // list, because a press at that corner starts a resize.
    const std::vector<std::pair<QPoint, bool>> presses = {
        {{0, 0}, true}, {{0, 5}, true}, {{5, 0}, true}, {{9, 9}, true}, {{10, 5}, false}, {{5, 10}, false},
    };
    for (const auto& [point, picksUp] : presses) {
        ed.Assign(uniform24(50, 50, kRed));
        clipboard.setImage(blueBlock());
        ed.PasteAsSelection();
        press(point.x(), point.y());
        EXPECT_EQ(ed.pasteDragging(), picksUp) << point.x() << "," << point.y();
        EXPECT_EQ(ed.EditMode, picksUp ? TEditMode::emPaste : TEditMode::emSelect) << point.x() << "," << point.y();
        release(point.x(), point.y());
        if (picksUp) {
            // A press and release without movement leaves the block floating where it was, so
            // another press outside is needed to apply it. After that both kinds of case can share
            // the check below.
            EXPECT_EQ(ed.PasteRect, (TRect{0, 0, 10, 10}));
            press(45, 45);
        }
        EXPECT_EQ(at(0, 0), kBlue);
    }
}

TEST_F(SurfaceTools, FreeSelectStopsAtTheBufferAndClosesTheOutline)
{
    ed.Assign(uniform24(100, 100, kRed));
    ed.SetTool(int(TEditMode::emFreeSelect));
    press(1, 1);
    // Sends more points than the buffer takes, walking rows of 90 pixels that all lie inside the
    // picture.
    for (int i = 0; i < 3500; ++i) drag(1 + i % 90, 1 + (i / 90) % 90);
    release(50, 50);
    EXPECT_EQ(ed.SelPointCount(), 3000);
    // The 3000 points include the closing one, which repeats the start, so room for it is kept
    // even when the buffer is full.
    EXPECT_EQ(ed.SelPoints().back(), QPoint(1, 1));
    EXPECT_TRUE(ed.hasRegion());
}

TEST_F(SurfaceTools, EventOrder)
{
    ed.Assign(uniform24(30, 30, kRed));
    std::vector<int> seenSelX2;
    bool hasSelectionAtUp = false;
    ed.onMouseMove = [&](auto...) { seenSelX2.push_back(ed.SelX2); };
    ed.onMouseUp = [&](auto...) { hasSelectionAtUp = ed.HasSelection; };
    press(2, 2);
    drag(10, 10);
    drag(12, 12);
    release(12, 12);
    // The move handler runs before the surface updates its selection. The first move still sees
    // the 2 set by the press, and the second sees the 10 of the first move, not 12.
    EXPECT_EQ(seenSelX2, (std::vector<int>{2, 10}));
    EXPECT_TRUE(hasSelectionAtUp);
}

TEST_F(SurfaceTools, SetToolCursorsAndBrush)
{
    struct Case {
        int ordinal;
        TEditMode mode;
        int cursor;
    };
    // Ordinal 3 ends in emSelect, just as 0 does. The emFreeSelect case has to stay last, as the
    // check after the loop expects that mode.
    const Case cases[] = {{0, TEditMode::emSelect, 3},  {2, TEditMode::emPen, 7},     {3, TEditMode::emSelect, 3},
                          {4, TEditMode::emFill, 5},    {5, TEditMode::emDropper, 4}, {8, TEditMode::emRectangle, 3},
                          {10, TEditMode::emWand, 9},   {11, TEditMode::emZoom, 8},   {12, TEditMode::emFreeSelect, 3}};
    EXPECT_EQ(ed.cursorSlot(), 3);
    for (const Case& k : cases) {
        ed.SetTool(k.ordinal);
        EXPECT_EQ(ed.EditMode, k.mode) << k.ordinal;
        EXPECT_EQ(ed.cursorSlot(), k.cursor) << k.ordinal;
    }
    ed.SelectAll();
    // An unknown ordinal still drops the selection but leaves the mode as it was.
    ed.SetTool(40);
    EXPECT_FALSE(ed.HasSelection);
    EXPECT_EQ(ed.EditMode, TEditMode::emFreeSelect);
}

}  // namespace
}  // namespace editingtest
