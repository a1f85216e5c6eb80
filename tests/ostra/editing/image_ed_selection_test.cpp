// Selections, clipboard, text, undo, loading and the pending-paste questions.

#include "ostra/editing/core/bitmap_clipboard.h"
#include "ostra/editing/core/picture_ops.h"
#include "ostra/editing/core/random_source.h"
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
using PendingMaker = std::pair<const char*, std::function<void(TImageEd&)>>;

// A flipped block floating over (5, 5)-(14, 14), or the text "Hi" placed at (5, 5).
std::vector<PendingMaker> flippedBlockOrText()
{
    return {{"flipped block",
             [](TImageEd& e) {
                 // The drag only marks the selection; the Flip after it lifts those pixels into a
                 // floating block, so the order matters. Both makers take the editor as a
                 // parameter, which lets a test run them on the fixture's editor or on one of its
                 // own.
                 dragInSteps(e, {5, 5}, {14, 14});
                 e.Flip(true, false);
             }},
            {"text", [](TImageEd& e) { e.AddText("Hi", 5, 5); }}};
}

// An Undo with nothing done since the load must leave the picture alone. After Negative, the first
// Undo restores the loaded pixels and a second one in a row must neither bring the negative back
// nor step further.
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
    // Both corners belong to the selection: columns 3 to 12 make 10 and rows 2 to 6 make 5, the
    // size expected below.
    dragFromTo({3, 2}, {12, 6});
    ed.CopySelection();
    // The picture is pf8, but the copy comes back from the clipboard as pf32, so the loop compares
    // colours read through a canvas and not raw bytes.
    const Bitmap copied = fromQImage(clipboard.picture);
    ASSERT_EQ(copied.format(), PixelFormat::pf32);
    ASSERT_EQ(copied.width(), 10);
    ASSERT_EQ(copied.height(), 5);
    // RasterCanvas is built here on a non-const Bitmap, hence the casts; the loop only reads. Copy
    // pixel (x, y) comes from picture pixel (x + 3, y + 2), the top left corner of the drag.
    Bitmap& picture = const_cast<Bitmap&>(ed.picture());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(*RasterCanvas(const_cast<Bitmap&>(copied)).pixel(x, y), *RasterCanvas(picture).pixel(x + 3, y + 2));
    EXPECT_TRUE(ed.HasSelection);
}

TEST_F(SurfaceSelection, CopyWandRegionAddsOneWhiteColumnAndRow)
{
    ed.Assign(uniform24(100, 100, kRed));
    // With one colour everywhere, a press at zero tolerance still takes in the whole 100 x 100
    // picture, so the size of the copy is known beforehand.
    ed.Tolerance = 0;
    ed.SetTool(int(TEditMode::emWand));
    press(50, 50);
    ASSERT_TRUE(ed.hasRegion());
    ed.CopySelection();
    // Copying a wand region drops the region, unlike the rectangle in the test before, which stays
    // selected after the copy.
    EXPECT_FALSE(ed.hasRegion());
    Bitmap copied = fromQImage(clipboard.picture);
    ASSERT_EQ(copied.width(), 100);
    ASSERT_EQ(copied.height(), 100);
    RasterCanvas c(copied);
    EXPECT_EQ(*c.pixel(0, 0), kRed);
    // Red runs up to index 98 in both directions; column 99 and row 99 are white although the
    // picture itself is red there. The copy is still 100 x 100 in all.
    EXPECT_EQ(*c.pixel(98, 98), kRed);
    EXPECT_EQ(*c.pixel(99, 50), kWhite);
    EXPECT_EQ(*c.pixel(50, 99), kWhite);
}

TEST_F(SurfaceSelection, CutWithClearBrushKeepsPixels)
{
    ed.Assign(uniform24(20, 20, kRed));
    dragFromTo({2, 2}, {8, 8});
    ed.FillStyle = BrushStyle::Clear;
    // A cut fills the hole with the brush, so a Clear brush leaves the pixels as they were. The
    // rest of the cut still happens: the clipboard is filled, the picture is marked changed and
    // the selection goes.
    ed.CutSelection();
    EXPECT_EQ(ed.picture(), uniform24(20, 20, kRed));
    EXPECT_FALSE(clipboard.picture.isNull());
    EXPECT_TRUE(ed.IsDirty);
    EXPECT_FALSE(ed.HasSelection);

    // With a solid brush the hole takes BKColor. The selection includes its end corner, so (8, 8)
    // turns blue while (9, 9), one step outside, stays red.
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
    // A pasted block lands at the top left corner. Right and bottom of PasteRect are exclusive: 10
    // pixels give 0 to 10.
    EXPECT_EQ(ed.PasteRect, (TRect{0, 0, 10, 10}));
    EXPECT_EQ(at(0, 0), kBlue);
    prompter.scriptAnswer(platform::Answer::No);
    // Resampling to the size the picture already has leaves the colours comparable, so red at (0,
    // 0) shows that No took the block out again.
    ed.Resample(40, 40);
    EXPECT_EQ(prompter.messageTexts().last(), "Apply selection?");
    EXPECT_EQ(at(0, 0), kRed);
    // No removes the block from the picture but does not forget it. The next operation therefore
    // asks once more, which makes two questions in total.
    prompter.scriptAnswer(platform::Answer::No);
    ed.GrayScale();
    EXPECT_EQ(prompter.messageTexts().count("Apply selection?"), 2);
}

TEST_F(SurfaceSelection, TransparentPasteLeavesOutTheBottomLeftColour)
{
    ed.Assign(uniform24(20, 20, kRed));
    // The bottom left pixel of the block, (0, 3), is white, so white is the colour left out: (0,
    // 0) keeps the red beneath it and only the blue pixel at (1, 1) arrives.
    QImage block = solidImage(4, 4, Qt::white);
    block.setPixel(1, 1, qRgb(0, 0, 255));
    clipboard.setImage(block);
    ed.Transparent = true;
    ed.PasteAsSelection();
    EXPECT_EQ(at(0, 0), kRed);
    EXPECT_EQ(at(1, 1), kBlue);
}

// Pasting from an empty clipboard still counts as a step for the snapshots, but it changes no
// pixel, so the picture must not be marked changed.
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
    // One row of 40000 one-bit pixels is too wide for the limit yet needs only about 5000 bytes.
    clipboard.picture = QImage(40000, 1, QImage::Format_Mono);
    const int before = ed.snapshotCount();
    // The size check has to come before the question about the floating block and before the
    // snapshot. No answer is scripted, the snapshot count stays as it was and no message may have
    // been shown.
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
    // PasteImage replaces the whole picture and does not float a block: the size becomes that of
    // the clipboard image, 7 x 3, while the pf8 format and the colour table of the old picture are
    // kept.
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
    // The text is drawn into the picture at once, before anyone has agreed to it; pending means
    // that it can still be taken out.
    EXPECT_NE(ed.picture(), uniform24(80, 40, kWhite));
    // Choosing another tool drops the selection frame but not the pending text, so the two states
    // have to be tracked separately.
    ed.SetTool(int(TEditMode::emPen));
    EXPECT_FALSE(ed.HasSelection);
    EXPECT_TRUE(ed.textPending());
    prompter.scriptAnswer(platform::Answer::Yes);
    ed.GrayScale();
    EXPECT_EQ(prompter.messageTexts(), QStringList{"Apply text selection?"});
    EXPECT_FALSE(ed.textPending());

    ed.AddText("Hi", 0, 0);
    const Bitmap withText = ed.picture();
    // One pixel beyond the right and bottom of PasteRect is outside the frame. Such a press
    // applies the text without an answer being scripted, returns to emSelect and leaves the pixels
    // as they were shown.
    press(ed.PasteRect.right + 1, ed.PasteRect.bottom + 1);
    EXPECT_FALSE(ed.textPending());
    EXPECT_EQ(ed.EditMode, TEditMode::emSelect);
    EXPECT_EQ(ed.picture(), withText);
}

// Every operation of the pending-paste table, first with a floating block, then
// with a pending text: which questions come, and whether a snapshot is taken.
TEST_F(SurfaceSelection, PendingPasteQuestionTable)
{
    // One operation and what is expected of it. The loop reads floatingQuestion in the pass with a
    // pasted block and textQuestion in the pass with a text; a true value means exactly one
    // question of that kind.
    struct Row {
        const char* name;
        std::function<void(TImageEd&)> run;
        bool floatingQuestion;
        bool textQuestion;
        bool snapshot;  // with the floating block answered No
    };
    // A new operation that deals with pending blocks or texts needs its row here. CountColors and
    // Crop never ask about a block, and Crop takes no snapshot because neither setup leaves a
    // selection to cut.
    const std::vector<Row> rows = {
        {"Resample", [](TImageEd& e) { e.Resample(30, 30); }, true, true, true},
        {"SetCanvasSize", [](TImageEd& e) { e.SetCanvasSize(30, 30); }, true, true, true},
        {"SelectAll", [](TImageEd& e) { e.SelectAll(); }, true, true, false},
        {"SetColorDepth", [](TImageEd& e) { e.SetColorDepth(PixelFormat::pf24, 256); }, true, true, true},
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
            // Each row gets its own prompter, clipboard and editor, so that answers, messages,
            // snapshots and pending state cannot carry over from one row to the next.
            platform::FakePrompter questions;
            questions.setFailureHandler([&](const QString& what) { ADD_FAILURE() << row.name << ": " << what.toStdString(); });
            platform::FakeClipboardPort board;
            TImageEd e(questions, board);
            e.Assign(uniform24(30, 30, kRed));
            if (withText) {
                e.AddText("T", 1, 1);
                // Leaving paste mode drops the text's frame while the text stays pending, so the
                // row runs with a text but without a selection.
                e.SetTool(int(TEditMode::emSelect));
            } else {
                board.setImage(solidImage(5, 5, Qt::blue));
                e.PasteAsSelection();
                // The clipboard is emptied once the block floats. The PasteAsSelection row then
                // has nothing new to paste, and what remains to be seen is its question and its
                // snapshot.
                board.picture = QImage();
            }
            const bool asks = withText ? row.textQuestion : row.floatingQuestion;
            // An answer is scripted only where a question is due.
            if (asks) questions.scriptAnswer(platform::Answer::No);
            // Counted after the setup, since pasting takes a snapshot of its own that must not be
            // credited to the operation.
            const int before = e.snapshotCount();
            row.run(e);
            const QString expected = withText ? "Apply text selection?" : "Apply selection?";
            EXPECT_EQ(questions.messageTexts().count(expected), asks ? 1 : 0) << row.name << " text " << withText;
            // The snapshot column serves both passes except for Flip, which takes a snapshot with
            // a floating block but must take none while a text is pending.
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
             // Here the selection belongs to a later drag, not to the text, so Crop must cope with
             // a text that is pending outside its own frame.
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
        // Both the picture and the selection rectangle are read before Crop changes them. The
        // expected result is cut from what was on show, including the block or text, and not from
        // the original.
        const Bitmap shown = ed.picture();
        const Bitmap cropped = copyRect(shown, ed.ClipRectToPicture());
        ed.Crop();
        EXPECT_TRUE(samePixels(ed.picture(), cropped)) << row.name;
        // A press is what settles a block or text that still floats, so one left over after the
        // crop would alter the pixels here.
        click(0, 0);
        ed.CountColors();  // would ask about a pending text
        EXPECT_TRUE(samePixels(ed.picture(), cropped)) << row.name;
        EXPECT_FALSE(ed.textPending()) << row.name;
        // Undo goes back to the picture with the block or text in it, one step before the crop,
        // and not to the original beneath.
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
    for (const auto& [name, makePending] : flippedBlockOrText()) {
        for (const platform::Answer answer : {platform::Answer::Yes, platform::Answer::No}) {
            ed.Assign(ostratest::randomBitmap(40, 30, PixelFormat::pf24, 32));
            makePending(ed);
            Bitmap zoomed = ed.picture();
            RasterCanvas zoomCanvas(zoomed);
            zoomCanvas.brush = {kBlue, BrushStyle::Solid};
            // The blue square covers 6 to 9 in both directions, inside the flipped block at 5 to
            // 14. Putting back the pixels from under the block would wipe it out and be noticed.
            zoomCanvas.fillRect(6, 6, 10, 10);
            ed.TakeZoomPicture(zoomed);
            EXPECT_FALSE(ed.textPending()) << name;
            EXPECT_NE(ed.EditMode, TEditMode::emPaste) << name;

            prompter.scriptAnswer(answer);
            // The prompter is shared by all the rounds, so only the growth of the message list
            // tells whether this round asked anything.
            const auto questionsBefore = prompter.messageTexts().size();
            ed.GrayScale();
            click(0, 0);
            EXPECT_EQ(prompter.messageTexts().size(), questionsBefore) << name;
            // The reference starts from the edited picture with nothing pending. Equal results
            // under Yes and under No show that the answer had no influence.
            TImageEd reference(prompter, clipboard);
            reference.Assign(zoomed);
            reference.GrayScale();
            EXPECT_TRUE(samePixels(ed.picture(), reference.picture())) << name << " answer " << int(answer);
        }
    }
}

// A block or text left armed by "No" is drawn onto the picture as it is when it is
// applied later: the operations answered No stay, whether the block or text is then
// pressed away, dragged first, or applied by a later Yes. Undo then takes off only it.
TEST_F(SurfaceSelection, ArmedBlockOrTextAppliesOntoTheCurrentPicture)
{
    const std::vector<PendingMaker> pendings = {
        {"pasted block",
         [this](TImageEd& e) {
             clipboard.setImage(solidImage(12, 8, Qt::blue));
             e.PasteAsSelection();
             // The drag moves by (30, 20), so the 12 x 8 block goes from the corner to (30, 20),
             // the place where the text is put as well.
             dragInSteps(e, {2, 2}, {32, 22});
         }},
        {"text", [](TImageEd& e) { e.AddText("HI", 30, 20); }},
    };
    // The press at (1, 55) is inside the 80 x 60 picture but clear of the block or text, both at
    // (30, 20) and after the extra drag to (40, 25).
    const std::vector<std::pair<const char*, std::function<void(TImageEd&)>>> endings = {
        {"press outside", [](TImageEd& e) { e.MouseDown(Qt::LeftButton, Qt::LeftButton, {}, 1, 55); }},
        {"later Yes",
         [this](TImageEd& e) {
             prompter.scriptAnswer(platform::Answer::Yes);
             e.SelectAll();
         }},
        {"dragged, then pressed outside",
         [](TImageEd& e) {
             // One pixel inside the corner of the frame, so that the press takes hold of the block
             // or text instead of applying it.
             const QPoint grab(e.PasteRect.left + 1, e.PasteRect.top + 1);
             dragInSteps(e, grab, grab + QPoint(10, 5));
             e.MouseDown(Qt::LeftButton, Qt::LeftButton, {}, 1, 55);
         }},
    };
    const Bitmap original = ostratest::randomBitmap(80, 60, PixelFormat::pf24, 33);
    for (const auto& [pendingName, makePending] : pendings) {
        for (const auto& [endingName, end] : endings) {
            const std::string row = std::string(pendingName) + ", " + endingName;
            // The reference does the same things in the other order: first both operations with
            // nothing pending, then the block or text. If it is drawn onto the current picture
            // when applied, both orders must end in the same pixels.
            TImageEd reference(prompter, clipboard);
            reference.Assign(original);
            reference.GrayScale();
            reference.Negative();
            const Bitmap operated = reference.picture();
            makePending(reference);
            end(reference);

            ed.Assign(original);
            makePending(ed);
            prompter.scriptAnswer(platform::Answer::No);
            ed.GrayScale();
            prompter.scriptAnswer(platform::Answer::No);
            ed.Negative();  // a second No must not take back the first operation
            EXPECT_TRUE(samePixels(ed.picture(), operated)) << row;
            end(ed);
            EXPECT_EQ(ed.EditMode, TEditMode::emSelect) << row;
            EXPECT_FALSE(ed.textPending()) << row;
            EXPECT_TRUE(samePixels(ed.picture(), reference.picture())) << row;
            ed.Undo();
            EXPECT_TRUE(samePixels(ed.picture(), operated)) << row;
        }
    }
}

// Paste while a text is pending ends the text as it is shown; the pasted block is
// then an ordinary block, applied where it lies.
TEST_F(SurfaceSelection, PasteWhileATextIsPendingEndsTheText)
{
    ed.Assign(uniform24(80, 60, kWhite));
    clipboard.setImage(solidImage(10, 10, Qt::blue));
    ed.AddText("HI", 0, 0);
    // Moving the text by (50, 40) clears the top left corner, where the pasted block will land, so
    // the two can be told apart in the result.
    dragInSteps(ed, {2, 2}, {52, 42});
    const Bitmap withText = ed.picture();
    ASSERT_NE(withText, uniform24(80, 60, kWhite));
    ed.PasteAsSelection();
    EXPECT_FALSE(ed.textPending());
    EXPECT_EQ(ed.PasteRect, (TRect{0, 0, 10, 10}));
    // The new PasteRect ends at (10, 10), so this click is outside it and applies the block. The
    // expected picture is the one with the text plus a blue square over 0 to 9.
    click(70, 55);
    Bitmap expected = withText;
    RasterCanvas c(expected);
    c.brush = {kBlue, BrushStyle::Solid};
    c.fillRect(0, 0, 10, 10);
    EXPECT_TRUE(samePixels(ed.picture(), expected));
    EXPECT_TRUE(prompter.messageTexts().isEmpty()) << prompter.messageTexts().join('|').toStdString();
}

// What a drawing tool does after a text was placed stays, whatever the answer to the
// text question; a text taken out of the picture by an earlier No is drawn over it.
TEST_F(SurfaceSelection, DrawingAfterAPlacedTextSurvivesTheTextQuestion)
{
    struct Tool {
        const char* name;
        TEditMode mode;
        QPoint from, to;
    };
    const std::vector<Tool> tools = {
        {"pen", TEditMode::emPen, {40, 40}, {70, 50}},
        {"fill", TEditMode::emFill, {60, 50}, {60, 50}},
        {"rectangle", TEditMode::emRectangle, {40, 35}, {70, 55}},
    };
    // The text on white, the drawings inside a red box apart from it.
    Bitmap base = uniform24(80, 60, kWhite);
    RasterCanvas baseCanvas(base);
    baseCanvas.brush = {kRed, BrushStyle::Solid};
    // The box spans columns 35 to 79 and rows 30 to 59, and every start and end point in the table
    // lies in it. The top left 35 x 30 pixels are left to the text.
    baseCanvas.fillRect(35, 30, 80, 60);
    for (const bool textTakenOutFirst : {false, true}) {
        for (const Tool& tool : tools) {
            for (const platform::Answer answer : {platform::Answer::Yes, platform::Answer::No}) {
                const std::string row = std::string(tool.name) + (answer == platform::Answer::Yes ? ", Yes" : ", No") +
                                        (textTakenOutFirst ? ", text taken out first" : "");
                platform::FakePrompter questions;
                questions.setFailureHandler([&](const QString& what) { ADD_FAILURE() << row << ": " << what.toStdString(); });
                TImageEd e(questions, clipboard);
                e.Assign(base);
                e.FGColor = kBlue;
                e.AddText("HI", 2, 2);
                const Bitmap textOnly = e.picture();
                if (textTakenOutFirst) {
                    questions.scriptAnswer(platform::Answer::No);
                    // SelectAll asks about the text, and No takes it out of the picture while it
                    // stays pending. That sets up the second case, where a later Yes has something
                    // to draw.
                    e.SelectAll();
                }
                e.SetTool(int(tool.mode));
                e.MouseDown(Qt::LeftButton, Qt::LeftButton, {}, tool.from.x(), tool.from.y());
                e.MouseMove(Qt::LeftButton, {}, tool.to.x(), tool.to.y());
                e.MouseUp(Qt::LeftButton, {}, {}, tool.to.x(), tool.to.y());
                // Proves that the tool really drew. Without this, a tool that did nothing would
                // pass the comparisons below.
                ASSERT_EQ(GetPixel24(e.picture(), tool.from.x(), tool.from.y()), ColorToPixel(kBlue)) << row;
                Bitmap expected = e.picture();
                // This is the only combination in which the answer may change pixels: Yes puts the
                // text back, so its area is copied from the picture taken before the No. In the
                // others the picture must stay as the tool left it.
                if (textTakenOutFirst && answer == platform::Answer::Yes) {
                    for (int y = 0; y < 30; ++y)
                        for (int x = 0; x < 35; ++x) SetPixel24(expected, x, y, *GetPixel24(textOnly, x, y));
                }
                questions.scriptAnswer(answer);
                e.CountColors();
                EXPECT_TRUE(samePixels(e.picture(), expected)) << row;
                // Drawing over a picture that shows the text settles the text, so nothing is
                // pending whatever the answer. A text taken out earlier remains pending until a
                // Yes.
                EXPECT_EQ(e.textPending(), textTakenOutFirst && answer == platform::Answer::No) << row;
            }
        }
    }
}

// The operations that ask nothing (cut, colour replacement, emboss, plasma) keep a
// floating block or a pending text as shown: no later press or answer takes them back.
TEST_F(SurfaceSelection, OperationsWithoutAQuestionKeepTheBlockOrTextAsShown)
{
    const std::vector<std::pair<const char*, std::function<void(TImageEd&)>>> operations = {
        {"Cut", [](TImageEd& e) { e.CutSelection(); }},
        {"ReplaceColor", [](TImageEd& e) { e.ReplaceColor(kRed, kBlue); }},
        {"ApplyEmboss", [](TImageEd& e) { e.ApplyEmboss(3, true, 45, 45); }},
        {"FillPlasma", [](TImageEd& e) { e.FillPlasma(5); }},
    };
    // The text case adds a selection from another tool, so that Cut has an area to work on while
    // the text is still pending.
    const std::vector<PendingMaker> pendings = {
        flippedBlockOrText().front(),
        {"text, then another tool's selection",
         [](TImageEd& e) {
             e.AddText("Hi", 30, 20);
             e.SetTool(int(TEditMode::emSelect));
             dragInSteps(e, {5, 5}, {14, 14});
         }},
    };
    Bitmap original = uniform24(60, 40, kRed);
    // The pixel lies in the block at 5 to 14, so a flip moves it to 13 along the flipped axis,
    // since 5 + 14 - 6 = 13. On plain red a flip taken back would go unnoticed.
    RasterCanvas(original).setPixel(6, 6, kWhite);  // the flip shows
    for (const auto& [pendingName, makePending] : pendings) {
        for (const auto& [operationName, operate] : operations) {
            const std::string row = std::string(pendingName) + ", " + operationName;
            platform::FakePrompter questions;
            TImageEd e(questions, clipboard);
            // A fixed seed makes the random operations repeat from run to run.
            SeededRandomSource random(9);
            e.setRandomSource(&random);
            e.FGColor = kBlue;
            e.Assign(original);
            makePending(e);
            operate(e);
            const Bitmap operated = e.picture();
            // The No is there for a question that must not come: if one did, it would appear in
            // the message list, and taking the block or text out would change the pixels.
            questions.scriptAnswer(platform::Answer::No);
            e.CountColors();
            e.MouseDown(Qt::LeftButton, Qt::LeftButton, {}, 55, 35);
            EXPECT_TRUE(samePixels(e.picture(), operated)) << row;
            EXPECT_FALSE(e.textPending()) << row;
            EXPECT_TRUE(questions.messageTexts().isEmpty()) << row;
        }
    }
}

// A floating selection or pending text that is moved takes its selection along, so
// Crop cuts what the frame shows; a pasted block has no selection to crop.
TEST_F(SurfaceSelection, MovingAFloatingSelectionMovesWhatCropCuts)
{
    const Bitmap original = ostratest::randomBitmap(70, 50, PixelFormat::pf24, 34);
    for (const auto& [name, makeFloating] : flippedBlockOrText()) {
        ed.Assign(original);
        makeFloating(ed);
        // Read before the move. The drag shifts by (20, 15), so the left edge goes from 5 to 25
        // and Crop must cut this same rectangle shifted by as much.
        const QRect before = ed.ClipRectToPicture();
        dragInSteps(ed, {7, 7}, {27, 22});
        ASSERT_EQ(ed.PasteRect.left, 25) << name;
        const Bitmap shown = ed.picture();
        ed.Crop();
        EXPECT_TRUE(samePixels(ed.picture(), copyRect(shown, before.translated(20, 15)))) << name;
    }

    ed.Assign(original);
    clipboard.setImage(solidImage(10, 10, Qt::blue));
    ed.PasteAsSelection();
    dragInSteps(ed, {3, 3}, {23, 23});
    ASSERT_EQ(ed.PasteRect.left, 20);
    EXPECT_FALSE(ed.HasSelection);
}

// Undo marks the picture changed when it changes it, as after a Save.
TEST_F(SurfaceSelection, UndoThatChangesThePictureMarksItChanged)
{
    ed.Assign(ostratest::randomBitmap(30, 20, PixelFormat::pf24, 35));
    // Nothing has been done since the load, so this Undo changes no pixel and must not mark the
    // picture changed.
    ed.Undo();
    EXPECT_FALSE(ed.IsDirty);
    dragFromTo({2, 2}, {9, 9});
    ed.Crop();
    ed.IsDirty = false;  // saved
    ed.Undo();
    EXPECT_EQ(ed.picture().width(), 30);
    EXPECT_TRUE(ed.IsDirty);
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

    // Setting a mode other than emSelect first makes the reset by the failed load visible.
    ed.SetTool(int(TEditMode::emPaste));
    // The two headers of a common BMP take 14 + 40 = 54 bytes, so 40 bytes break off in the middle
    // of the second one. A failed load leaves an empty picture, not the one loaded before.
    const std::vector<std::uint8_t> truncated(file.begin(), file.begin() + 40);
    EXPECT_FALSE(ed.LoadFromStream(truncated));
    EXPECT_TRUE(ed.picture().isEmpty());
    EXPECT_EQ(ed.EditMode, TEditMode::emSelect);
    EXPECT_FALSE(ed.IsDirty);

    // Whatever the bytes, a load has just two permitted outcomes: true with a picture that has
    // pixels, or false with an empty picture, no selection and no pending text.
    testsupport::forEachHostileVariant(file, 7, [&](const testsupport::Bytes& bytes) {
        if (ed.LoadFromStream(bytes)) EXPECT_FALSE(ed.picture().isEmpty());
        else EXPECT_TRUE(ed.picture().isEmpty() && !ed.HasSelection && !ed.textPending());
    });
}

TEST_F(SurfaceSelection, NewImageTakesHeightFirstAndRefusesBadSizes)
{
    // The arguments are height 20, then width 30, so the bottom right pixel is (29, 19). A new pf8
    // picture is white there.
    ed.NewImage(PixelFormat::pf8, 20, 30);
    EXPECT_EQ(ed.picture().width(), 30);
    EXPECT_EQ(ed.picture().height(), 20);
    EXPECT_EQ(at(29, 19), kWhite);
    EXPECT_THROW(ed.NewImage(PixelFormat::pf24, 0, 10), OstraLimitError);
    EXPECT_THROW(ed.NewImage(PixelFormat::pf24, 10, 40000), OstraLimitError);
    // The refused sizes, height 0 and width 40000, must throw before the picture is replaced, so
    // the earlier 30 pixel width is still there.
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
    // While dragging, the rectangle is drawn as a list of points whose third one is the corner
    // opposite the press.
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
    // SelectAll brings the question, and No takes the block out, which makes the picture equal to
    // the start again.
    ed.SelectAll();
    EXPECT_EQ(ed.picture(), before);

    ed.SetTool(int(TEditMode::emFreeSelect));
    press(5, 5);
    drag(20, 5);
    drag(20, 20);
    EXPECT_EQ(ed.overlayShapes().size(), 1u);
    release(20, 20);
    ASSERT_TRUE(ed.hasRegion());
    // Three positions were given, (5, 5), (20, 5) and (20, 20), but the finished outline has four
    // points.
    EXPECT_EQ(ed.overlayShapes().back().points.size(), 4u);
    EXPECT_EQ(ed.picture(), before);
}

}  // namespace
}  // namespace editingtest
