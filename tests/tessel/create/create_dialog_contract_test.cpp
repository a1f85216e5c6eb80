// How the main window opens a create dialog and gets control back.
#include "tessel/slots/form1_harness.h"

#include "tessel/slots/image_button.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using namespace tessel;
using namespace tessel::testing;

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

private:
    static QPushButton* button(QWidget* dialog, const char* name)
    {
        return dialog->findChild<QPushButton*>(QString::fromLatin1(name));
    }
};

void CreateDialogContractTest::createHidesTheWindowAndCloseBringsItBack()
{
    Harness h;
    h.settings.set("sig", "3");
    Form1& form = h.started();
    h.click(form.imageButton(2));

    QPointer<QWidget> dialog = form.openDialog(1);
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("C_CR"));
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->parent());
    QVERIFY(!form.isVisible());
    QVERIFY(!QGuiApplication::quitOnLastWindowClosed());

    button(dialog, "FBU0")->click();
    QVERIFY(form.isVisible());
    QCOMPARE(int(h.settings.writes().size()), 1);
    QCOMPARE(h.settings.writes().front(), std::make_pair(QStringLiteral("sig"), QStringLiteral("3")));
    QVERIFY(h.endCodes.isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!dialog);
    QVERIFY(!form.openDialog(1));

    // A later create makes a fresh dialog.
    h.click(form.imageButton(2));
    QVERIFY(form.openDialog(1));
    QVERIFY(form.openDialog(1)->isVisible());
}

void CreateDialogContractTest::closeByWindowManagerRunsTheSameUnload()
{
    Harness h;
    Form1& form = h.started();
    form.FBU_Click(6 * 8 + 2);  // slot 9, ball
    QWidget* dialog = form.openDialog(9);
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("C_BA"));
    QCloseEvent close;
    QApplication::sendEvent(dialog, &close);
    QVERIFY(form.isVisible());
    QCOMPARE(h.settings.writes().size(), size_t(1));
    QCOMPARE(h.settings.get("sig", ""), QStringLiteral("0"));
}

void CreateDialogContractTest::slotWithoutDialogOpensNothing()
{
    Harness h;
    Form1& form = h.started();
    form.tabs()->setCurrentIndex(1);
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
    form.show();
    first->hide();
    form.FBU_Click(8);
    QCOMPARE(form.openDialog(2), first);
    QVERIFY(first->isVisible());
    QCOMPARE(int(h.log.count("dialog C_SB")), 1);
}

void CreateDialogContractTest::deleteRefillsTheSlotOnce()
{
    Harness h;
    Form1& form = h.started();
    form.FBU_Click(6 * 10 + 2);  // slot 11
    QWidget* dialog = form.openDialog(11);
    h.log.clear();
    button(dialog, "Command1")->click();
    QVERIFY(h.log.isEmpty());  // the refill waits for the event loop
    QTRY_COMPARE(h.log, QStringList{"RE 11"});
    QVERIFY(!form.Timer(11)->isActive());
    QTest::qWait(20);
    QCOMPARE(h.log, QStringList{"RE 11"});
    QCOMPARE(form.CB(11)->currentIndex(), -1);
}

void CreateDialogContractTest::saveAfterDeleteCancelsTheRefill()
{
    Harness h;
    Form1& form = h.started();
    form.FBU_Click(6 * 10 + 2);
    QWidget* dialog = form.openDialog(11);
    h.log.clear();
    button(dialog, "Command1")->click();
    button(dialog, "F_A")->click();
    QTest::qWait(20);
    QVERIFY(h.log.isEmpty());
    // Saving with the timer off leaves it off.
    button(dialog, "F_A")->click();
    QVERIFY(!form.Timer(11)->isActive());
}

void CreateDialogContractTest::shutdownClosesOpenDialogWithoutShowingTheWindow()
{
    Harness h;
    Form1& form = h.started();
    form.FBU_Click(2);
    QPointer<QWidget> dialog = form.openDialog(1);
    form.shutdown();
    QVERIFY(!dialog || !dialog->isVisible());
    QVERIFY(!form.isVisible());
    QCOMPARE(h.settings.writes().size(), size_t(35));
    QCOMPARE(h.settings.writes().back().first, QStringLiteral("sig"));
    QCOMPARE(h.endCodes, QList<int>{0});
}

QTEST_MAIN(CreateDialogContractTest)
#include "create_dialog_contract_test.moc"
