// The zoom editor's model: zoom steps, view sizing, events, tools, selection.

#include "ostra/editing/core/picture_ops.h"
#include "ostra/editing/core/zoom_ed.h"
#include "ostra/formats/random_bitmap.h"
#include "surface_fixture.h"

namespace editingtest {
namespace {

// Drives the zoom editor's model by direct calls, sending mouse events in view pixels and checking
// the results mostly in picture pixels. The fixture's load sets the editor's size, hands over the
// picture and then calls Loaded, which fits the view and the scroll ranges to both, so it comes
// before the events. What a press does depends on the tool chosen with SetTool: it zooms, selects,
// draws or fills. Messages and clipboard content end up in fakes, and a request to close is only
// counted.
constexpr TColor kRed = rgb(255, 0, 0);

class ZoomTest : public ::testing::Test {
protected:
    ZoomTest()
    {
        prompter.setFailureHandler([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
        zoom.onCloseRequest = [this] { ++closeRequests; };
    }
    // Size and picture have to be in place before Loaded, since it works out the view from them.
    void load(const Bitmap& picture, int size = 300)
    {
        zoom.Width = zoom.Height = size;
        zoom.Picture = picture;
        zoom.Loaded();
    }
    // Presses on cells of the view (zoom 8).
    void press(int cx, int cy, Qt::MouseButton b = Qt::LeftButton) { zoom.ImageMouseDown(b, b, {}, cx * 8 + 3, cy * 8 + 3); }
    // The + 3 puts the pointer inside the cell: cell 2 gives pixel 19, and 19 / 8 is 2 again.
    void move(int cx, int cy, Qt::MouseButtons b = Qt::LeftButton) { zoom.ImageMouseMove(b, {}, cx * 8 + 3, cy * 8 + 3); }
    void release(int cx, int cy) { zoom.ImageMouseUp(Qt::LeftButton, {}, {}, cx * 8 + 3, cy * 8 + 3); }
    void dragCells(QPoint from, QPoint to)
    {
        press(from.x(), from.y());
        move(to.x(), to.y());
        release(to.x(), to.y());
    }

    platform::FakePrompter prompter;
    platform::FakeClipboardPort clipboard;
    // Declared after the two fakes given to its constructor: members are destroyed in reverse
    // order, so the fakes outlive the editor.
    TZoomEd zoom{prompter, clipboard};
    int closeRequests = 0;
};

TEST_F(ZoomTest, ZoomSteps)
{
    load(uniform24(100, 100, kRed));
    std::vector<int> factors;
    for (int i = 0; i < 5; ++i) {
        zoom.ZoomButtonMouseDown(Qt::LeftButton);
        zoom.ZoomButtonMouseUp();
        factors.push_back(zoom.ZoomFactor);
    }
    // Steps of 2 from the starting zoom 8; the fifth press finds 16 and stays there.
    EXPECT_EQ(factors, (std::vector<int>{10, 12, 14, 16, 16}));
    EXPECT_TRUE(zoom.zoomHint().startsWith("16X"));

    zoom.ZoomFactor = 8;
    factors.clear();
    zoom.SetTool(int(TEditMode::emZoom));
    for (int i = 0; i < 3; ++i) {
        zoom.ImageMouseDown(Qt::RightButton, Qt::RightButton, {}, 5, 5);
        factors.push_back(zoom.ZoomFactor);
    }
    EXPECT_EQ(factors, (std::vector<int>{6, 4, 2}));
    EXPECT_EQ(closeRequests, 0);
    // At zoom 2 a further step out becomes a request to close. That press is not passed on to
    // onMouseDown, so the owner hears of it once, through the request.
    int downs = 0;
    zoom.onMouseDown = [&](auto...) { ++downs; };
    zoom.ImageMouseDown(Qt::RightButton, Qt::RightButton, {}, 5, 5);
    EXPECT_EQ(closeRequests, 1);
    EXPECT_EQ(downs, 0);
    // The same click's release, and a move, reach the editor before it is deleted.
    zoom.ImageMouseUp(Qt::RightButton, {}, {}, 5, 5);
    zoom.ImageMouseMove({}, {}, 6, 6);
}

TEST_F(ZoomTest, LoadedSizesTheView)
{
    load(uniform24(20, 200, kRed));
    // 20 columns at zoom 8 take 160 pixels, and the editor shrinks to 10 more than that. All
    // columns fit, so nothing is left to scroll sideways.
    EXPECT_EQ(zoom.Width, 170);
    EXPECT_EQ(zoom.SelLeft, 0);
    EXPECT_EQ(zoom.hScroll().maximum, 0);

    TZoomEd big(prompter, clipboard);
    big.Width = big.Height = 300;
    big.Picture = uniform24(38, 38, kRed);
    big.Loaded();
    // 38 columns would need 304 pixels. The view holds whole cells, 36 * 8 = 288, and two columns
    // stay out of sight.
    EXPECT_EQ(big.viewSize(), QSize(288, 288));
    EXPECT_EQ(big.SourceRect().size(), QSize(36, 36));

    TZoomEd tall(prompter, clipboard);
    tall.Width = tall.Height = 300;
    tall.SelTop = 480;  // beyond the range: the origin follows the bar
    tall.Picture = uniform24(20, 500, kRed);
    tall.Loaded();
    // 500 rows less the 36 in view make 464 the last possible origin, so the 480 set before is
    // pulled back to it.
    EXPECT_EQ(tall.vScroll().maximum, 464);
    EXPECT_EQ(tall.SelTop, 464);
}

TEST_F(ZoomTest, EventsAndTools)
{
    load(uniform24(100, 100, kRed));
    zoom.SelLeft = 10;
    zoom.SelTop = 20;
    QPoint moved, pressed;
    zoom.onMouseMove = [&](Qt::MouseButtons, Qt::KeyboardModifiers, int x, int y) { moved = {x, y}; };
    zoom.onMouseDown = [&](Qt::MouseButton, Qt::MouseButtons, Qt::KeyboardModifiers, int x, int y) { pressed = {x, y}; };
    zoom.ImageMouseMove({}, {}, 17, 33);
    zoom.ImageMouseDown(Qt::LeftButton, Qt::LeftButton, {}, 17, 33);
    // A move is reported in picture pixels, 10 + 17 / 8 = 12 and 20 + 33 / 8 = 24, but a press in
    // the view pixels it came with.
    EXPECT_EQ(moved, QPoint(12, 24));
    EXPECT_EQ(pressed, QPoint(17, 33));

    // A refused tool leaves the pen selected and gives one message each time, hence the count of 4
    // below.
    for (const int refused : {3, 9, 10, 12}) {
        EXPECT_FALSE(zoom.SetTool(refused));
        EXPECT_EQ(zoom.tool(), int(TEditMode::emPen));
    }
    EXPECT_EQ(prompter.messageTexts().count("Function not supported in Zoom mode"), 4);
    for (const int taken : {0, 1, 2, 4, 5, 6, 7, 8, 11}) EXPECT_TRUE(zoom.SetTool(taken)) << taken;
}

TEST_F(ZoomTest, SelectionDragCommitAndUndo)
{
    const Bitmap picture = ostratest::randomBitmap(30, 20, PixelFormat::pf24, 21);
    load(picture);
    zoom.SetTool(int(TEditMode::emSelect));
    // The end cell is not part of the block: columns 2 to 5 and rows 3 to 5 are taken, and they
    // are on the clipboard once the button is released.
    dragCells({2, 3}, {6, 6});  // a 4 x 3 block
    ASSERT_TRUE(zoom.selectionActive());
    EXPECT_EQ(clipboard.picture.size(), QSize(4, 3));
    // The commit below must still paste the selected pixels, so the editor may not fetch them from
    // the clipboard at that point.
    clipboard.setImage(QImage(2, 2, QImage::Format_RGB32));  // another program's content

    // Drag the block by (5, 0), then commit by a press outside.
    press(3, 4);
    move(8, 4);
    release(8, 4);
    press(25, 15);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            // Moved by 5, the block covers columns 7 to 10, clear of its source in columns 2 to 5,
            // so both places can be compared with the original.
            EXPECT_EQ(*GetPixel24(zoom.Picture, 7 + x, 3 + y), *GetPixel24(picture, 2 + x, 3 + y));
            EXPECT_EQ(*GetPixel24(zoom.Picture, 2 + x, 3 + y), *GetPixel24(picture, 2 + x, 3 + y));  // a drag copies
        }
    EXPECT_FALSE(zoom.selectionActive());

    // A stroke made while a new selection is active survives a later select press.
    dragCells({0, 0}, {2, 2});
    zoom.SetTool(int(TEditMode::emPen));
    zoom.FGColor = kRed;
    press(20, 10);
    release(20, 10);
    zoom.SetTool(int(TEditMode::emSelect));
    // This press ends the selection made at (0, 0). Putting back the picture as it was when
    // selected would lose the red pixel.
    press(25, 15);
    release(25, 15);
    EXPECT_EQ(RasterCanvas(zoom.Picture).pixel(20, 10), kRed);

    // Undo returns to the last selection's snapshot.
    const Bitmap snapshot = zoom.undoPicture();
    zoom.SetTool(int(TEditMode::emPen));
    press(1, 1);
    release(1, 1);
    zoom.Undo();
    EXPECT_EQ(zoom.Picture, snapshot);
}

TEST_F(ZoomTest, BottomRightToTopLeftSelectionIsCommittedByAPressInside)
{
    load(uniform24(30, 30, kRed));
    zoom.SetTool(int(TEditMode::emSelect));
    dragCells({8, 8}, {3, 3});
    ASSERT_TRUE(zoom.selectionActive());
    // The corners keep the order of the drag, so the first is the lower right one. A press between
    // them ends such a selection, where the block dragged rightwards and down in the test above
    // was picked up and moved.
    EXPECT_EQ(zoom.selectionRect().first, QPoint(8, 8));
    press(5, 5);
    EXPECT_FALSE(zoom.selectionActive());
}

TEST_F(ZoomTest, CellsBeyondThePictureAreLeftAlone)
{
    load(uniform24(10, 10, kRed));
    zoom.ZoomFactor = 2;  // the view now shows cells past the picture
    zoom.repaintView();
    zoom.SetTool(int(TEditMode::emPen));
    // At zoom 2 pixel 150 is cell 75, while the last valid index is 9. Pen and fill must both
    // check this before they touch a pixel.
    zoom.ImageMouseDown(Qt::LeftButton, Qt::LeftButton, {}, 150, 150);
    zoom.ImageMouseMove(Qt::LeftButton, {}, 160, 150);
    zoom.ImageMouseUp(Qt::LeftButton, {}, {}, 160, 150);
    zoom.SetTool(int(TEditMode::emFill));
    zoom.ImageMouseDown(Qt::LeftButton, Qt::LeftButton, {}, 150, 150);
    EXPECT_EQ(zoom.Picture, uniform24(10, 10, kRed));
}

}  // namespace
}  // namespace editingtest
