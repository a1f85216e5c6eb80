// How the main window opens a create dialog and gets control back.
#include "tessel/slots/form1_harness.h"

#include "tessel/create/create_dialog.h"
#include "tessel/slots/file_slot_catalogue.h"
#include "tessel/helpers/image_button.h"
#include "tools/demo_game/demo_game.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using namespace tessel;
using namespace tessel::testing;

// Covers the handover between Form1 and a create dialog: the window hides, the dialog shows, and
// its closing brings the window back. The create button of slot n is 6 * (n - 1) + 2, so slot 1
// has 2, slot 2 has 8 and slot 11 has 62.
class CreateDialogContractTest : public QObject {
    Q_OBJECT
private slots:
    void createHidesTheWindowAndCloseBringsItBack();
    void closeByWindowManagerRunsTheSameUnload();
    void slotWithoutDialogOpensNothing();
    void secondCreateShowsTheOpenDialog();
    void deleteRefillsTheSlotOnce();
    void saveAfterDeleteCancelsTheRefill();
    void shutdownClosesOpenDialogWithoutShowingTheWindow();
    void demoSetSavedAndDeletedReachesTheMainWindowLists();

private:
    // As the window manager does for the close box: the close event, then the deletion.
    static void closeByCloseBox(QWidget* dialog) { dialog->close(); }
    // A linesmen flag set "a" with its picture, listed by the dialog.
    static void writeFlagSet(Harness& h)
    {
        QDir(h.programFolder()).mkpath("LMF");
        Harness::touch(h.programFolder() + "/LMF/a.png");
    }
    // Gives null if slot 11 has no open dialog or one of another type.
    static CreateDialog* flagDialog(Form1& form)
    {
        form.FBU_Click(6 * 10 + 2);  // slot 11
        return qobject_cast<CreateDialog*>(form.openDialog(11));
    }
    // Row 0 is set a only while it comes first in the list. The Yes has to be queued before the
    // click that asks for it.
    static void deleteSetA(Harness& h, CreateDialog* dialog)
    {
        dialog->F_L()->setCurrentRow(0);
        h.prompter.scriptAnswer(platform::Answer::Yes);
        dialog->FBU_Click(1);
    }
};

void CreateDialogContractTest::createHidesTheWindowAndCloseBringsItBack()
{
    Harness h;
    h.settings.set("sig", "3");
    Form1& form = h.started();
    h.click(form.imageButton(2));

    // A QPointer turns null when its object is deleted, so the deletion can be checked further
    // down without touching a dead dialog.
    QPointer<QWidget> dialog = form.openDialog(1);
    QVERIFY(dialog);
    QCOMPARE(dialog->objectName(), QStringLiteral("C_CR"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("TESSEL -- CREATE CROWDS --"));
    QVERIFY(dialog->isVisible());
    // A child window would be hidden along with the main window, so the dialog must have no
    // parent.
    QVERIFY(!dialog->parent());
    QVERIFY(!form.isVisible());
    // While the main window is hidden the dialog is the last visible one, and closing it would
    // otherwise end the program.
    QVERIFY(!QGuiApplication::quitOnLastWindowClosed());

    closeByCloseBox(dialog);
    QVERIFY(form.isVisible());
    // No avatar folder: the stored position names no avatar, and none is stored back.
    QCOMPARE(int(h.settings.writes().size()), 1);
    QCOMPARE(h.settings.writes().front(), std::make_pair(QStringLiteral("sig"), QStringLiteral("-1")));
    QVERIFY(h.endCodes.isEmpty());
    // The deletion waits for an event loop that doesn't run inside a test function, so the pending
    // delete events are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!dialog);
    QVERIFY(!form.openDialog(1));

    // A later create makes a fresh dialog.
    h.click(form.imageButton(2));
    QVERIFY(form.openDialog(1));
    QVERIFY(form.openDialog(1)->isVisible());
}

// Sends the bare close event without calling close(), to show that the unload hangs on the event.
// One write to the settings means that it ran once.
void CreateDialogContractTest::closeByWindowManagerRunsTheSameUnload()
{
    Harness h;
    Form1& form = h.started();
    form.FBU_Click(6 * 8 + 2);  // slot 9, ball
    QWidget* dialog = form.openDialog(9);
    QVERIFY(dialog);
    QCOMPARE(dialog->objectName(), QStringLiteral("C_BA"));
    QDir(h.programFolder()).mkpath("sig");
    QCloseEvent close;
    QApplication::sendEvent(dialog, &close);
    QVERIFY(form.isVisible());
    QCOMPARE(h.settings.writes().size(), size_t(1));
    QCOMPARE(h.settings.get("sig", ""), QStringLiteral("-1"));
}

void CreateDialogContractTest::slotWithoutDialogOpensNothing()
{
    Harness h;
    Form1& form = h.started();
    form.tabs()->setCurrentIndex(1);
    // Button 38 is 6 * 6 + 2, the create button of slot 7. The window must stay visible here, as
    // no dialog would be there to bring it back.
    h.click(form.imageButton(38));
    QVERIFY(form.isVisible());
    QVERIFY(!form.openDialog(7));
    QVERIFY(h.log.isEmpty());
}

void CreateDialogContractTest::secondCreateShowsTheOpenDialog()
{
    Harness h;
    Form1& form = h.started();
    form.FBU_Click(8);  // slot 2
    QWidget* first = form.openDialog(2);
    // Puts the dialog out of sight while it still exists, so the checks pass only if the second
    // click shows that same one again.
    form.show();
    first->hide();
    form.FBU_Click(8);
    QCOMPARE(form.openDialog(2), first);
    QVERIFY(first->isVisible());
    // One log entry means that the dialog was made once, not made anew and swapped in.
    QCOMPARE(int(h.log.count("dialog C_SB")), 1);
}

void CreateDialogContractTest::deleteRefillsTheSlotOnce()
{
    Harness h;
    writeFlagSet(h);
    Form1& form = h.started();
    CreateDialog* dialog = flagDialog(form);
    // Drops the entries from start-up, so the log shows only what the deletion causes.
    h.log.clear();
    deleteSetA(h, dialog);
    QVERIFY(!QFile::exists(h.programFolder() + "/LMF/a.png"));
    QVERIFY(h.log.isEmpty());  // the refill waits for the event loop
    QTRY_COMPARE(h.log, QStringList{"RE 11"});
    QVERIFY(!form.Timer(11)->isActive());
    // Time enough for a repeating timer to fire again; the log must still hold the single refill.
    QTest::qWait(20);
    QCOMPARE(h.log, QStringList{"RE 11"});
    QCOMPARE(form.CB(11)->currentIndex(), -1);
}

// Nothing between the deletion and SAVE may run the event loop, or the refill would take place
// before SAVE can cancel it.
void CreateDialogContractTest::saveAfterDeleteCancelsTheRefill()
{
    Harness h;
    writeFlagSet(h);
    Form1& form = h.started();
    CreateDialog* dialog = flagDialog(form);
    h.log.clear();
    deleteSetA(h, dialog);
    const QString source = h.root.path() + "/flag.png";
    Harness::touch(source);
    dialog->F_T1()->setText("b");
    dialog->textBox(2)->setText(source);
    dialog->FBU_Click(9);
    QCOMPARE(h.prompter.messageTexts().last(), QStringLiteral("File successful saved !"));
    QTest::qWait(20);
    QVERIFY(h.log.isEmpty());
    QVERIFY(QFile::exists(h.programFolder() + "/LMF/b.png"));
    // A refill still pending when SAVE runs is stopped, and a stopped one stays stopped.
    for (const bool pending : {true, false}) {
        // Starts the refill timer by hand in the first round; the second begins with it stopped,
        // to show that SAVE doesn't start it.
        if (pending) form.setSlotRefreshTimer(11, true);
        QCOMPARE(form.Timer(11)->isActive(), pending);
        dialog->F_T1()->setText("c");
        dialog->textBox(2)->setText(source);
        dialog->FBU_Click(9);
        QVERIFY(!form.Timer(11)->isActive());
        QTest::qWait(20);
        QVERIFY(h.log.isEmpty());
    }
}

void CreateDialogContractTest::shutdownClosesOpenDialogWithoutShowingTheWindow()
{
    Harness h;
    Form1& form = h.started();
    form.FBU_Click(2);
    QPointer<QWidget> dialog = form.openDialog(1);
    form.shutdown();
    // Either outcome will do: the dialog already deleted, or closed and still waiting for its
    // deletion.
    QVERIFY(!dialog || !dialog->isVisible());
    QVERIFY(!form.isVisible());
    // One write more than there are slot keys: the extra one is sig, and it comes last.
    QCOMPARE(h.settings.writes().size(), size_t(SlotKeyCount + 1));
    QCOMPARE(h.settings.writes().back().first, QStringLiteral("sig"));
    QCOMPARE(h.endCodes, QList<int>{0});
}

// Runs on the demo game's files with the real catalogue, so the lists of both windows follow what
// is on disk.
void CreateDialogContractTest::demoSetSavedAndDeletedReachesTheMainWindowLists()
{
    Harness h;
    QCOMPARE(demo::layOutDemoGame({h.root.path(), QStringLiteral(STAND_IN_TOOL), {}}), QString());
    h.make();
    FileSlotCatalogue catalogue(*h.form);
    h.form->setCatalogue(catalogue);
    QCOMPARE(h.form->startup(), Form1::StartupResult::ShowWindow);
    Form1& form = *h.form;
    form.show();
    const auto listed = [&](const QString& name) { return form.CB(1)->findText(name) >= 0; };

    form.FBU_Click(2);
    auto* dialog = qobject_cast<CreateDialog*>(form.openDialog(1));
    QVERIFY(dialog);
    // value(0) gives null when nothing matches, so a missing set clears the choice and the picture
    // checks below fail instead of the test crashing.
    dialog->F_L()->setCurrentItem(dialog->F_L()->findItems("Blue Crowd", Qt::MatchExactly).value(0));
    QVERIFY(!dialog->P1()->pixmap().isNull());
    QVERIFY(!dialog->P2()->pixmap().isNull());
    // Only the name changes: the files of the chosen set are saved again as a second set.
    dialog->F_T1()->setText("Blue Copy");
    dialog->FBU_Click(9);
    QCOMPARE(h.prompter.messageTexts().last(), QStringLiteral("File successful saved !"));
    QVERIFY(!dialog->F_L()->findItems("Blue Copy", Qt::MatchExactly).isEmpty());
    // SAVE updates the dialog's own list but not the main window's, which learns of the new set
    // through RE(1).
    QVERIFY(!listed("Blue Copy"));
    form.RE(1);
    QVERIFY(listed("Blue Copy"));

    dialog->F_L()->setCurrentItem(dialog->F_L()->findItems("Blue Copy", Qt::MatchExactly).value(0));
    h.prompter.scriptAnswer(platform::Answer::Yes);
    dialog->FBU_Click(1);
    QVERIFY(!QFile::exists(h.programFolder() + "/Crowds/Blue Copy.fsh"));
    // A deletion does refill the main window's list, but by way of the event loop, so the check
    // has to wait for it.
    QTRY_VERIFY(!listed("Blue Copy"));
    closeByCloseBox(dialog);
    QVERIFY(form.isVisible());
    QVERIFY(listed("Blue Crowd") && !listed("Blue Copy"));
}

QTEST_MAIN(CreateDialogContractTest)
#include "create_dialog_contract_test.moc"
