// End to end: pictures saved through Save As in all ten types and opened again
// through File > Open, and the File menu walked through on the demo installation
// with the program's own option dialogs.

#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "ostra/formats/core/pixel_access.h"
#include "ostra/formats/core/reduce_colors.h"
#include "ostra/formats/core/shpi_data.h"
#include "ostra/formats/qt/prompter_sink.h"
#include "ostra/shell/save/file_commands.h"
#include "ostra/shell/window/image_window.h"
#include "ostra/editing/widgets/frm_resize.h"
#include "ostra/shell/native_path.h"
#include "ostra/shell/shell_constants.h"
#include "ostra/shell/tree/shell_tree.h"
#include "scripted_options.h"
#include "shell_harness.h"
#include "support/test_files.h"
#include "tools/demo_game/demo_files.h"
#include "tools/demo_game/demo_game.h"

using namespace ostra::shell;
using ostra::Bitmap;
using ostra::PixelFormat;

namespace {

// A smooth picture of at most 256 colours when `steps` is 16.
Bitmap smooth(int width, int height, int steps = 256)
{
    Bitmap picture(width, height, PixelFormat::pf24);
    // The step between levels: 16 steps give q = 16, and 256 steps give q = 1, which changes
    // nothing.
    const int q = 256 / steps;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = picture.scanLine(y) + 3 * x;
            // The integer division comes first and drops the remainder, so with q = 16 a value of
            // 124 becomes 7 * 16 = 112. At 32 x 32 that leaves 8 levels across and 10 down, 80
            // colours, against 1024 when q is 1.
            p[0] = std::uint8_t((4 * x) / q * q), p[1] = std::uint8_t((5 * y) / q * q), p[2] = std::uint8_t(96);
        }
    return picture;
}

ostra::pixel::Rgba at(const Bitmap& b, int x, int y)
{
    // Reading through the colour table lets an indexed picture be compared with a 24-bit one.
    return ostra::pixel::readPixel(b.scanLine(y), x, b.format(), b.colorTable());
}

// The largest difference of a channel between two pictures of one size; -1 for other sizes.
int worstDifference(const Bitmap& a, const Bitmap& b, const std::function<bool(int, int)>& counted = {})
{
    if (a.width() != b.width() || a.height() != b.height()) return -1;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            // An empty filter counts all pixels; a pixel the filter rejects cannot raise the
            // result.
            if (counted && !counted(x, y)) continue;
            const auto p = at(a, x, y), q = at(b, x, y);
            // Alpha takes no part in the comparison.
            worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
        }
    return worst;
}

// Answers the next modal dialog once its event loop runs.
void whenModalShows(std::function<void(QDialog&)> answer)
{
    // A modal dialog blocks the code that opens it, so this must be called before the action is
    // triggered; the timer then fires inside the dialog's own event loop. The answer runs after
    // this function has returned, so variables it captures by reference must outlive the trigger
    // call.
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        // The timer stops before the answer runs, so an answer that spins the event loop cannot be
        // called twice. Deletion is deferred because this code is running from the timer's own
        // signal.
        poll->stop();
        poll->deleteLater();
        answer(*dialog);
    });
    poll->start();
}

void press(ShellTree* tree, QTreeWidgetItem* item)
{
    // The item's rectangle is only useful once the tree is laid out and the item scrolled into
    // view. The click goes to the viewport because that is the widget which receives an item
    // view's mouse events.
    tree->doItemsLayout();
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

// The demo installation beside the harness's folders; returns the game root.
QString layOutDemo(const shelltest::ShellHarness& harness)
{
    const QString root = harness.root_ + "/game";
    const QString failure = demo::layOutDemoGame({root, QStringLiteral(STAND_IN_TOOL), {}});
    // qFatal ends the whole test program, since no later check means anything without the demo
    // files.
    if (!failure.isEmpty()) qFatal("demo lay-out: %s", qPrintable(failure));
    return root;
}

void openThroughFileMenu(shelltest::ShellHarness& harness, const QString& path)
{
    // The answer has to be queued first, because the trigger asks for the file before it returns.
    harness.prompter.scriptFiles({true, {path}, 1});
    harness.main().action("actFileOpen")->trigger();
}

QAction* saveAsItem(TOstraParent& main, const QString& caption)
{
    // Captions are compared exactly, including the ampersand of the shortcut, as in "Save as
    // &FSH".
    for (QAction* item : main.saveAsMenu()->actions())
        if (item->text() == caption) return item;
    qFatal("no drop-down item %s", qPrintable(caption));
}

}  // namespace

// Every slot builds its own harness, so folders, windows and scripted answers do not carry over
// from one test to the next.
class SavingEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void allTenTypesSaveAndReopen()
    {
        shelltest::ShellHarness harness;
        TOstraParent& main = harness.start();
        // These scripted answers are handed straight to FileCommands, so this test, unlike the
        // ones below, needs no modal dialog to be answered.
        savetest::ScriptedOptions options;
        options.ico = IcoOptions{ostra::TIconSize::is32x32, true};
        options.jpeg = JpegOptions{100, false};
        options.png = true;
        options.fshOk = true;
        FileCommands commands(main, options);

        for (const SaveFormatRow& row : kSaveFormats) {
            const QString ext = QString::fromLatin1(row.extension);
            Bitmap source = smooth(32, 32, row.tag == 17 ? 16 : 256);
            // The 1024 colours are brought down to 256 before saving, so the file can hold the
            // source exactly and the comparisons below can demand a difference of 0.
            if (row.tag == 13 || row.tag == 2) source = ostra::reduceColors(source, 256, ostra::Dither::Nearest);
            ImageWindow* window = main.createImageWindow();
            window->image().Assign(source);
            window->Tag = 8;
            window->FilePath = harness.filesFolder() + "/source.bmp";
            const QString saved = harness.filesFolder() + "/out." + ext;
            // The chosen name has no extension; the save must add the one of the row's type, which
            // the check of FilePath confirms.
            harness.prompter.scriptFiles({true, {harness.filesFolder() + "/out"}, row.index});
            QCOMPARE(int(commands.saveAsType(*window, row.index)), int(SaveOutcome::Written));
            QCOMPARE(window->FilePath, saved);
            // Taken after the save, because saving may change the picture in the window; type 10
            // is compared with this state and not with the source.
            const Bitmap shown = window->image().picture();

            harness.prompter.scriptFiles({true, {saved}, 1});
            commands.open();
            if (row.tag == 2) {
                // The FSH file lists its entry; the entry reads back as written.
                QCOMPARE(main.tree()->topLevelItemCount(), 1);
                QCOMPARE(main.tree()->topLevelItem(0)->text(0), QString("0000"));
                ostra::PrompterSink sink(harness.prompter);
                ostra::TSHPIData shpi(sink);
                QVERIFY(shpi.LoadFromShpiFile(nativePath(saved), 0, 0, 1));
                // An FSH file opens as a tree entry and not as a picture window, so its pixels are
                // checked through the reader, and the window checks below are skipped.
                QCOMPARE(worstDifference(shpi.picture(), source), 0);
                continue;
            }
            ImageWindow* reopened = main.activeImageWindow();
            // The saved window is still open, so a reopened picture only counts if it arrived in a
            // different window.
            QVERIFY2(reopened && reopened != window, qPrintable(ext));
            const Bitmap& back = reopened->image().picture();
            switch (row.tag) {
            case 9: QVERIFY(worstDifference(back, source) <= 8); break;
            case 10: QCOMPARE(worstDifference(back, shown), 0); break;
            case 14:
            case 15:
                // For these two types only the size is checked, not the pixels.
                QCOMPARE(back.width(), 32);
                QCOMPARE(back.height(), 32);
                break;
            case 17: {
                // The icon writer makes the bottom-left pixel's colour transparent.
                const auto corner = at(source, 0, 31);
                // Pixels of the corner's colour are left out, as they no longer hold their own
                // colour. The corner's 5*31 = 155 becomes 144, a level shared by rows 29 to 31,
                // and columns 0 to 3 share the level 0, so 12 pixels are skipped.
                QCOMPARE(worstDifference(back, source, [&](int x, int y) {
                             const auto c = at(source, x, y);
                             return c.r != corner.r || c.g != corner.g || c.b != corner.b;
                         }),
                         0);
                break;
            }
            default: QCOMPARE(worstDifference(back, source), 0);
            }
        }
    }

    // A click on the ball's entry, then Save as FSH through "SHPI Properties" and Save
    // as GIF, each file opened again through File > Open.
    void ballEntrySavedAsFshAndGifThroughTheDropDown()
    {
        shelltest::ShellHarness harness;
        const QString game = layOutDemo(harness);
        TOstraParent& main = harness.start();
        openThroughFileMenu(harness, game + "/Tesselkit/ball.fsh");
        ShellTree* tree = main.tree();
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(tree->topLevelItem(0)->text(0), QString("0000"));
        press(tree, tree->topLevelItem(0));
        ImageWindow* ball = main.activeImageWindow();
        QVERIFY(ball);
        QCOMPARE(ball->windowTitle(), QString("0000"));

        QStringList captions;
        for (QAction* item : main.saveAsMenu()->actions()) captions << item->text();
        // The order matters as well as the text: the file answers scripted below use index 2 for
        // FSH and 3 for GIF, the places of these items in the list.
        QCOMPARE(captions, (QStringList{"Save as &BMP", "Save as &FSH", "Save as &GIF", "Save as &JPG", "Save as PC&X",
                                        "Save as &WMF", "Save as &EMF", "Save as &TIFF", "Save as &ICO", "Save as &PNG"}));

        // A copy from before any save, so that later changes to the window's picture cannot hide a
        // loss.
        const Bitmap source = ball->image().picture();
        QString dialogTitle;
        whenModalShows([&](QDialog& dialog) {
            dialogTitle = dialog.windowTitle();
            // The button is found by its object name; findChild gives null if that name changes.
            dialog.findChild<QPushButton*>("btn_Save")->click();
        });
        harness.prompter.scriptFiles({true, {harness.filesFolder() + "/0000"}, 2});
        saveAsItem(main, "Save as &FSH")->trigger();
        // The proposed name is built from the entry's title "0000" plus the extension of the
        // chosen type.
        QCOMPARE(harness.prompter.calls().back().fileRequest.fileName, QString("0000.fsh"));
        QCOMPARE(dialogTitle, QString("SHPI Properties"));
        const QString fsh = harness.filesFolder() + "/0000.fsh";
        QCOMPARE(ball->FilePath, fsh);
        QCOMPARE(ball->windowTitle(), QString("0000.fsh"));
        QCOMPARE(worstDifference(ball->image().picture(), source), 0);

        openThroughFileMenu(harness, fsh);
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(tree->topLevelItem(0)->text(0), QString("0000"));
        press(tree, tree->topLevelItem(0));
        ImageWindow* fromFsh = main.activeImageWindow();
        QVERIFY(fromFsh && fromFsh != ball);
        QCOMPARE(worstDifference(fromFsh->image().picture(), source), 0);

        // The click on the reopened entry made its window the active one, so the ball has to be
        // activated again before the menu can save it.
        main.mdiArea()->setActiveSubWindow(ball->subWindow());
        QCOMPARE(main.activeImageWindow(), ball);
        harness.prompter.scriptFiles({true, {harness.filesFolder() + "/ball"}, 3});
        saveAsItem(main, "Save as &GIF")->trigger();
        const QString gif = harness.filesFolder() + "/ball.gif";
        QCOMPARE(ball->FilePath, gif);
        // Saving as GIF leaves the eight-bit picture in the window, so the reopened file is
        // compared with that and not with the source.
        const Bitmap reduced = ball->image().picture();
        QCOMPARE(reduced.format(), PixelFormat::pf8);
        openThroughFileMenu(harness, gif);
        ImageWindow* fromGif = main.activeImageWindow();
        QVERIFY(fromGif && fromGif != ball && fromGif != fromFsh);
        QCOMPARE(worstDifference(fromGif->image().picture(), reduced), 0);
        // An unused answer would mean that one of the expected file questions was never asked.
        QVERIFY(harness.prompter.allScriptsUsed());
    }

    // File > New through the "Image Size" dialog; Save of the new picture is Save As.
    void newPictureIsWhiteAndItsSaveIsSaveAs()
    {
        shelltest::ShellHarness harness;
        TOstraParent& main = harness.start();
        QSize proposed;
        whenModalShows([&](QDialog& dialog) {
            // The cast to a reference throws if some other dialog shows up. The sizes are read
            // before accept(), so they are the proposed ones.
            auto& size = dynamic_cast<ostra::edit::TfrmResize&>(dialog);
            proposed = QSize(size.edtWidth->value(), size.edtHeight->value());
            dialog.accept();
        });
        main.action("actFileNew")->trigger();
        QCOMPARE(proposed, QSize(256, 256));
        ImageWindow* fresh = main.activeImageWindow();
        QVERIFY(fresh);
        QCOMPARE(fresh->windowTitle(), QString("Untitled.bmp"));
        const Bitmap& picture = fresh->image().picture();
        QCOMPARE(picture.width(), 256);
        QCOMPARE(picture.height(), 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const auto p = at(picture, x, y);
                if (p.r != 255 || p.g != 255 || p.b != 255) QFAIL(qPrintable(QString("not white at %1,%2").arg(x).arg(y)));
            }

        // Save is enabled once the picture changed; it then asks for a name.
        QVERIFY(!main.action("actFileSave")->isEnabled());
        fresh->image().IsDirty = true;
        // The flag was set directly on the image, so the action states are refreshed by hand; a
        // disabled action would ignore the trigger.
        main.UpdateActionStates();
        // The name question is answered with Cancel: it is enough that Save asked, and the picture
        // must still count as never saved.
        harness.prompter.scriptFiles({false, {}, 1});
        main.action("actFileSave")->trigger();
        const auto& call = harness.prompter.calls().back();
        QCOMPARE(call.kind, platform::FakePrompter::Kind::SaveFile);
        QCOMPARE(call.fileRequest.filter, QString(kSaveAsFilter));
        QVERIFY(fresh->NeverSaved);
    }

    // Print of the ball's entry, Extract of a clicked archive entry, then Close.
    void printExtractAndClose()
    {
        shelltest::ShellHarness harness;
        const QString game = layOutDemo(harness);
        TOstraParent& main = harness.start();
        openThroughFileMenu(harness, game + "/Tesselkit/ball.fsh");
        press(main.tree(), main.tree()->topLevelItem(0));
        QVERIFY(main.activeImageWindow());
        const QString pdf = harness.filesFolder() + "/ball.pdf";
        harness.prompter.scriptPrinter(true, pdf);
        main.action("actFilePrint")->trigger();
        QCOMPARE(harness.prompter.calls().back().kind, platform::FakePrompter::Kind::Printer);
        // The fake prompter only names the output; the printed file itself must be there and begin
        // with the PDF signature.
        QVERIFY(testsupport::readFile(pdf).startsWith("%PDF"));

        openThroughFileMenu(harness, game + "/data/zdata_02.big");
        // Searched at every depth and by the end of the text, so a folder in front of the name
        // does not matter. The count is checked before front() is used.
        const auto texture = main.tree()->findItems("t203__10_10.fsh", Qt::MatchEndsWith | Qt::MatchRecursive);
        QCOMPARE(texture.size(), 1);
        press(main.tree(), texture.front());
        QTRY_VERIFY(main.action("actFileExtract")->isEnabled());  // the states follow the click
        const QString extracted = harness.filesFolder() + "/t203__10_10.fsh";
        harness.prompter.scriptFiles({true, {extracted}, 1});
        main.action("actFileExtract")->trigger();
        QCOMPARE(harness.prompter.calls().back().fileRequest.fileName, QString("t203__10_10.fsh"));
        // Extract must write the entry's bytes unchanged, so they are compared with the same image
        // built anew by the demo generator.
        QCOMPARE(testsupport::readFile(extracted), demo::shpiImage(demo::colourCard(16, 16, Qt::gray, {})));

        // Close has to empty the tree and also close the picture windows opened from both files.
        main.action("actFileClose")->trigger();
        QCOMPARE(main.tree()->topLevelItemCount(), 0);
        QVERIFY(main.mdiArea()->subWindowList().isEmpty());
        QVERIFY(harness.prompter.allScriptsUsed());
    }
};

// Makes the QApplication and runs each private slot as a test. The moc file is included because
// the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(SavingEndToEnd)
#include "saving_e2e_qtest.moc"
