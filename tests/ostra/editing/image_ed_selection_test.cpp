// Selections, clipboard, text, undo, loading and the pending-paste questions.

#include "ostra/editing/core/bitmap_clipboard.h"
#include "ostra/editing/core/picture_ops.h"
#include "ostra/formats/core/bmp.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/qt/qimage_view.h"
#include "ostra/formats/random_bitmap.h"
#include "support/hostile_input.h"
#include "surface_fixture.h"

namespace editingtest {
namespace {

constexpr TColor kRed = rgb(255, 0, 0);
constexpr TColor kBlue = rgb(0, 0, 255);

QImage solidImage(int w, int h, Qt::GlobalColor color)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

using SurfaceSelection = SurfaceTest;

TEST_F(SurfaceSelection, UndoRightAfterLoadAndTwice)
{
    ed.Assign(ostratest::randomBitmap(8, 8, PixelFormat::pf24, 1));
    const Bitmap loaded = ed.picture();
    ed.Undo();
    EXPECT_EQ(ed.picture(), loaded);
    ed.Negative();
    ed.Undo();
    const Bitmap once = ed.picture();
    ed.Undo();
    EXPECT_EQ(ed.picture(), once);
    EXPECT_EQ(once, loaded);
}

TEST_F(SurfaceSelection, CopyRectangleOfIndexedPicture)
{
    ed.Assign(ostratest::randomBitmap(20, 10, PixelFormat::pf8, 2));
    dragFromTo({3, 2}, {12, 6});
    ed.CopySelection();
    const Bitmap copied = fromQImage(clipboard.picture);
    ASSERT_EQ(copied.format(), PixelFormat::pf32);
    ASSERT_EQ(copied.width(), 10);
    ASSERT_EQ(copied.height(), 5);
    Bitmap& picture = const_cast<Bitmap&>(ed.picture());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(*RasterCanvas(const_cast<Bitmap&>(copied)).pixel(x, y), *RasterCanvas(picture).pixel(x + 3, y + 2));
    EXPECT_TRUE(ed.HasSelection);
}

TEST_F(SurfaceSelection, CopyWandRegionAddsOneWhiteColumnAndRow)
{
    ed.Assign(uniform24(100, 100, kRed));
    ed.Tolerance = 0;
    ed.SetTool(int(TEditMode::emWand));
    press(50, 50);
    ASSERT_TRUE(ed.hasRegion());
    ed.CopySelection();
    EXPECT_FALSE(ed.hasRegion());
    Bitmap copied = fromQImage(clipboard.picture);
    ASSERT_EQ(copied.width(), 100);
    ASSERT_EQ(copied.height(), 100);
    RasterCanvas c(copied);
    EXPECT_EQ(*c.pixel(0, 0), kRed);
    EXPECT_EQ(*c.pixel(98, 98), kRed);
    EXPECT_EQ(*c.pixel(99, 50), kWhite);
    EXPECT_EQ(*c.pixel(50, 99), kWhite);
}

TEST_F(SurfaceSelection, CutWithClearBrushKeepsPixels)
{
    ed.Assign(uniform24(20, 20, kRed));
    dragFromTo({2, 2}, {8, 8});
    ed.FillStyle = BrushStyle::Clear;
    ed.CutSelection();
    EXPECT_EQ(ed.picture(), uniform24(20, 20, kRed));
    EXPECT_FALSE(clipboard.picture.isNull());
    EXPECT_TRUE(ed.IsDirty);
    EXPECT_FALSE(ed.HasSelection);

    ed.FillStyle = BrushStyle::Solid;
    ed.BKColor = kBlue;
    dragFromTo({2, 2}, {8, 8});
    ed.CutSelection();
    EXPECT_EQ(at(8, 8), kBlue);
    EXPECT_EQ(at(9, 9), kRed);
}

TEST_F(SurfaceSelection, PasteAnsweredNoRemovesTheBlockAndAsksAgain)
{
    ed.Assign(uniform24(40, 40, kRed));
    clipboard.setImage(solidImage(10, 10, Qt::blue));
    ed.PasteAsSelection();
    EXPECT_EQ(ed.PasteRect, (TRect{0, 0, 10, 10}));
    EXPECT_EQ(at(0, 0), kBlue);
    prompter.scriptAnswer(platform::Answer::No);
    ed.Resample(40, 40);
    EXPECT_EQ(prompter.messageTexts().last(), "Apply selection?");
    EXPECT_EQ(at(0, 0), kRed);
    prompter.scriptAnswer(platform::Answer::No);
    ed.GrayScale();
    EXPECT_EQ(prompter.messageTexts().count("Apply selection?"), 2);
}

TEST_F(SurfaceSelection, TransparentPasteLeavesOutTheBottomLeftColour)
{
    ed.Assign(uniform24(20, 20, kRed));
    QImage block = solidImage(4, 4, Qt::white);
    block.setPixel(1, 1, qRgb(0, 0, 255));
    clipboard.setImage(block);
    ed.Transparent = true;
    ed.PasteAsSelection();
    EXPECT_EQ(at(0, 0), kRed);
    EXPECT_EQ(at(1, 1), kBlue);
}

TEST_F(SurfaceSelection, EmptyClipboardOnlyTakesTheSnapshot)
{
    ed.Assign(uniform24(20, 20, kRed));
    const int before = ed.snapshotCount();
    ed.PasteAsSelection();
    EXPECT_EQ(ed.snapshotCount(), before + 1);
    EXPECT_EQ(ed.EditMode, TEditMode::emSelect);
    EXPECT_FALSE(ed.IsDirty);
}

TEST_F(SurfaceSelection, ClipboardBeyondTheCapRaisesBeforeAnything)
{
    ed.Assign(uniform24(20, 20, kRed));
    clipboard.setImage(solidImage(10, 10, Qt::blue));
    ed.PasteAsSelection();  // a floating block, so a question would come next
    clipboard.picture = QImage(40000, 1, QImage::Format_Mono);
    const int before = ed.snapshotCount();
    EXPECT_THROW(ed.PasteAsSelection(), OstraLimitError);
    EXPECT_THROW(ed.PasteImage(), OstraLimitError);
    EXPECT_EQ(ed.snapshotCount(), before);
    EXPECT_TRUE(prompter.messageTexts().isEmpty());
}

TEST_F(SurfaceSelection, PasteImageKeepsTheFormat)
{
    ed.Assign(ostratest::randomBitmap(5, 5, PixelFormat::pf8, 3));
    const ColorTable table = ed.picture().colorTable();
    clipboard.setImage(solidImage(7, 3, Qt::blue));
    ed.PasteImage();
    EXPECT_EQ(ed.picture().format(), PixelFormat::pf8);
    EXPECT_EQ(ed.picture().width(), 7);
    EXPECT_EQ(ed.picture().colorTable(), table);
    EXPECT_EQ(ed.EditMode, TEditMode::emSelect);
}

TEST_F(SurfaceSelection, TextStaysPendingAcrossToolChangeAndAppliesInItsHandle)
{
    ed.Assign(uniform24(80, 40, kWhite));
    ed.AddText("Hi", 0, 0);
    EXPECT_TRUE(ed.textPending());
    EXPECT_EQ(ed.EditMode, TEditMode::emPaste);
    EXPECT_NE(ed.picture(), uniform24(80, 40, kWhite));
    ed.SetTool(int(TEditMode::emPen));
    EXPECT_FALSE(ed.HasSelection);
    EXPECT_TRUE(ed.textPending());
    prompter.scriptAnswer(platform::Answer::Yes);
    ed.GrayScale();
    EXPECT_EQ(prompter.messageTexts(), QStringList{"Apply text selection?"});
    EXPECT_FALSE(ed.textPending());

    ed.AddText("Hi", 0, 0);
    const Bitmap withText = ed.picture();
    press(ed.PasteRect.right + 1, ed.PasteRect.bottom + 1);
    EXPECT_FALSE(ed.textPending());
    EXPECT_EQ(ed.EditMode, TEditMode::emSelect);
    EXPECT_EQ(ed.picture(), withText);
}

// Every operation of the pending-paste table, first with a floating block, then
// with a pending text: which questions come, and whether a snapshot is taken.
TEST_F(SurfaceSelection, PendingPasteQuestionTable)
{
    struct Row {
        const char* name;
        std::function<void(TImageEd&)> run;
        bool floatingQuestion;
        bool textQuestion;
        bool snapshot;  // with the floating block answered No
    };
    const std::vector<Row> rows = {
        {"Resample", [](TImageEd& e) { e.Resample(30, 30); }, true, true, true},
        {"SetCanvasSize", [](TImageEd& e) { e.SetCanvasSize(30, 30); }, true, true, true},
        {"SelectAll", [](TImageEd& e) { e.SelectAll(); }, true, true, false},
        {"SetColorDepth", [](TImageEd& e) { e.SetColorDepth(PixelFormat::pf24, 256); }, true, true, false},
        {"GrayScale", [](TImageEd& e) { e.GrayScale(); }, true, true, true},
        {"Negative", [](TImageEd& e) { e.Negative(); }, true, true, true},
        {"BrightnessContrast", [](TImageEd& e) { e.BrightnessContrast(1, 1); }, true, true, true},
        {"ApplyFilter", [](TImageEd& e) { e.ApplyFilter(kernels::Blur); }, true, true, true},
        {"ColorizeRGB", [](TImageEd& e) { e.ColorizeRGB(1, 1, 1); }, true, true, true},
        {"Flip", [](TImageEd& e) { e.Flip(true, false); }, true, false, true},
        {"PasteAsSelection", [](TImageEd& e) { e.PasteAsSelection(); }, true, false, true},
        {"AddText", [](TImageEd& e) { e.AddText("x", 0, 0); }, true, false, true},
        {"CountColors", [](TImageEd& e) { e.CountColors(); }, false, true, false},
        {"Crop", [](TImageEd& e) { e.Crop(); }, false, false, false},
    };
    for (const bool withText : {false, true}) {
        for (const Row& row : rows) {
            platform::FakePrompter questions;
            questions.setFailureHandler([&](const QString& what) { ADD_FAILURE() << row.name << ": " << what.toStdString(); });
            platform::FakeClipboardPort board;
            TImageEd e(questions, board);
            e.Assign(uniform24(30, 30, kRed));
            if (withText) {
                e.AddText("T", 1, 1);
                e.SetTool(int(TEditMode::emSelect));
            } else {
                board.setImage(solidImage(5, 5, Qt::blue));
                e.PasteAsSelection();
                board.picture = QImage();
            }
            const bool asks = withText ? row.textQuestion : row.floatingQuestion;
            if (asks) questions.scriptAnswer(platform::Answer::No);
            const int before = e.snapshotCount();
            row.run(e);
            const QString expected = withText ? "Apply text selection?" : "Apply selection?";
            EXPECT_EQ(questions.messageTexts().count(expected), asks ? 1 : 0) << row.name << " text " << withText;
            if (!withText || std::string(row.name) != "Flip")
                EXPECT_EQ(e.snapshotCount() > before, row.snapshot) << row.name << " text " << withText;
            else
                EXPECT_EQ(e.snapshotCount(), before) << "Flip does nothing while a text is pending";
        }
    }
}

// Crop while a block floats or a text is pending keeps that block or text as shown:
// no later press or question brings back the picture from before the crop.
TEST_F(SurfaceSelection, CropKeepsAFloatingBlockOrPendingTextAsShown)
{
    struct Row {
        const char* name;
        std::function<void()> makePending;
    };
    const std::vector<Row> rows = {
        {"flipped block",
         [this] {
             dragFromTo({5, 5}, {14, 14});
             ed.Flip(true, false);
         }},
        {"text still placed", [this] { ed.AddText("Hi", 5, 5); }},
        {"text, then a selection",
         [this] {
             ed.AddText("Hi", 20, 10);
             ed.SetTool(int(TEditMode::emSelect));
             dragFromTo({2, 2}, {25, 20});
         }},
    };
    const Bitmap original = ostratest::randomBitmap(40, 30, PixelFormat::pf24, 31);
    for (const Row& row : rows) {
        ed.Assign(original);
        row.makePending();
        ASSERT_TRUE(ed.HasSelection) << row.name;
        const Bitmap shown = ed.picture();
        const Bitmap cropped = copyRect(shown, ed.ClipRectToPicture());
        ed.Crop();
        EXPECT_TRUE(samePixels(ed.picture(), cropped)) << row.name;
        click(0, 0);
        ed.CountColors();  // would ask about a pending text
        EXPECT_TRUE(samePixels(ed.picture(), cropped)) << row.name;
        EXPECT_FALSE(ed.textPending()) << row.name;
        ed.Undo();
        EXPECT_TRUE(samePixels(ed.picture(), shown)) << row.name;
    }
    EXPECT_TRUE(prompter.messageTexts().isEmpty()) << prompter.messageTexts().join('|').toStdString();
}

// The zoom editor's picture handed back while a block floats or a text is pending:
// the block or text counts as applied, so a later question or press finds nothing to
// take back and the zoom edits stay, whatever the answer would have been.
TEST_F(SurfaceSelection, ZoomHandBackKeepsAFloatingBlockOrPendingTextAsShown)
{
    const std::vector<std::pair<const char*, std::function<void()>>> pendings = {
        {"flipped block",
         [this] {
             dragFromTo({5, 5}, {14, 14});
             ed.Flip(true, false);
         }},
        {"text", [this] { ed.AddText("Hi", 5, 5); }},
    };
    for (const auto& [name, makePending] : pendings) {
        for (const platform::Answer answer : {platform::Answer::Yes, platform::Answer::No}) {
            ed.Assign(ostratest::randomBitmap(40, 30, PixelFormat::pf24, 32));
            makePending();
            Bitmap zoomed = ed.picture();
            RasterCanvas zoomCanvas(zoomed);
            zoomCanvas.brush = {kBlue, BrushStyle::Solid};
            zoomCanvas.fillRect(6, 6, 10, 10);
            ed.TakeZoomPicture(zoomed);
            EXPECT_FALSE(ed.textPending()) << name;
            EXPECT_NE(ed.EditMode, TEditMode::emPaste) << name;

            prompter.scriptAnswer(answer);
            const auto questionsBefore = prompter.messageTexts().size();
            ed.GrayScale();
            click(0, 0);
            EXPECT_EQ(prompter.messageTexts().size(), questionsBefore) << name;
            TImageEd reference(prompter, clipboard);
            reference.Assign(zoomed);
            reference.GrayScale();
            EXPECT_TRUE(samePixels(ed.picture(), reference.picture())) << name << " answer " << int(answer);
        }
    }
}

TEST_F(SurfaceSelection, LoadsRoundTripAndFailCleanly)
{
    const Bitmap original = ostratest::randomBitmap(9, 7, PixelFormat::pf24, 4);
    const std::vector<std::uint8_t> file = saveBmp(original);
    int loads = 0;
    ed.onFileLoad = [&] { ++loads; };
    ASSERT_TRUE(ed.LoadFromStream(file));
    EXPECT_EQ(ed.picture(), original);
    EXPECT_EQ(ed.BitsPerPixel, 24);
    EXPECT_EQ(loads, 1);

    ed.SetTool(int(TEditMode::emPaste));
    const std::vector<std::uint8_t> truncated(file.begin(), file.begin() + 40);
    EXPECT_FALSE(ed.LoadFromStream(truncated));
    EXPECT_TRUE(ed.picture().isEmpty());
    EXPECT_EQ(ed.EditMode, TEditMode::emSelect);
    EXPECT_FALSE(ed.IsDirty);

    testsupport::forEachHostileVariant(file, 7, [&](const testsupport::Bytes& bytes) {
        if (ed.LoadFromStream(bytes)) EXPECT_FALSE(ed.picture().isEmpty());
        else EXPECT_TRUE(ed.picture().isEmpty() && !ed.HasSelection && !ed.textPending());
    });
}

TEST_F(SurfaceSelection, NewImageTakesHeightFirstAndRefusesBadSizes)
{
    ed.NewImage(PixelFormat::pf8, 20, 30);
    EXPECT_EQ(ed.picture().width(), 30);
    EXPECT_EQ(ed.picture().height(), 20);
    EXPECT_EQ(at(29, 19), kWhite);
    EXPECT_THROW(ed.NewImage(PixelFormat::pf24, 0, 10), OstraLimitError);
    EXPECT_THROW(ed.NewImage(PixelFormat::pf24, 10, 40000), OstraLimitError);
    EXPECT_EQ(ed.picture().width(), 30);
}

TEST_F(SurfaceSelection, OverlayFollowsTheStateAndNeverTouchesPixels)
{
    ed.Assign(uniform24(40, 40, kRed));
    const Bitmap before = ed.picture();
    EXPECT_TRUE(ed.overlayShapes().empty());
    press(2, 2);
    drag(10, 12);
    ASSERT_EQ(ed.overlayShapes().size(), 1u);
    EXPECT_EQ(ed.overlayShapes()[0].points[2], QPoint(10, 12));
    release(10, 12);
    EXPECT_EQ(ed.overlayShapes().size(), 1u);  // the frame

    clipboard.setImage(solidImage(5, 5, Qt::blue));
    ed.PasteAsSelection();
    const auto floating = ed.overlayShapes();
    ASSERT_EQ(floating.size(), 2u);
    EXPECT_EQ(floating[1].kind, OverlayShape::Kind::SolidRect);
    EXPECT_EQ(floating[1].rect, QRect(QPoint(2, 2), QPoint(10, 10)));
    prompter.scriptAnswer(platform::Answer::No);
    ed.SelectAll();
    EXPECT_EQ(ed.picture(), before);

    ed.SetTool(int(TEditMode::emFreeSelect));
    press(5, 5);
    drag(20, 5);
    drag(20, 20);
    EXPECT_EQ(ed.overlayShapes().size(), 1u);
    release(20, 20);
    ASSERT_TRUE(ed.hasRegion());
    EXPECT_EQ(ed.overlayShapes().back().points.size(), 4u);
    EXPECT_EQ(ed.picture(), before);
}

}  // namespace
}  // namespace editingtest
