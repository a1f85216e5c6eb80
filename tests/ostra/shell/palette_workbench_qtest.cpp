// The palette workbench form: grid clicks, spin edits, Update, Undo and the close question;
// the true-colour workbench's Save.

#include <functional>

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QScrollBar>
#include <QSpinBox>
#include <QtTest>

#include "ostra/shell/tools/palette_workbench_dialog.h"
#include "ostra/shell/tools/true_color_workbench.h"
#include "ostra/formats/qt/prompter_sink.h"
#include "platform/fakes/fake_prompter.h"
#include "platform/qt_prompter.h"

using namespace ostra::shell;

// Each slot builds its own form and prompter, so nothing carries over between tests. Within a slot
// the steps build on each other and cannot be reordered. Where a fake prompter is used, its
// answer, text or file choice is scripted before the call that asks, because the question is
// answered inside that call.
class PaletteWorkbenchQTest : public QObject {
    Q_OBJECT
private slots:
    // Plays one session from the first selection to the close question. Update changes entry 35
    // and Undo takes that back, so the later fill of entry 0 is the unsaved change that makes
    // reject() ask.
    void gridSpinsUpdateAndUndo()
    {
        platform::FakePrompter prompter;
        TfrmPalEd form(prompter);
        Palette256 palette{};
        // Entry i holds i in its first component, blue, and 255 in x, so a value read back from a
        // control tells which entry was loaded.
        for (int i = 0; i < 256; ++i) palette[std::size_t(i)] = {std::uint8_t(i), 0, 0, 255};
        form.showEntry(ostra::Bitmap(8, 8, ostra::PixelFormat::pf8), palette);
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("Palette Workbench v3.0"));

        // Swatches are 16 pixels square, sixteen to a row: the point (52, 36) falls in column 3 of
        // row 2, and 2 * 16 + 3 = 35.
        QTest::mouseClick(form.grid(), Qt::LeftButton, {}, QPoint(16 * 3 + 4, 16 * 2 + 4));
        QCOMPARE(form.model().currentIndex, 35);
        QCOMPARE(form.spin(2)->value(), 35);          // blue
        QCOMPARE(form.scrollBar(2)->value(), 35);
        QCOMPARE(form.colorPreview()->text(), QStringLiteral("35"));
        QCOMPARE(form.colorPreview()->palette().color(QPalette::Window), QColor(0, 0, 35));
        // The number is drawn in the complement of the swatch colour: 255 - 0, 255 - 0 and 255 -
        // 35 give (255, 255, 220).
        QCOMPARE(form.colorPreview()->palette().color(QPalette::WindowText), QColor(255, 255, 220));
        QVERIFY(!form.updateButton()->isEnabled());   // a click keeps the Update state
        form.scrollBar(3)->setValue(0);               // a bar moves its spin and enables Update
        QCOMPARE(form.spin(3)->value(), 0);
        QVERIFY(form.updateButton()->isEnabled());
        // Spin 0 is red. The preview colour follows the controls at once, without waiting for
        // Update: (0, 0, 35) becomes (7, 0, 35).
        form.spin(0)->setValue(7);
        QCOMPARE(form.scrollBar(0)->value(), 7);
        QCOMPARE(form.colorPreview()->palette().color(QPalette::Window), QColor(7, 0, 35));
        // Red goes back to 0, so the x lowered above is the one component in which the controls
        // still differ from entry 35.
        form.spin(0)->setValue(0);
        QTest::mouseClick(form.updateButton(), Qt::LeftButton);
        QCOMPARE(int(form.model().workPalette[35].x), 0);
        QVERIFY(form.undoButton()->isEnabled() && form.saveToImageButton()->isEnabled());
        QTest::mouseClick(form.undoButton(), Qt::LeftButton);
        QCOMPARE(int(form.model().workPalette[35].x), 255);

        // Moving without a click is enough for the status text: y = 250 is row 15 and x = 10 is
        // column 0, so the entry is 15 * 16 + 0 = 240.
        QTest::mouseMove(form.grid(), QPoint(10, 250));
        QCOMPARE(form.statusText()->text(), QStringLiteral("Color: 240"));

        // The tools act on the preview, whose cursor shows which one is chosen; the grid only selects.
        QCOMPARE(form.preview()->cursor().shape(), Qt::BitmapCursor);
        // The shape says only that the cursor is a bitmap, not which one, so the pixmap is kept to
        // compare with the one of the other tool.
        const QPixmap dropper = form.preview()->cursor().pixmap();
        form.setAlphaFillTool(true);
        QVERIFY(form.preview()->cursor().pixmap().toImage() != dropper.toImage());
        // With this choice the tool writes 0. The grid click that follows must leave entry 0 at
        // 255 even though the tool is active; the preview click further down then brings it to 0.
        form.chooseFill(1);
        QTest::mouseClick(form.grid(), Qt::LeftButton, {}, QPoint(4, 4));
        QCOMPARE(int(form.model().workPalette[0].x), 255);
        QTest::mouseMove(form.preview(), QPoint(3, 3));
        QCOMPARE(form.statusText()->text(), QStringLiteral("Color: 0"));
        QTest::mouseClick(form.preview(), Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(int(form.model().workPalette[0].x), 0);
        QTest::mouseClick(form.preview(), Qt::LeftButton, {}, QPoint(40, 40));  // outside the picture
        QCOMPARE(form.model().currentIndex, 0);

        bool saved = false;
        // The assignment records that the handler ran and also returns true, which reports the
        // palette as saved.
        form.onSavePalette = [&](const PaletteWorkbenchModel&) { return saved = true; };
        prompter.scriptAnswer(platform::Answer::Yes);
        form.reject();
        QVERIFY(saved);
        QCOMPARE(prompter.messageTexts(), QStringList{"Changes to palette not saved. Save now?"});
    }

    // Saving a palette as an SHPI file goes through askPaletteFileHeader: the file may be written
    // only after that callback returns true, and the header it receives must already carry the
    // palette block type.
    void shpiPaletteFileWaitsForThePropertiesDialog()
    {
        platform::FakePrompter prompter;
        ostra::PrompterSink sink(prompter);
        ShpiHeaderCopy header;
        TfrmPalEd form(prompter);
        form.showEntry(ostra::Bitmap(2, 2, ostra::PixelFormat::pf8), Palette256{});
        form.setFileContext(sink, header, false);
        QTemporaryDir dir;
        const QString path = dir.filePath("pal.fsh");
        // The refusal has to come first. Both rounds use the same path, and a file left by an
        // accepted round would hide that the refused one writes nothing.
        for (const bool ok : {false, true}) {
            platform::FileDialogResult chosen;
            chosen.accepted = true;
            chosen.files = {path};
            // The index counts from 1, so 2 is the second filter, the one for FSH files.
            chosen.filterIndex = 2;
            prompter.scriptFiles(chosen);
            int asked = 0;
            int presetType = 0;
            form.askPaletteFileHeader = [&](ShpiHeaderCopy& copy) -> bool {
                ++asked;
                // Read before the callback returns, so this is the type the user would find preset
                // in the dialog.
                presetType = copy.paletteHeader.blockType;
                return ok;
            };
            form.savePaletteToFileClick();
            QCOMPARE(asked, 1);
            QCOMPARE(presetType, 0x2A);
            // Accepted, the file holds a 16-byte header, one 8-byte directory entry, a 16-byte
            // block header and 256 * 4 colour bytes: 1064 in all. Refused, QFileInfo reports 0, as
            // it does for a file that does not exist.
            QCOMPARE(QFileInfo(path).size(), ok ? qint64(1064) : qint64(0));
        }
    }

    // In the real save dialog: a bare name typed after choosing "Ostra Palettes" is saved
    // as an FSH file, and one typed with the RIFF filter as a PAL file.
    void savedPaletteFileTakesTheSuffixOfItsFilter()
    {
        // Two prompters are needed: the real one opens the file dialog under test, while the fake
        // one behind the sink collects messages that would otherwise open windows and stop the
        // run.
        platform::QtPrompter prompter;
        platform::FakePrompter messages;
        ostra::PrompterSink sink(messages);
        ShpiHeaderCopy header;
        TfrmPalEd form(prompter);
        form.showEntry(ostra::Bitmap(2, 2, ostra::PixelFormat::pf8), Palette256{});
        form.setFileContext(sink, header, false);
        form.askPaletteFileHeader = [](ShpiHeaderCopy&) { return true; };
        form.show();
        QPushButton* saveToFile = nullptr;
        for (QPushButton* b : form.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Save to File")) saveToFile = b;
        QVERIFY(saveToFile);
        QTemporaryDir dir;
        // The number is how often Down is pressed in the filter list: one step reaches the FSH
        // filter, none stays on the RIFF filter.
        for (const int typeSteps : {1, 0}) {
            const QString base = dir.filePath(typeSteps ? "ostra" : "riff");
            // The click below does not return while the modal dialog is open, so the typing has to
            // be queued beforehand and runs in the dialog's own event loop. Capturing by reference
            // works because base and typeSteps outlive that click.
            QTimer::singleShot(0, [&] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                // These are the object names inside Qt's own file dialog. Without the two widgets
                // nothing can be typed, so the dialog is rejected to let the click return.
                auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                if (!types || !name) return dialog->reject();
                for (int i = 0; i < typeSteps; ++i) QTest::keyClick(types, Qt::Key_Down);
                name->setText(base);
                QTest::keyClick(name, Qt::Key_Return);
                // If Return did not close the dialog, it would keep the click waiting and the test
                // would hang.
                if (dialog->isVisible()) dialog->reject();
            });
            QTest::mouseClick(saveToFile, Qt::LeftButton);
            const QString expected = base + (typeSteps ? ".fsh" : ".pal");
            QVERIFY2(QFileInfo::exists(expected), qPrintable(QDir(dir.path()).entryList(QDir::Files).join('|')));
            QFile file(expected);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The first four bytes show that the filter decided the format as well as the suffix.
            QCOMPARE(file.read(4), QByteArray(typeSteps ? "SHPI" : "RIFF"));
        }
        // Exactly one file per round: no copy under the bare name and no leftover from saving.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    }

    // Update follows what the controls show: a pick in the preview and Undo load new
    // values into them and enable it, a grid click keeps its state, Update and the opacity
    // reset disable it. The grid selects on the release.
    void updateStateAndTheGridRelease()
    {
        platform::FakePrompter prompter;
        TfrmPalEd form(prompter);
        Palette256 palette{};
        for (int i = 0; i < 256; ++i) palette[std::size_t(i)] = {std::uint8_t(i), 0, 0, 255};
        ostra::Bitmap picture(4, 4, ostra::PixelFormat::pf8);
        // The pixel at x = 2, y = 1 gets index 9, which is what the preview click at (2, 1) must
        // pick.
        picture.scanLine(1)[2] = 9;
        form.showEntry(picture, palette);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QPushButton* update = form.updateButton();

        const QPoint swatch35(16 * 3 + 4, 16 * 2 + 4);
        QTest::mousePress(form.grid(), Qt::LeftButton, {}, swatch35);
        // The press alone must not select: the index stays 0 until the button is released over the
        // swatch.
        QCOMPARE(form.model().currentIndex, 0);
        QTest::mouseRelease(form.grid(), Qt::LeftButton, {}, swatch35);
        QCOMPARE(form.model().currentIndex, 35);
        QVERIFY(!update->isEnabled());

        QTest::mouseClick(form.preview(), Qt::LeftButton, {}, QPoint(2, 1));
        QCOMPARE(form.model().currentIndex, 9);
        QCOMPARE(form.spin(2)->value(), 9);
        QVERIFY(update->isEnabled());
        // The same grid click as before, now with Update enabled. Together the two clicks show
        // that the grid keeps either state rather than setting one.
        QTest::mouseClick(form.grid(), Qt::LeftButton, {}, swatch35);
        QVERIFY(update->isEnabled());

        form.spin(3)->setValue(0);
        QTest::mouseClick(update, Qt::LeftButton);
        QVERIFY(!update->isEnabled());
        QTest::mouseClick(form.undoButton(), Qt::LeftButton);
        // Undo puts x back to 255 in the palette and also reloads the spin, and that new value in
        // the controls is what enables Update again.
        QCOMPARE(form.spin(3)->value(), 255);
        QVERIFY(update->isEnabled());
        form.opacityResetClick();
        QVERIFY(!update->isEnabled());
    }

    // The status text names the swatch under the pointer; the form itself, beside the grid
    // or between the colour controls, clears it.
    void statusTextFollowsThePointerOverTheGrid()
    {
        platform::FakePrompter prompter;
        TfrmPalEd form(prompter);
        form.showEntry(ostra::Bitmap(4, 4, ostra::PixelFormat::pf8), Palette256{});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // A point of the form that no control covers, as the form's own mouse moves need.
        const auto bare = [&form](const std::function<bool(QPoint)>& where) {
            // Scans the form row by row and returns the first point that passes the filter and has
            // no child widget on it. If there is none, (-1, -1) comes back, which the x check in
            // the loop below turns into a failure.
            for (int y = 0; y < form.height(); ++y)
                for (int x = 0; x < form.width(); ++x)
                    if (const QPoint p(x, y); where(p) && !form.childAt(p)) return p;
            return QPoint(-1, -1);
        };
        const QRect grid = form.grid()->geometry();
        const QPoint besideGrid = bare([&](QPoint p) { return p.x() > grid.right() && p.y() < grid.bottom(); });
        const QPoint amongControls = bare([&](QPoint p) { return p.y() > form.spin(0)->geometry().top(); });
        // Grid point (20, 20) is column 1 of row 1, entry 16 + 1 = 17. It is mapped to form
        // coordinates because the moves are sent to the window.
        const QPoint swatch17 = form.grid()->mapTo(&form, QPoint(16 + 4, 16 + 4));
        for (const QPoint off : {besideGrid, amongControls}) {
            QVERIFY(off.x() >= 0);
            // Sent through the window handle, the move reaches whichever widget lies under the
            // point, as a real pointer would. Each round starts on a swatch, so there is a text
            // for the second move to clear.
            QTest::mouseMove(form.windowHandle(), swatch17);
            QCOMPARE(form.statusText()->text(), QStringLiteral("Color: 17"));
            QTest::mouseMove(form.windowHandle(), off);
            QCOMPARE(form.statusText()->text(), QString());
        }
    }

    // Choice 2 asks for the fill value as text. Values outside 0 to 255 are brought to the nearer
    // end: 300 becomes 255 and -5 becomes 0.
    void customFillValueIsReadAndClamped()
    {
        platform::FakePrompter prompter;
        TfrmPalEd form(prompter);
        form.showEntry(ostra::Bitmap(2, 2, ostra::PixelFormat::pf8), Palette256{});
        prompter.scriptText(QStringLiteral("300"));
        form.chooseFill(2);
        QCOMPARE(form.model().fillOpacity, 255);
        prompter.scriptText(QStringLiteral("-5"));
        form.chooseFill(2);
        QCOMPARE(form.model().fillOpacity, 0);
        QCOMPARE(prompter.calls().back().caption, QStringLiteral("Opacity Fill Value"));
    }

    // A true-colour workbench Save that wrote nothing keeps the edits: Save stays enabled,
    // Cancel asks again and, after another failure, leaves the workbench open; a Save that
    // wrote disables Save.
    void trueColourSaveThatWroteNothingKeepsTheEdits()
    {
        platform::FakePrompter prompter;
        TfrmPalWiz bench(prompter, Workbench::EntryColors, TrueColorLayout::L1555);
        bench.load(ostra::Bitmap(4, 2, ostra::PixelFormat::pf15));
        bool writes = false;
        int saves = 0;
        // The return value tells the workbench whether anything was written. It reads the local
        // flag by reference, so the test can turn failure into success halfway through.
        bench.onSave = [&](const RecolorModel&) {
            ++saves;
            return writes;
        };
        bench.show();
        bench.pick(1, 1);
        bench.bar(0)->setValue(20);
        // Update turns the moved bar into an edit of the picked colour; without it there would be
        // nothing unsaved for Save and Cancel to act on.
        QTest::mouseClick(bench.updateButton(), Qt::LeftButton);
        QTest::mouseClick(bench.saveButton(), Qt::LeftButton);
        QVERIFY(bench.saveButton()->isEnabled());
        prompter.scriptAnswer(platform::Answer::Yes);
        bench.cancelClick();
        // One call came from the Save button and one from answering Yes in cancelClick(); both
        // returned false, so the workbench must still be open.
        QCOMPARE(saves, 2);
        QVERIFY(bench.isVisible());
        QCOMPARE(prompter.messageTexts(), QStringList{"Current changes not saved. \n\nSave now?"});

        writes = true;
        QTest::mouseClick(bench.saveButton(), Qt::LeftButton);
        QVERIFY(!bench.saveButton()->isEnabled());
        bench.cancelClick();  // nothing unsaved: no question
        QVERIFY(!bench.isVisible());
        // The count is still the one question from the failed round, so the second cancelClick()
        // closed without asking.
        QCOMPARE(prompter.messageTexts().size(), qsizetype(1));
    }
};

QTEST_MAIN(PaletteWorkbenchQTest)
#include "palette_workbench_qtest.moc"
