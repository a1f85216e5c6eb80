// Image windows with their tools: colour clicks, the picker, the dropper, the zoom
// editor, the tool buttons and the toolbox.

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolBar>
#include <QtTest>

#include "ostra/editing/widgets/color_btn.h"
#include "ostra/shell/toolbox/color_picker.h"
#include "ostra/shell/window/image_window.h"
#include "ostra/shell/shell_constants.h"
#include "ostra/shell/shell_harness.h"
#include "ostra/shell/toolbox/toolbox.h"

using namespace shelltest;

namespace {

// Builds a palette whose entries all differ, so a colour identifies its index. ColorEntry is
// ordered blue, green, red, extra byte: entry 10 is therefore rgb(245, 20, 10) and entry 3 is
// rgb(252, 6, 3). Green wraps around from entry 128 on. Formats other than pf4 get 256 entries.
ostra::Bitmap indexedPicture(ostra::PixelFormat format)
{
    ostra::Bitmap bitmap(8, 4, format);
    ostra::ColorTable table(format == ostra::PixelFormat::pf4 ? 16 : 256);
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(2 * i), static_cast<std::uint8_t>(255 - i), 0};
    bitmap.setColorTable(table);
    return bitmap;
}

// Takes the picture by value and moves it into the new window, so the caller's bitmap stays usable
// for later comparisons. The window is sized after the picture is assigned, since its size comes
// from it.
ImageWindow* openPicture(TOstraParent& w, ostra::Bitmap picture)
{
    ImageWindow* window = w.createImageWindow();
    window->image().Assign(std::move(picture));
    window->sizeToPicture();
    window->FilePath = "picture.bmp";
    window->Tag = 8;
    return window;
}

// A picker run that edits entry `index` (the colour dialog answers `colour`, nothing for
// Cancel) and then ends with OK or Cancel.
TOstraParent::ColorPickerRunner editRun(platform::FakePrompter& prompter, int index, std::optional<QColor> colour,
                                        bool ok)
{
    // The prompter is captured by reference because the runner is called later, when a colour
    // click opens the picker; it must outlive the runner. The other values are copied.
    return [&prompter, index, colour, ok](TPaletteForm& picker) {
        picker.show();
        picker.PalIndex = index;
        // The answer has to be queued before editEntry, which opens the colour dialog and consumes
        // it. PalIndex is set first because it selects the entry being edited.
        prompter.scriptColor(colour);
        picker.editEntry();
        if (ok)
            picker.okClick();
        else
            picker.cancelClick();
        return picker.result();
    };
}

// Presses and releases at one point. The release passes NoButton as the held buttons, as Qt
// reports the state after the button has gone up. With tool 11 set, this click opens the zoom
// editor.
void releaseOnSurface(ImageWindow* window, int x, int y)
{
    window->image().MouseDown(Qt::LeftButton, Qt::LeftButton, {}, x, y);
    window->image().MouseUp(Qt::LeftButton, Qt::NoButton, {}, x, y);
}

// A 40 x 30 picture with its zoom editor open at (10, 10).
ImageWindow* zoomedPicture(TOstraParent& w)
{
    ImageWindow* window = openPicture(w, ostra::Bitmap(40, 30, ostra::PixelFormat::pf24));
    window->image().SetTool(11);
    releaseOnSurface(window, 10, 10);
    return window;
}

}  // namespace

// Each slot builds its own ShellHarness, so settings, scripted answers and windows do not carry
// over. Dialogs are answered from the prompter's scripts, which must be queued before the action
// that opens the dialog. A colour picker runner stays installed until another one replaces it.
class ImageToolsTest : public QObject {
    Q_OBJECT
private slots:
    void colourClicksByPixelFormat()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        // pf8 with index 300: the nearest entry goes to the button and the picker.
        ImageWindow* eight = openPicture(w, indexedPicture(ostra::PixelFormat::pf8));
        // Index 300 lies beyond a 256-entry table, so the click has to search by colour. This
        // colour is exactly entry 10, which the picker must then show as its starting index.
        w.fgColorButton()->CurrColor = ostra::edit::rgb(245, 20, 10);
        QCOMPARE(w.fgColorButton()->CurrIndex, 300);
        int shownIndex = -1, shownColours = -1;
        // The runner stands in for the modal picker: it notes what the picker was opened with,
        // acts on it and returns the dialog code. Accepted makes the shell take over the choice.
        w.setColorPickerRunner([&](TPaletteForm& picker) {
            shownIndex = picker.PalIndex;
            shownColours = picker.NumColors;
            // Palette cells are 22 pixels apart, so x = 67 falls in column 3 of the first row and
            // selects entry 3.
            picker.pressAt({22 * 3 + 1, 1});
            return int(QDialog::Accepted);
        });
        eight->Fg_ColorClick();
        QCOMPARE(shownIndex, 10);
        QCOMPARE(shownColours, 256);
        QCOMPARE(w.fgColorButton()->CurrIndex, 3);
        QCOMPARE(w.settings().currentFGIndex, 3);
        // Entry 3 has red 255 - 3, green 2 * 3 and blue 3. Button, settings and drawing surface
        // must agree on it.
        QCOMPARE(eight->image().FGColor, ostra::edit::rgb(252, 6, 3));
        QCOMPARE(w.settings().currentFGColor, ostra::edit::rgb(252, 6, 3));
        eight->subWindow()->close();

        ImageWindow* four = openPicture(w, indexedPicture(ostra::PixelFormat::pf4));
        w.setColorPickerRunner([&](TPaletteForm& picker) {
            shownColours = picker.NumColors;
            return int(QDialog::Rejected);
        });
        four->Bk_ColorClick();
        QCOMPARE(shownColours, 16);
        four->subWindow()->close();

        ImageWindow* one = openPicture(w, ostra::Bitmap(8, 4, ostra::PixelFormat::pf1));
        // A copy of the settings, so the comparison after the refused click covers every compared
        // field and not just the colours.
        const auto before = w.settings();
        one->Fg_ColorClick();
        QCOMPARE(h.prompter.messageTexts().back(), QStringLiteral("Image Bit Depth Not Supported"));
        QCOMPARE(w.settings(), before);
        one->subWindow()->close();

        ImageWindow* rgb = openPicture(w, ostra::Bitmap(8, 4, ostra::PixelFormat::pf24));
        rgb->image().BKColor = ostra::edit::rgb(1, 2, 3);
        // An empty optional plays Cancel in the colour dialog. The picture keeps its colour, and
        // the button ends up showing that same colour.
        h.prompter.scriptColor(std::nullopt);
        rgb->Bk_ColorClick();
        QCOMPARE(rgb->image().BKColor, ostra::edit::rgb(1, 2, 3));
        QCOMPARE(w.bkColorButton()->CurrColor, ostra::edit::rgb(1, 2, 3));
        h.prompter.scriptColor(QColor(200, 100, 50));
        rgb->Bk_ColorClick();
        QCOMPARE(w.settings().currentBKColor, ostra::edit::rgb(200, 100, 50));
        // A live zoom editor receives the colour too.
        rgb->image().SetTool(11);
        releaseOnSurface(rgb, 2, 2);
        QVERIFY(rgb->isZoomMode());
        h.prompter.scriptColor(QColor(10, 20, 30));
        rgb->Fg_ColorClick();
        // The zoom editor has its own model with its own colours, so setting the colour on the
        // surface below would not be enough.
        QCOMPARE(rgb->zoomEditor()->model().FGColor, ostra::edit::rgb(10, 20, 30));
    }

    void pickerEditsThePaletteInPlace()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        ImageWindow* window = openPicture(w, indexedPicture(ostra::PixelFormat::pf8));
        // Copied rather than referenced: the picker edits the live table, and a reference would
        // change along with it.
        const ostra::ColorTable original = window->image().picture().colorTable();
        // Colour dialog OK, then picker Cancel: the table as before, not dirty.
        w.setColorPickerRunner(editRun(h.prompter, 5, QColor(1, 2, 3), false));
        window->Fg_ColorClick();
        QCOMPARE(window->image().picture().colorTable(), original);
        QVERIFY(!window->image().IsDirty);
        // The dialog opens on the entry's present colour; for entry 5 that is red 250, green 10,
        // blue 5.
        QCOMPARE(h.prompter.calls().back().initialColor, QColor(original[5].r, original[5].g, original[5].b));
        // Colour dialog Cancel: the entry unchanged.
        w.setColorPickerRunner(editRun(h.prompter, 5, std::nullopt, true));
        window->Fg_ColorClick();
        QCOMPARE(window->image().picture().colorTable(), original);
        QVERIFY(!window->image().IsDirty);
        // A change and OK marks the picture changed.
        w.setColorPickerRunner(editRun(h.prompter, 7, QColor(9, 8, 7), true));
        window->Fg_ColorClick();
        // QColor takes red, green, blue while the table stores blue first, so (9, 8, 7) is stored
        // as {7, 8, 9, 0}.
        QCOMPARE(window->image().picture().colorTable()[7], (ostra::ColorEntry{7, 8, 9, 0}));
        QVERIFY(window->image().IsDirty);
        // Cleared so that closing the window finds no change to ask about.
        window->image().IsDirty = false;
        window->subWindow()->close();
        h.prompter.scriptAnswer(platform::Answer::No);

        // A table shorter than 256 entries (a 64-colour GIF) with flag bytes: Cancel,
        // with or without an edit, gives back exactly that table and leaves it clean.
        ostra::Bitmap shortTable = indexedPicture(ostra::PixelFormat::pf8);
        ostra::ColorTable sixtyFour(shortTable.colorTable().begin(), shortTable.colorTable().begin() + 64);
        // The fourth byte is not part of the colour, so restoring a table from colours alone would
        // lose it. Comparing whole tables catches that, and also a table padded out to 256
        // entries.
        sixtyFour[3].x = 0x80;
        shortTable.setColorTable(sixtyFour);
        ImageWindow* gif = openPicture(w, shortTable);
        // The first pass cancels the colour dialog, the second accepts a colour; both then cancel
        // the picker.
        for (const std::optional<QColor>& colour : {std::optional<QColor>(), std::optional(QColor(9, 8, 7))}) {
            w.setColorPickerRunner(editRun(h.prompter, 3, colour, false));
            gif->Fg_ColorClick();
            QCOMPARE(gif->image().picture().colorTable(), sixtyFour);
            QVERIFY(!gif->image().IsDirty);
        }
        gif->subWindow()->close();

        // A 4-bit picture's palette edit does not reach the picture.
        ImageWindow* four = openPicture(w, indexedPicture(ostra::PixelFormat::pf4));
        const ostra::ColorTable fourTable = four->image().picture().colorTable();
        // The picker ends with OK here, so the unchanged table comes from the bit depth and not
        // from a cancelled edit.
        w.setColorPickerRunner(editRun(h.prompter, 2, QColor(9, 8, 7), true));
        four->Fg_ColorClick();
        QCOMPARE(four->image().picture().colorTable(), fourTable);
        QVERIFY(!four->image().IsDirty);
    }

    // A palette edit while a flipped block floats enables Save at once and keeps the
    // block as shown: a press outside it no longer brings back the old palette.
    void pickerPaletteEditEnablesSaveAndKeepsAFloatingBlock()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        ImageWindow* window = openPicture(w, indexedPicture(ostra::PixelFormat::pf8));
        ostra::edit::TImageEd& image = window->image();
        // Dragging from (1, 1) to (4, 3) makes a selection, and flipping it leaves a floating
        // block that has not yet been settled into the picture.
        image.MouseDown(Qt::LeftButton, Qt::LeftButton, {}, 1, 1);
        image.MouseMove(Qt::LeftButton, {}, 4, 3);
        image.MouseUp(Qt::LeftButton, {}, {}, 4, 3);
        image.Flip(true, false);
        image.IsDirty = false;
        // Writing IsDirty directly does not refresh the actions, so it is done by hand to get a
        // disabled Save as the starting point. After the palette edit there is no such call: the
        // colour click itself must enable Save.
        w.UpdateActionStates();
        QVERIFY(!w.action("actFileSave")->isEnabled());
        w.setColorPickerRunner(editRun(h.prompter, 0, QColor(9, 8, 7), true));
        window->Fg_ColorClick();
        QVERIFY(w.action("actFileSave")->isEnabled());
        const ostra::Bitmap edited = image.picture();
        QCOMPARE(edited.colorTable()[0], (ostra::ColorEntry{7, 8, 9, 0}));
        // The point (7, 3) lies to the right of the dragged area, so this press ends the floating
        // state. The picture must then equal the copy taken after the edit, palette included.
        releaseOnSurface(window, 7, 3);
        QVERIFY(image.picture() == edited);
        image.IsDirty = false;
    }

    // The zoom editor works on its own picture and hands it back on closing. A palette edit made
    // only in the picture underneath would be overwritten then, so the edit has to reach both.
    // Save must already be enabled while the editor is open.
    void pickerPaletteEditInZoomModeSurvivesTheHandBack()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        ImageWindow* window = openPicture(w, indexedPicture(ostra::PixelFormat::pf8));
        window->image().SetTool(11);
        releaseOnSurface(window, 2, 2);
        QVERIFY(window->isZoomMode());
        w.setColorPickerRunner(editRun(h.prompter, 0, QColor(9, 8, 7), true));
        window->Fg_ColorClick();
        QVERIFY(w.action("actFileSave")->isEnabled());
        window->closeZoomEditor();
        QVERIFY(!window->isZoomMode());
        QCOMPARE(window->image().picture().colorTable()[0], (ostra::ColorEntry{7, 8, 9, 0}));
        QVERIFY(window->isDirty());
        window->image().IsDirty = false;
    }

    void dropperTakesColourAndIndex()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        ostra::Bitmap picture = indexedPicture(ostra::PixelFormat::pf8);
        // One byte per pixel in pf8, so this sets the pixel at x = 2, y = 1, which is the point
        // pressed below.
        picture.scanLine(1)[2] = 9;
        ImageWindow* eight = openPicture(w, picture);
        eight->image().SetTool(5);
        // The colour is taken on the press; no release is needed. The left button sets the
        // foreground, the right one the background.
        eight->image().MouseDown(Qt::LeftButton, Qt::LeftButton, {}, 2, 1);
        QCOMPARE(w.fgColorButton()->CurrIndex, 9);
        QCOMPARE(w.settings().currentFGIndex, 9);
        QCOMPARE(w.settings().currentFGColor, eight->image().FGColor);

        ImageWindow* rgb = openPicture(w, ostra::Bitmap(8, 4, ostra::PixelFormat::pf24));
        // A 24-bit picture has no palette index to report. The 44 is a marker that shows the index
        // is left alone while the colour changes.
        w.bkColorButton()->CurrIndex = 44;
        rgb->image().SetTool(5);
        rgb->image().MouseDown(Qt::RightButton, Qt::RightButton, {}, 1, 1);
        QCOMPARE(w.bkColorButton()->CurrIndex, 44);
        QCOMPARE(w.bkColorButton()->CurrColor, rgb->image().BKColor);
    }

    void zoomEditorOpensAndHandsBack()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        ImageWindow* window = openPicture(w, ostra::Bitmap(200, 120, ostra::PixelFormat::pf24));
        window->image().SetTool(11);
        releaseOnSurface(window, 5, 3);
        QVERIFY(window->isZoomMode());
        // The zoomed area starts 10 pixels left of and above the click and is held at 0: 5 - 10
        // and 3 - 10 would both be negative. The later click at (100, 50) gives 90 and 40.
        QCOMPARE(window->zoomEditor()->model().SelLeft, 0);
        QCOMPARE(window->zoomEditor()->model().SelTop, 0);
        QVERIFY(w.action("btnToolDraw")->isChecked());
        // The Edit menu is locked while the zoom editor is open and unlocked by closing it, which
        // also returns the tool buttons from Draw to Select.
        QVERIFY(!w.menu("itmEdit")->isEnabled());
        window->closeZoomEditor();
        QVERIFY(!window->isZoomMode());
        QVERIFY(w.menu("itmEdit")->isEnabled());
        QVERIFY(w.action("btnToolSelect")->isChecked());

        window->image().SetTool(11);
        window->image().IsDirty = true;
        releaseOnSurface(window, 100, 50);
        QCOMPARE(window->zoomEditor()->model().SelLeft, 90);
        QCOMPARE(window->zoomEditor()->model().SelTop, 40);
        // Zoomed pixels come back when the window closes; a picture dirty before stays dirty.
        window->zoomEditor()->model().Picture.scanLine(60)[3 * 100] = 0x77;
        h.saving.outcome = SaveOutcome::Written;
        h.prompter.scriptAnswer(platform::Answer::Yes);
        int savedByte = -1;
        // Reads the changed byte at the moment of saving, which shows that the zoomed pixels are
        // merged before the save service is called and not afterwards. It refuses the save so that
        // the window survives for the checks that follow.
        struct Capture : SaveService {
            int* byte;
            SaveOutcome saveWindow(ImageWindow& win) override
            {
                *byte = win.image().picture().scanLine(60)[300];
                return SaveOutcome::Refused;
            }
        } capture;
        capture.byte = &savedByte;
        h.services.saving = &capture;
        // Yes leads to the save, and a refused save keeps the window open. The zoom editor is
        // closed all the same, and the picture is still dirty because nothing was written.
        QVERIFY(!window->closeQuery());
        QCOMPARE(savedByte, 0x77);
        QVERIFY(window->image().IsDirty);
        QVERIFY(!window->isZoomMode());
    }

    // A text still pending when the zoom editor opened is applied as the zoom editor
    // showed it when its picture comes back: no later question can undo the zoom edits.
    void zoomHandBackAppliesAPendingText()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        ImageWindow* window = openPicture(w, ostra::Bitmap(40, 30, ostra::PixelFormat::pf24));
        window->image().AddText("Hi", 0, 0);
        window->image().SetTool(11);
        releaseOnSurface(window, 10, 10);
        QVERIFY(window->isZoomMode());
        // Pixel (30, 20) is away from the text placed at the corner. Restoring the picture from
        // before the text would wipe out this edit.
        window->zoomEditor()->model().Picture.scanLine(20)[3 * 30] = 0x77;
        window->closeZoomEditor();
        QVERIFY(!window->image().textPending());
        window->image().GrayScale();  // unscripted, "Apply text selection?" would fail here
        // Grey is the mean of the three channels: 119 with two zero channels gives 39 in integer
        // division.
        QCOMPARE(int(window->image().picture().scanLine(20)[3 * 30]), 0x77 / 3);
    }

    void closeQueryCountsZoomEdits()
    {
        ShellHarness h;
        ImageWindow* window = zoomedPicture(h.start());
        // Only the editor's model is marked dirty, so the question arises from the zoom edits
        // alone.
        window->zoomEditor()->model().IsDirty = true;
        h.prompter.scriptAnswer(platform::Answer::Cancel);
        QVERIFY(!window->closeQuery());
        // Cancel must leave the editor open with its edits, so merging may not happen before the
        // user has answered.
        QVERIFY(window->isZoomMode());
        h.prompter.scriptAnswer(platform::Answer::Yes);
        h.saving.outcome = SaveOutcome::Written;
        QVERIFY(window->closeQuery());
        // One save in total: the Yes answer made it, and the cancelled attempt made none.
        QCOMPARE(h.saving.calls, 1);
    }

    void saveAsInZoomModeNotesItBeforeTheDialog()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        ImageWindow* window = zoomedPicture(w);
        QVERIFY(window->isZoomMode());
        // A cancelled file dialog: not accepted, no files.
        h.prompter.scriptFiles({false, {}, 1});
        w.action("actFileSaveAs")->trigger();
        QCOMPARE(h.prompter.messageTexts(), QStringList{ostra::shell::kCloseZoomEditorBeforeSaving});
        // The last call is the file dialog, so the note about the zoom editor was shown before it.
        QCOMPARE(h.prompter.calls().back().kind, platform::FakePrompter::Kind::SaveFile);

        window->closeZoomEditor();
        h.prompter.scriptFiles({false, {}, 1});
        w.action("actFileSaveAs")->trigger();
        // Still one message, so no second note appeared once the editor was closed. The used-up
        // scripts prove that the file dialog did open again.
        QCOMPARE(h.prompter.messageTexts().size(), 1);
        QVERIFY(h.prompter.allScriptsUsed());
    }

    // QTest pairs this slot with the one of the same name without _data and runs that one once per
    // row. The column names must match the QFETCH variables. Tool is the expected tool number, and
    // page is the toolbox page shown with it.
    void toolButtonsSetToolPageAndSurface_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("tool");
        QTest::addColumn<int>("page");
        QTest::newRow("select") << "btnToolSelect" << 0 << 0;
        QTest::newRow("free select") << "btnToolFreeHand" << 12 << 0;
        QTest::newRow("dropper") << "btnToolDropper" << 5 << 0;
        QTest::newRow("draw") << "btnToolDraw" << 2 << 1;
        QTest::newRow("fill") << "btnToolFill" << 4 << 0;
    }
    void toolButtonsSetToolPageAndSurface()
    {
        QFETCH(QString, button);
        QFETCH(int, tool);
        QFETCH(int, page);
        ShellHarness h;
        TOstraParent& w = h.start();
        // The window is opened before the button is triggered, because the tool is also expected
        // on its drawing surface.
        ImageWindow* window = openPicture(w, ostra::Bitmap(8, 8, ostra::PixelFormat::pf24));
        w.action(button)->trigger();
        QCOMPARE(int(w.settings().currentTool), tool);
        QCOMPARE(w.toolbox()->Notebook->currentIndex(), page);
        QCOMPARE(int(window->image().EditMode), tool);
    }

    void pressedToolButtonsAndZoomRefusals()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        ImageWindow* window = openPicture(w, ostra::Bitmap(60, 60, ostra::PixelFormat::pf24));
        // The test needs the real tool button, as triggering the action would not say which mouse
        // button was used. Pressing without a release is enough to select the tool.
        QWidget* zoomButton = w.toolBar("tbrEdit")->widgetForAction(w.action("btnToolZoom"));
        QTest::mousePress(zoomButton, Qt::RightButton);
        QCOMPARE(int(w.settings().currentTool), 11);
        QCOMPARE(int(window->image().EditMode), 11);
        QWidget* wandButton = w.toolBar("tbrEdit")->widgetForAction(w.action("btnToolWand"));
        // The tolerance is entered before the wand is chosen and must still be 6 in the settings
        // afterwards.
        w.toolbox()->edtWandTolerance->setValue(6);
        QTest::mousePress(wandButton, Qt::RightButton);
        QCOMPARE(int(w.settings().currentTool), 10);
        QCOMPARE(w.toolbox()->Notebook->currentIndex(), 3);
        QCOMPARE(int(w.settings().tolerance), 6);
        QWidget* shapesButton = w.toolBar("tbrEdit")->widgetForAction(w.action("btnToolShapes"));
        QTest::mousePress(shapesButton, Qt::LeftButton);
        QCOMPARE(w.toolbox()->Notebook->currentIndex(), 2);
        QCOMPARE(int(w.settings().currentTool), 6);

        // In zoom mode a refused Free Select leaves the tool; Draw still gives the surface the pen.
        window->image().SetTool(11);
        releaseOnSurface(window, 20, 20);
        QVERIFY(window->isZoomMode());
        // Gives the settings a known tool, so the refused Free Select can be seen to leave it at
        // 2. Its button ends up checked nevertheless.
        w.settings().currentTool = 2;
        w.action("btnToolFreeHand")->trigger();
        QCOMPARE(int(w.settings().currentTool), 2);
        QVERIFY(w.action("btnToolFreeHand")->isChecked());
        w.action("btnToolDraw")->trigger();
        // Looks at the window's own surface, not at the zoom editor's model.
        QCOMPARE(int(window->image().EditMode), 2);
    }

    void placingTextAgainMovesThePendingText()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        ostra::Bitmap white(60, 30, ostra::PixelFormat::pf24);
        // Fills complete rows, padding included, through the stride. Against white, leftover text
        // pixels in another colour show up in the byte comparison.
        for (int y = 0; y < 30; ++y) std::fill_n(white.scanLine(y), white.stride(), std::uint8_t(255));
        ImageWindow* window = openPicture(w, white);
        const ostra::Bitmap original = window->image().picture();
        QPushButton* place = w.toolbox()->btnPlaceText;
        h.prompter.scriptText(QStringLiteral("WW"));
        QTest::mouseClick(place, Qt::LeftButton);
        QVERIFY(window->image().textPending());
        QVERIFY(window->image().picture() != original);
        // Drag the text away from the corner, then place text again: it moves back to the corner.
        const auto first = window->image().PasteRect;
        // One pixel inside the pasted area, so that the press takes hold of the text instead of
        // landing outside it and settling it.
        const QPoint grab(first.left + 1, first.top + 1);
        // Moves the text by (30, 12). The loop further down then compares the region from x = 30
        // and y = 12 on, three bytes per pixel, with the original: a differing byte there is a
        // copy left behind at the dragged position.
        dragWithLeftButton(window->OstraImage, grab, grab + QPoint(30, 12));
        QCOMPARE(window->image().PasteRect.left, first.left + 30);
        h.prompter.scriptText(QStringLiteral("ignored"));
        QTest::mouseClick(place, Qt::LeftButton);
        const ostra::Bitmap& shown = window->image().picture();
        for (int y = 12; y < 30; ++y)
            for (int x = 30; x < 60; ++x)
                QVERIFY2(std::equal(shown.scanLine(y) + 3 * x, shown.scanLine(y) + 3 * x + 3, original.scanLine(y) + 3 * x),
                         qPrintable(QStringLiteral("a copy left at (%1, %2)").arg(x).arg(y)));
        // "No" to the text question, and Undo, give the picture without any text.
        h.prompter.scriptAnswer(platform::Answer::No);
        // Triggering a disabled QAction does nothing, so the action is enabled first; otherwise
        // Select All would not run and the text question would not come up.
        w.action("actEditSelAll")->setEnabled(true);
        w.action("actEditSelAll")->trigger();
        QCOMPARE(window->image().picture(), original);
        // Enabled by hand for the same reason. Undo must not bring back a state that contains the
        // text.
        w.action("actEditUndo")->setEnabled(true);
        w.action("actEditUndo")->trigger();
        QCOMPARE(window->image().picture(), original);
    }

    void toolboxHandlers()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        TfrmToolbox* toolbox = w.toolbox();
        // With no window only the settings change.
        toolbox->edtPenSize->setValue(3);
        QCOMPARE(w.settings().penWidth, 3);
        ImageWindow* window = openPicture(w, ostra::Bitmap(30, 20, ostra::PixelFormat::pf24));
        // An empty answer places no text, although the prompt was shown, as its recorded caption
        // and wording confirm.
        h.prompter.scriptText(QString());
        toolbox->btnPlaceTextClick();
        QVERIFY(!window->image().textPending());
        QCOMPARE(h.prompter.calls().back().caption, QStringLiteral("Toolbox"));
        QCOMPARE(h.prompter.calls().back().text, QStringLiteral("Enter text to be inserted in image."));
        h.prompter.scriptText(QStringLiteral("Hi"));
        toolbox->btnPlaceTextClick();
        QVERIFY(window->image().textPending());

        // Rounded Rectangle in zoom mode: the warning, Draw down, the surface still gets tool 9.
        window->image().SetTool(11);
        releaseOnSurface(window, 5, 5);
        // Choosing another entry in the combo box fires its change handler, just as a user's
        // choice would.
        toolbox->cmbShapes->setCurrentText(QStringLiteral("Rounded Rectangle"));
        QCOMPARE(h.prompter.messageTexts().back(), QStringLiteral("Function not supported in Zoom Mode\n\nPress Enter."));
        QVERIFY(w.action("btnToolDraw")->isChecked());
        QCOMPARE(int(window->image().EditMode), 9);

        w.action("actViewToolBox")->setChecked(true);
        QVERIFY(toolbox->isVisible());
        // The link works both ways: checking the action shows the toolbox, and hiding the toolbox
        // unchecks the action.
        toolbox->hide();
        QVERIFY(!w.action("actViewToolBox")->isChecked());
    }
};

QTEST_MAIN(ImageToolsTest)
#include "image_tools_qtest.moc"
