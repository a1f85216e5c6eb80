// The import wizard on the main window: an FSH entry of a BIGF archive replaced by a
// PNG picture through Tools > Import Wizard.

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QtTest>

#include "ostra/formats/core/archive_directories.h"
#include "ostra/formats/core/replace_file.h"
#include "ostra/formats/shpi_test_builder.h"
#include "ostra/formats/core/shpi_data.h"
#include "ostra/formats/qt/prompter_sink.h"
#include "ostra/formats/qt/status_dialogue.h"
#include "ostra/shell/window/image_window.h"
#include "ostra/shell/tools/batch_import_dialog.h"
#include "ostra/shell/tools/import_wizard_dialog.h"
#include "ostra/shell/tools/palette_workbench_dialog.h"
#include "platform/fakes/fake_program_launcher.h"
#include "platform/files/replacement_file.h"
#include "ostra/shell/tools/true_color_workbench.h"
#include <QScrollBar>
#include "shell_harness.h"
#include "tools/demo_game/demo_files.h"

using namespace shelltest;

namespace {

// Compares column 0 of the nodes in absolute order and returns the first match, so of two nodes
// with the same text the earlier one wins. The result is null when none matches, which is why
// tests that expect a node to have appeared check it before pressing it.
QTreeWidgetItem* itemByText(ShellTree* tree, const QString& text)
{
    for (int i = 0; i < tree->nodeCount(); ++i)
        if (tree->itemAtAbsolute(i)->text(0) == text) return tree->itemAtAbsolute(i);
    return nullptr;
}

void press(ShellTree* tree, QTreeWidgetItem* item)
{
    // Scrolled first because visualItemRect gives viewport coordinates: the centre of a row out of
    // view would lie outside the viewport and the click would miss it.
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

QByteArray writeFile(const QString& path, const QByteArray& bytes)
{
    // The file is closed by its destructor on return, so the bytes are on disk before the caller
    // hands the path to the program. The return value is the argument itself, whether or not the
    // file could be opened.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    return bytes;
}

QByteArray readAll(const QString& path)
{
    // A file that cannot be opened and an empty file both give an empty array.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A press and release queued for a widget, delivered whenever events are let through.
void postClick(QWidget* target)
{
    const QPointF centre = QRectF(target->rect()).center();
    const QPointF global = target->mapToGlobal(centre);
    // The event is queued, not delivered, so the target sees it only when some code lets events
    // through. The queue takes ownership, hence the plain new without a delete.
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, centre, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    // The fifth argument is the state of the buttons after the event: the left one is held during
    // the press and none is held after the release.
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
}

// What reaches the watched widgets while the wizard's job runs: button presses and keys,
// and the texts of labels painted.
class MidJobWatch : public QObject {
public:
    explicit MidJobWatch(const ImportWizardController& wizard) : wizard_(wizard) {}
    int inputs = 0;
    QStringList painted;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Clicks by which a test itself drives the wizard before and after the job pass uncounted.
        if (!wizard_.busy) return false;
        // A mouse press counts only on a button, a key press on any watched object, and releases
        // do not count. One posted click on Back, one on Remove and one Escape therefore make 3,
        // not 5.
        if ((event->type() == QEvent::MouseButtonPress && qobject_cast<QAbstractButton*>(watched)) ||
            event->type() == QEvent::KeyPress)
            ++inputs;
        // Each repaint appends the text again, so the list holds repeats that a test has to drop
        // before comparing. A filter runs before the widget handles the event, so this is the text
        // about to be drawn.
        if (event->type() == QEvent::Paint)
            if (const auto* label = qobject_cast<QLabel*>(watched)) painted << label->text();
        // False lets the event go on to the widget. Swallowing it here would keep the input from
        // the wizard, and the test would no longer show that the wizard itself ignores it.
        return false;
    }

private:
    // Read at every watched event, so the controller has to be alive whenever one is delivered.
    const ImportWizardController& wizard_;
};

// The titles of the windows shown while it lives.
class ShownWindows : public QObject {
public:
    // A filter on the application object sees the events of all widgets, including windows that do
    // not exist yet and so could not be watched one by one.
    ShownWindows() { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }
    QStringList titles;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The isWidgetType test makes the static_cast valid. Child widgets receive Show events
        // too, and isWindow leaves them out.
        if (event->type() == QEvent::Show && watched->isWidgetType())
            if (const auto* w = static_cast<QWidget*>(watched); w->isWindow()) titles << w->windowTitle();
        return false;
    }
};

// The progress and maximum of the gauge painted last while it lives.
class PaintedGauge : public QObject {
public:
    PaintedGauge() { qApp->installEventFilter(this); }
    ~PaintedGauge() override { qApp->removeEventFilter(this); }
    // The pair stays at -1, -1 until a gauge has been painted, which no real progress value would
    // be mistaken for.
    std::pair<int, int> last{-1, -1};

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The values are read at the paint event, not when they are set, so a gauge that was moved
        // on without being redrawn still gives its older numbers here.
        if (event->type() == QEvent::Paint)
            if (const auto* gauge = qobject_cast<ostra::TPercnt3D*>(watched))
                last = {gauge->Progress(), gauge->MaxValue()};
        return false;
    }
};

// A wizard over the main window, shown on its AddTAR page.
struct TarPage {
    explicit TarPage(ShellHarness& h)
        : main(h.start()), sink(h.prompter),
          wizard({h.prompter, sink, main.state(), {}, h.programFolder(), false, false, {}, {}, {}, {}}, &main)
    {
        wizard.show();
        exposed = QTest::qWaitForWindowExposed(&wizard);
        // Clicked 6 pixels from the left edge at half height, since a radio button reacts only
        // over its indicator and label and the centre of a wide one can lie beyond both.
        QTest::mouseClick(wizard.tarAddChoice(), Qt::LeftButton, {}, QPoint(6, wizard.tarAddChoice()->height() / 2));
        QTest::mouseClick(wizard.nextButton(), Qt::LeftButton);
    }

    // Members are initialised in this order, and the wizard needs both the sink and the state of
    // the main window. Declared earlier, it would be built from members not yet initialised.
    // Destruction runs the other way round, so the wizard goes first.
    TOstraParent& main;
    ostra::PrompterSink sink;
    TImpWizard wizard;
    // Kept for the test to check: a failed QVERIFY only returns from the function it stands in, so
    // in the constructor it would not end the test.
    bool exposed = false;
};

// The pointer moved to a point of a widget through the widget's own window, which may lie
// over another window.
void pointTo(QWidget* widget, QPoint position)
{
    // windowHandle is null until the window has been created natively, so the widget's window must
    // have been shown. The position is given in the widget's own coordinates and mapped to those
    // of the window.
    QTest::mouseMove(widget->window()->windowHandle(), widget->mapTo(widget->window(), position));
}

// Runs look just before every file replacement renames its data into place.
platform::ReplacementTestSettings lookBeforeRename(std::function<void()> look)
{
    platform::ReplacementTestSettings settings;
    settings.beforeRename = std::move(look);
    return settings;
}

// A BIGF of two entries large enough that the write lets events through in between.
QString twoEntryArchive(ShellHarness& h)
{
    const QString big = h.filesFolder() + "/pack.big";
    writeFile(big, demo::bigArchive({{"a.fsh", QByteArray(200000, 'a')}, {"b.fsh", QByteArray(200000, 'b')}}));
    return big;
}

// Tools > Import Wizard on the open archive: Next, Add, then script runs just before
// Next starts the write, and after runs once it is done.
void writeOpenArchive(ShellHarness& h, const QStringList& added, const std::function<void(TImpWizard&)>& before,
                      const std::function<void(TImpWizard&)>& after)
{
    // The answer of the file dialog has to be in place before Add is clicked, because the dialog
    // is asked for during that click.
    h.prompter.scriptFiles({true, added, 1});
    // The trigger at the end blocks in the wizard's modal loop. The timer fires inside that loop,
    // when the wizard is the active modal widget, and the captured references stay valid because
    // this function cannot return before the loop ends.
    QTimer::singleShot(0, [&] {
        auto* wizard = qobject_cast<TImpWizard*>(QApplication::activeModalWidget());
        QVERIFY(wizard);
        QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);  // the open archive is preselected
        QCOMPARE(wizard->tarEdit()->text(), h.main().state().currentFileName);
        QTest::mouseClick(wizard->addTarButton(), Qt::LeftButton);
        QTest::qWait(20);  // the write's event pump lets events through once 15 ms have passed
        // Placed after the wait on purpose: qWait delivers queued events, so anything posted
        // earlier would arrive before the write instead of during it.
        before(*wizard);
        // The write runs inside this click, so it is over when the call returns and the after step
        // needs no wait.
        QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
        after(*wizard);
        // Ends the modal loop so that trigger returns to the test.
        wizard->reject();
    });
    h.main().action("actToolsImport")->trigger();
}

}  // namespace

// Each test builds its own harness or dialog, so none depends on what another left behind. Tests
// of modal dialogs share one pattern: script the answers, queue a zero timer that drives the
// dialog, trigger the action, and compare the captured values once the dialog has closed.
class ImportWizardQTest : public QObject {
    Q_OBJECT
private slots:
    void batchDialogEndsRightOfItsTargetButtonAndBelowItsContent()
    {
        platform::FakePrompter prompter;
        platform::FakeProgramLauncher launcher;
        TOstraPatchGUI batch(prompter, launcher, QDir::tempPath());
        batch.show();
        QVERIFY(QTest::qWaitForWindowExposed(&batch));
        // QRect::right is the last column inside the rectangle, hence the extra 1. A button at 300
        // that is 75 wide has a right of 374, and in a dialog 400 wide this gives 400 - 374 - 1 =
        // 25.
        QCOMPARE(batch.width() - batch.openTargetButton()->geometry().right() - 1, 25);
        int contentBottom = 0;
        // Only direct children count, because a geometry is relative to the parent and that of a
        // deeper widget would be measured from another origin.
        for (const QWidget* child : batch.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisible()) contentBottom = std::max(contentBottom, child->geometry().bottom() + 1);
        QCOMPARE(batch.height() - contentBottom, 50);
    }

    void importsAPictureIntoAnArchivedEntry()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        // The name carries a whole path, while the target panel is expected to show only its last
        // part, followed by the name of the picture.
        const QString entryName = "D:/GOLAZ/pc/obj/compressed/t203__10_10.fsh";
        const QString big = h.filesFolder() + "/zdata_02.big";
        writeFile(big, demo::bigArchive({{entryName.toLatin1(), demo::shpiImage(demo::colourCard(16, 16, Qt::gray, {}))},
                                         {"notes.txt", "note"}}));
        const QString png = h.filesFolder() + "/Red Net.png";
        writeFile(png, demo::encodedImage(demo::colourCard(40, 40, Qt::red, {}), "PNG"));
        w.OpenGraphicFile(big);
        // Pressing the archive entry brings up the pictures within it, so the node 0000 can be
        // looked up only afterwards. Pressing that one opens the image window and makes it the
        // import's target.
        press(w.tree(), itemByText(w.tree(), entryName));
        QTreeWidgetItem* entry = itemByText(w.tree(), "0000");
        QVERIFY(entry);
        press(w.tree(), entry);
        QVERIFY(w.activeImageWindow());

        platform::FileDialogResult chosen;
        chosen.accepted = true;
        chosen.files = {png};
        h.prompter.scriptFiles(chosen);
        QString target, size;
        QRect preview;
        bool finished = false;
        QTimer::singleShot(0, [&] {
            auto* wizard = qobject_cast<TImpWizard*>(QApplication::activeModalWidget());
            QVERIFY(wizard);
            QVERIFY(wizard->controller().choice == ImportWizardController::Choice::AddTar);
            // Chosen on the controller, past the page's own buttons, so Next is enabled by hand
            // below. A click on a disabled button would do nothing.
            wizard->controller().choose(ImportWizardController::Choice::Import);
            wizard->nextButton()->setEnabled(true);
            QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
            // Panel texts and geometry are copied out while the wizard is open, since the
            // comparisons run after trigger has returned.
            target = wizard->targetPanel()->text();
            size = wizard->sizePanel()->text();
            // A hidden preview gives an empty rectangle, which cannot equal the expected one, so
            // the comparison covers visibility as well.
            preview = wizard->previewImage()->isHidden() ? QRect() : wizard->previewImage()->geometry();
            // Takes the scripted PNG path; the Next click after it then carries out the import.
            wizard->browseImport();
            QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
            finished = wizard->controller().page == ImportWizardController::Page::Finished;
            wizard->reject();
        });
        w.action("actToolsImport")->trigger();
        QCOMPARE(target, QStringLiteral("t203__10_10.fsh : 0000"));
        QCOMPARE(size, QStringLiteral("w:16 x h:16"));
        // With 49 pixels on either side of a 16 pixel picture the area is 114 wide and high and
        // starts at 3, so the picture's corner is at 52, 52.
        QCOMPARE(preview, QRect(3 + 49, 3 + 49, 16, 16));  // the front picture centred, unscaled
        QVERIFY(finished);
        QVERIFY2(h.prompter.messageTexts().isEmpty(), qPrintable(h.prompter.messageTexts().join('|')));

        QCOMPARE(w.tree()->topLevelItemCount(), 2);  // listed again, the same entries
        const auto items = ostra::Ostra_BigfToTree(big.toStdString());
        QCOMPARE(int(items.size()), 2);
        std::int64_t offset = 0, length = 0;
        ostra::PrompterSink sink(h.prompter);
        // Yields the offset and length of entry 0 within the archive, with which the FSH data is
        // then loaded straight out of the BIGF file. This checks the bytes written to disk rather
        // than the window's state.
        QVERIFY(ostra::Ostra_BigfSubInfo(big.toStdString(), 0, offset, length, sink));
        ostra::TSHPIData data(sink);
        QVERIFY(data.LoadFromShpiFile(big.toStdString(), offset, length, 1));
        // Row 8, column 3, at four bytes a pixel in the order blue, green, red, alpha. The
        // diagonals of a 40 pixel card cross this row near columns 8 and 31. Red at 255 with green
        // at 0 tells the new picture from the gray one it replaced.
        const std::uint8_t* pixel = data.picture().scanLine(8) + 3 * 4;  // off the card's border and diagonals
        QCOMPARE(int(pixel[2]), 255);
        QCOMPARE(int(pixel[1]), 0);
    }

    void clicksAndKeysDuringAnArchiveWriteChangeNothing()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        const QString big = twoEntryArchive(h);
        // The name differs from the entry a.fsh only in case, and it has to replace that entry
        // rather than be added beside it.
        const QString replacing = h.filesFolder() + "/A.FSH";
        const QString appended = h.filesFolder() + "/c.fsh";
        writeFile(replacing, "new a");
        writeFile(appended, "new c");
        w.OpenGraphicFile(big);

        std::unique_ptr<MidJobWatch> watch;
        // Starts at -1 so that a script that never got as far as the after step is not taken for a
        // job that received no input.
        int inputsDuringJob = -1;
        bool finished = false;
        QStringList listAfter;
        writeOpenArchive(
            h, {replacing, appended},
            [&](TImpWizard& wizard) {
                watch = std::make_unique<MidJobWatch>(wizard.controller());
                // The casts give the braced list one common element type, without which the loop
                // would not compile.
                for (QObject* o : {static_cast<QObject*>(wizard.backButton()),
                                   static_cast<QObject*>(wizard.removeTarButton()), static_cast<QObject*>(&wizard)})
                    o->installEventFilter(watch.get());
                // Gives Remove a row to act on, so a click that got through would show as a
                // shorter list.
                wizard.tarList()->setCurrentRow(0);
                postClick(wizard.backButton());
                postClick(wizard.removeTarButton());
                QCoreApplication::postEvent(&wizard,
                                            new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            },
            [&](TImpWizard& wizard) {
                inputsDuringJob = watch->inputs;
                // Each part answers one input: Escape would have closed the wizard, and Back would
                // have left the Finished page. Back being enabled shows that the wizard takes
                // input again once the job is over.
                finished = wizard.isVisible() && wizard.controller().page == ImportWizardController::Page::Finished &&
                           wizard.backButton()->isEnabled();
                for (int i = 0; i < wizard.tarList()->count(); ++i) listAfter << wizard.tarList()->item(i)->text();
            });
        QCOMPARE(inputsDuringJob, 3);  // Back, Remove and Escape arrived while the archive was written
        QVERIFY(finished);
        QCOMPARE(listAfter, QStringList{appended});  // only the file that replaced an entry left the list
        const auto items = ostra::Ostra_BigfToTree(big.toStdString());
        // Two entries before, one of them replaced and one file added, make three.
        QCOMPARE(int(items.size()), 3);
        QVERIFY(readAll(big).contains("new a"));
    }

    void writeShowsItsProgressWhileItRuns()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        writeFile(h.filesFolder() + "/c.fsh", "new c");
        w.OpenGraphicFile(twoEntryArchive(h));
        std::unique_ptr<MidJobWatch> watch;
        QStringList painted, atRename;
        // Optional so that the hook can be set in the before step and removed in the after step,
        // which limits it to the write under test.
        std::optional<platform::ScopedReplacementTestSettings> beforeRename;
        writeOpenArchive(
            h, {h.filesFolder() + "/c.fsh"},
            [&](TImpWizard& wizard) {
                watch = std::make_unique<MidJobWatch>(wizard.controller());
                wizard.processingLabel()->installEventFilter(watch.get());
                beforeRename.emplace(lookBeforeRename([&wizard, &atRename] {
                    // Looks only while the job is busy, so other file replacements leave no entry.
                    // The hook runs between finished data and rename, the moment at which the
                    // label must already show its last text.
                    if (wizard.controller().busy)
                        atRename << (wizard.processingLabel()->isVisible() ? wizard.processingLabel()->text() : "hidden");
                }));
            },
            [&](TImpWizard& wizard) {
                beforeRename.reset();
                painted = watch->painted;
                QVERIFY(wizard.processingLabel()->isHidden());
            });
        // Drops the repeats left by repainting and keeps the first of each text in its order, so
        // the comparison also checks the sequence. No 2/2 is expected: the rename text follows 1/2
        // directly.
        painted.removeDuplicates();
        QCOMPARE(painted, (QStringList{"Processing 0/2", "Processing 1/2", "Renaming...."}));
        QCOMPARE(atRename, QStringList{"Renaming...."});
    }

    // The true-colour workbench's Save writes the archive through the wizard unseen.
    void headlessArchiveWriteShowsUpdatingTar()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        const QString big = h.filesFolder() + "/zdata.big";
        writeFile(big, demo::bigArchive({{"t.fsh", demo::shpiImage(demo::colourCard(16, 16, Qt::gray, {}))},
                                         {"notes.txt", "note"}}));
        w.OpenGraphicFile(big);
        press(w.tree(), itemByText(w.tree(), "t.fsh"));
        press(w.tree(), itemByText(w.tree(), "0000"));
        QVERIFY(w.activeImageWindow());
        const QByteArray before = readAll(big);

        // Created after the main window and image window are up, so the titles are only those of
        // windows shown from here on.
        ShownWindows shown;
        PaintedGauge painted;
        QList<std::pair<int, int>> gaugeAtRename, paintedAtRename;  // progress and maximum
        // Searches the top-level widgets because the dialogue is not reachable through the wizard
        // here. The cast on the last return gives both returns the same type, as the lambda's
        // deduced return type requires.
        const auto shownStatus = [] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* status = qobject_cast<ostra::TStatusDialogue*>(window); status && status->isVisible())
                    return status;
            return static_cast<ostra::TStatusDialogue*>(nullptr);
        };
        platform::ReplacementTestSettings writeSteps = lookBeforeRename([&] {
            if (const ostra::TStatusDialogue* status = shownStatus()) {
                // Two values are taken at the same moment: what the gauge holds and what was last
                // painted. They differ if the gauge is advanced without a repaint.
                gaugeAtRename.append({status->StatusGauge->Progress(), status->StatusGauge->MaxValue()});
                paintedAtRename.append(painted.last);
            }
        });
        // A long copy lets the window's events through and so puts the gauge on screen;
        // this archive is copied too quickly for that, so it is put there at the start.
        writeSteps.afterOpen = [&] {
            if (ostra::TStatusDialogue* status = shownStatus()) QVERIFY(QTest::qWaitForWindowExposed(status));
        };
        // Declared after the lists and watchers that its hooks refer to, so it is destroyed before
        // them and no hook can run on a dead object.
        const platform::ScopedReplacementTestSettings replacement(std::move(writeSteps));
        QTimer::singleShot(0, [&] {
            auto* bench = qobject_cast<TfrmPalWiz*>(QApplication::activeModalWidget());
            QVERIFY(bench);
            bench->pick(5, 3);
            bench->bar(3)->setValue(0);
            // Update applies the transparency set on the bar to the picture; Save then writes the
            // updated picture.
            QTest::mouseClick(bench->updateButton(), Qt::LeftButton);
            QTest::mouseClick(bench->saveButton(), Qt::LeftButton);
            // The modal loop has to end for trigger to return, whether or not Save closed the
            // workbench.
            if (bench->isVisible()) bench->reject();
        });
        w.action("actToolsPalette")->trigger();
        QVERIFY2(h.prompter.messageTexts().isEmpty(), qPrintable(h.prompter.messageTexts().join('|')));
        QVERIFY(readAll(big) != before);
        QVERIFY2(shown.titles.contains("Updating Tar"), qPrintable(shown.titles.join('|')));
        // Exactly one pair is expected, so only one replacement happened with the dialogue
        // visible, and its gauge stood at 2 of 3 when the rename was due.
        QCOMPARE(gaugeAtRename, (QList<std::pair<int, int>>{{2, 3}}));
        // On screen too, although no events run between the last copy and the rename.
        QCOMPARE(paintedAtRename, (QList<std::pair<int, int>>{{2, 3}}));
    }

    // Tool tips for the fields and lists; over an archive list's entry no tool tip but its
    // file name in the main window's status panel, as for every long hint.
    void hintsOfTheFieldsAndTheArchiveList()
    {
        ShellHarness h;
        TarPage page(h);
        QVERIFY(page.exposed);
        TImpWizard& wizard = page.wizard;
        const TOstraParent& w = page.main;
        for (const QLineEdit* field : {wizard.tarEdit(), wizard.fshEdit(), wizard.importEdit()})
            QCOMPARE(field->toolTip(), QStringLiteral("Specify File"));
        for (const QListWidget* list : {wizard.tarList(), wizard.shpiList()})
            QCOMPARE(list->toolTip(), QStringLiteral("Add Files"));

        pointTo(&wizard, QPoint(1, 1));  // into the wizard, on none of its controls
        pointTo(wizard.tarEdit(), wizard.tarEdit()->rect().center());
        QCOMPARE(w.panel(0)->text(), QStringLiteral("Specify File"));
        QListWidget* list = wizard.tarList();
        pointTo(list->viewport(), QPoint(5, 5));
        QCOMPARE(list->toolTip(), QStringLiteral("Add Files"));  // an empty list keeps its hint
        QCOMPARE(w.panel(0)->text(), QStringLiteral("Add Files"));

        // The second file lies in a subfolder, so the hint b.viv shows that the folder part is
        // dropped.
        h.prompter.scriptFiles({true, {h.filesFolder() + "/a.fsh", h.filesFolder() + "/sub/b.viv"}, 1});
        QTest::mouseClick(wizard.addTarButton(), Qt::LeftButton);
        pointTo(list->viewport(), list->visualItemRect(list->item(1)).center());
        QCOMPARE(list->toolTip(), QString());
        QCOMPARE(w.panel(0)->text(), QStringLiteral("b.viv"));
        // Three pixels above the lower edge, where two entries do not reach. The list is not
        // empty, so neither its general hint nor a file name may show.
        pointTo(list->viewport(), QPoint(5, list->viewport()->height() - 3));  // below the entries
        QCOMPARE(list->toolTip(), QString());
        QCOMPARE(w.panel(0)->text(), QString());

        // Emptied by Remove, the list shows the hint it was shown with, not a removed entry's name.
        pointTo(list->viewport(), list->visualItemRect(list->item(0)).center());
        QCOMPARE(w.panel(0)->text(), QStringLiteral("a.fsh"));
        // A row is made current before each click, as the removal of the previous one may have
        // left none.
        while (list->count() > 0) {
            list->setCurrentRow(0);
            QTest::mouseClick(wizard.removeTarButton(), Qt::LeftButton);
        }
        pointTo(list->viewport(), QPoint(6, 6));
        QCOMPARE(list->toolTip(), QStringLiteral("Add Files"));
        QCOMPARE(w.panel(0)->text(), QStringLiteral("Add Files"));

        QTest::mouseClick(wizard.backButton(), Qt::LeftButton);
        QCOMPARE(list->toolTip(), QStringLiteral("Add Files"));
    }

    void typedTarPathAsksOnlyAboutAnExistingFileOfAnotherKind()
    {
        ShellHarness h;
        TarPage page(h);
        QVERIFY(page.exposed);
        TImpWizard& wizard = page.wizard;
        const QString text = h.filesFolder() + "/notes.txt";
        writeFile(text, "plain text");
        const QString archive = h.filesFolder() + "/old.big";
        writeFile(archive, demo::bigArchive({{"a.fsh", "a"}}));
        struct Row {
            QString path;
            QStringList messages;
            bool formatsEnabled;
        };
        // The cases are a file that does not exist, an existing file that is no archive, and an
        // existing archive. The format choice is open only for the first, where a new archive
        // would be created.
        const std::vector<Row> rows = {
            {h.filesFolder() + "/new.big", {}, true},  // every folder on the way is passed silently
            {text, {"The file you to which you have chosen to archive is not a valid Ostra TAR type"}, false},
            {archive, {}, false},
        };
        for (const Row& row : rows) {
            wizard.tarEdit()->clear();
            // Counted after the field is cleared, so only messages caused by typing this row's
            // path are compared.
            const qsizetype before = h.prompter.messageTexts().size();
            // Keys arrive one at a time, so every beginning of the path is checked on the way. The
            // text file must still raise its message exactly once, at the full name.
            QTest::keyClicks(wizard.tarEdit(), row.path);
            QCOMPARE(h.prompter.messageTexts().mid(before), row.messages);
            QCOMPARE(wizard.cofbButton()->isEnabled(), row.formatsEnabled);
        }
    }

    // A write-back that fails keeps the edits: Save Palette stays enabled, closing asks
    // again and a failed save on closing leaves the workbench open.
    void failedPaletteWriteBackKeepsTheEdits()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        shpitest::Bytes palette = shpitest::blockHeader({0x2A, 0, 256, 1, 256, 0});
        // Makes all 256 entries distinct: entry 0 is 0, 0, 255, 255 and entry 255 is 255, 0, 0,
        // 255.
        for (int i = 0; i < 256; ++i) palette.insert(palette.end(), {std::uint8_t(i), 0, std::uint8_t(255 - i), 255});
        // The 64 stands for the 8 by 8 index bytes appended below, one per pixel. The pixel block
        // comes first in the image and the palette block follows it.
        shpitest::Bytes pixels = shpitest::blockHeader({0x7B, 16 + 64, 8, 8});
        for (int i = 0; i < 64; ++i) pixels.push_back(std::uint8_t(i));
        const shpitest::Bytes image = shpitest::image({{"pal8", shpitest::concat({pixels, palette})}}, 8);
        const QString fsh = h.filesFolder() + "/eight.fsh";
        writeFile(fsh, QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size())));
        w.OpenGraphicFile(fsh);
        press(w.tree(), itemByText(w.tree(), "pal8"));
        QVERIFY(w.activeImageWindow());
        const QByteArray before = readAll(fsh);

        bool keptAfterSave = false, openAfterClose = false, closedAfterNo = false;
        QTimer::singleShot(0, [&] {
            auto* bench = qobject_cast<TfrmPalEd*>(QApplication::activeModalWidget());
            QVERIFY(bench);
            bench->spin(0)->setValue(7);
            QTest::mouseClick(bench->updateButton(), Qt::LeftButton);
            // Lives to the end of the script, so it makes both the Save click and the save on
            // closing fail.
            const ostra::ScopedFailingRename failing;
            QTest::mouseClick(bench->saveToImageButton(), Qt::LeftButton);
            keptAfterSave = bench->model().paletteChanged && bench->saveToImageButton()->isEnabled();
            // Scripted before the key press because the question is asked while Escape is handled.
            // Yes leads to a save that fails, so the workbench must stay open with its changes; No
            // below gives them up and closes it.
            h.prompter.scriptAnswer(platform::Answer::Yes);
            QTest::keyClick(bench, Qt::Key_Escape);
            openAfterClose = bench->isVisible() && bench->model().paletteChanged;
            h.prompter.scriptAnswer(platform::Answer::No);
            QTest::keyClick(bench, Qt::Key_Escape);
            closedAfterNo = !bench->isVisible();
            // Closes the workbench even if the check has failed, otherwise trigger would never
            // return and the test would hang instead of reporting.
            if (!closedAfterNo) bench->done(QDialog::Rejected);
        });
        w.action("actToolsPalette")->trigger();
        QVERIFY(keptAfterSave);
        QVERIFY(openAfterClose);
        QVERIFY(closedAfterNo);
        QCOMPARE(readAll(fsh), before);
        const QStringList texts = h.prompter.messageTexts();
        QCOMPARE(texts.count("Changes to palette not saved. Save now?"), 2);
        QCOMPARE(texts.size(), 4);  // two failed writes, each shown, and the two questions
    }

    void browseTakesImportableKindsAndTgaNames()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        ostra::PrompterSink sink(h.prompter);
        // Never shown: the browse and preview steps are called directly, so no page has to be
        // reached first.
        TImpWizard wizard({h.prompter, sink, w.state(), {}, h.programFolder(), false, false, {}, {}, {}, {}}, &w);
        struct Row {
            QString name;
            QByteArray bytes;
            bool accepted;
        };
        // The text row begins with P, 0x50, which has only bits 4 and 6 set.
        const std::vector<Row> rows = {
            {"a.png", demo::encodedImage(demo::colourCard(4, 4, Qt::red, {}), "PNG"), true},
            {"a.bmp", demo::encodedImage(demo::colourCard(4, 4, Qt::red, {}), "BMP"), true},
            {"a.fsh", demo::shpiImage(demo::colourCard(4, 4, Qt::red, {})), true},
            {"a.tga", demo::tgaImage(demo::colourCard(4, 4, Qt::red, {})), true},
            {"a.txt", "Plain text, no picture", false},  // a first byte without bits 1 and 3: not PCX
        };
        for (const Row& row : rows) {
            const QString path = h.filesFolder() + "/" + row.name;
            writeFile(path, row.bytes);
            platform::FileDialogResult chosen;
            chosen.accepted = true;
            chosen.files = {path};
            h.prompter.scriptFiles(chosen);
            // Cleared for each row, so a path accepted earlier cannot pass for this one. A refused
            // file leaves it empty and the comparison below yields false.
            wizard.controller().importPath.clear();
            wizard.browseImport();
            QCOMPARE(wizard.controller().importPath == path, row.accepted);
        }
        // One message over all five rows means that the accepted kinds raised none.
        QCOMPARE(h.prompter.messageTexts(),
                 QStringList{"The file type you are attempting to\radd is not recognized."});

        // Set by hand because the last row was refused and left no path. The file was written by
        // the first row.
        wizard.controller().importPath = h.filesFolder() + "/a.png";
        QString caption;
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(form);
            caption = form->windowTitle();
            const auto* image = form->findChild<QLabel*>();
            shown = image && !image->pixmap().isNull();
            form->reject();
        });
        // Blocks until the script above rejects the preview form, so the caption and flag are
        // filled in when it returns.
        wizard.previewImport();
        QCOMPARE(caption, QStringLiteral("Import Preview"));
        QVERIFY(shown);
    }

    void editTransparencySavesIntoTheImageWindow()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        const QString png = h.filesFolder() + "/card.png";
        writeFile(png, demo::encodedImage(demo::colourCard(8, 8, Qt::green, {}), "PNG"));
        w.OpenGraphicFile(png);
        ImageWindow* window = w.activeImageWindow();
        QVERIFY(window);
        // Cleared so that the flag found set at the end can only come from the workbench's Save.
        window->image().IsDirty = false;
        ostra::Bitmap edited;
        QTimer::singleShot(0, [&] {
            auto* bench = qobject_cast<TfrmPalWiz*>(QApplication::activeModalWidget());
            QVERIFY(bench);
            bench->pick(3, 1);
            bench->bar(3)->setValue(0);
            QTest::mouseClick(bench->updateButton(), Qt::LeftButton);
            // Copied between Update and Save, while the workbench is still there, to compare with
            // what the image window holds afterwards.
            edited = bench->model().realImage();
            // Save itself has to close the workbench here: the script rejects nothing, and trigger
            // returns only once the dialog has ended.
            QTest::mouseClick(bench->saveButton(), Qt::LeftButton);
        });
        w.action("actColorsEditTransp")->trigger();
        QVERIFY(window->image().IsDirty);
        QVERIFY(w.action("actFileSave")->isEnabled());
        QVERIFY(!edited.isEmpty());
        QVERIFY(window->image().picture() == edited);
    }

    void paletteWorkbenchMakesAColourTransparentAndSavesIt()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        const QString fsh = h.filesFolder() + "/Blue Crowd.fsh";
        writeFile(fsh, demo::shpiImage(demo::colourCard(16, 16, Qt::blue, {})));
        w.OpenGraphicFile(fsh);
        press(w.tree(), itemByText(w.tree(), "0000"));
        QVERIFY(w.activeImageWindow());

        bool checker = false;
        QTimer::singleShot(0, [&] {
            auto* bench = qobject_cast<TfrmPalWiz*>(QApplication::activeModalWidget());
            QVERIFY(bench);
            QCOMPARE(bench->windowTitle(), QStringLiteral("Palette Workbench"));
            bench->pick(5, 3);  // inside the card, off its border and diagonals
            // Bar 3 sets the alpha value; at 0 the picked colour becomes fully transparent.
            bench->bar(3)->setValue(0);
            QVERIFY(bench->updateButton()->isEnabled());
            QTest::mouseClick(bench->updateButton(), Qt::LeftButton);
            const ostra::Bitmap view = bench->model().transparencyView();
            // The view has three bytes a pixel, so column 5 starts at byte 15 and its red is byte
            // 17. The card is blue, with no red of its own, so 255 in both bytes means that the
            // backdrop shows through.
            checker = view.scanLine(3)[5 * 3] == 255 && view.scanLine(3)[5 * 3 + 2] == 255;
            QTest::mouseClick(bench->saveButton(), Qt::LeftButton);
            bench->reject();
        });
        w.action("actToolsPalette")->trigger();
        QVERIFY(checker);
        QVERIFY2(h.prompter.messageTexts().isEmpty(), qPrintable(h.prompter.messageTexts().join('|')));
        ostra::PrompterSink sink(h.prompter);
        ostra::TSHPIData data(sink);
        // Offset and length are both 0 because the file is a bare FSH, not an entry inside an
        // archive.
        QVERIFY(data.LoadFromShpiFile(fsh.toStdString(), 0, 0, 1));
        // The loaded picture has four bytes a pixel, so the alpha of column 5 is byte 23 of the
        // row.
        QCOMPARE(int(data.picture().scanLine(3)[5 * 4 + 3]), 0);
        QCOMPARE(int(data.picture().scanLine(0)[3]), 255);  // the border kept its opacity
    }
};

// Supplies a main that creates the QApplication and runs the private slots as tests. The moc
// include after it is needed because the Q_OBJECT class is defined in a source file, not in a
// header.
QTEST_MAIN(ImportWizardQTest)
#include "import_wizard_qtest.moc"
