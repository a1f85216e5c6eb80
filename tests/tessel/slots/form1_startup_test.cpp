// Start-up order, the restore of the slot keys, the shutdown and the end at once.
#include "form1_harness.h"
#include "tessel/imaging/c32bppdib.h"

#include <QCheckBox>
#include <QLabel>
#include <QtTest>

using namespace tessel;
using namespace tessel::testing;

// Each test builds its own Harness, so settings, folders and log start fresh. Stored values have
// to be set before startup(), which reads them.
class Form1StartupTest : public QObject {
    Q_OBJECT
private slots:
    void setupRunsFirstThenEachSlotCompletely();
    void endAtOnceFromSetupStopsEverything();
    void setupWithToolsRunningKeepsWindowHidden();
    void failingRefillSkipsOnlyThatStep();
    void restoresStoredValues_data();
    void restoresStoredValues();
    void shutdownWritesTheSlotKeysInOrder();
    void refusedIndexIsWrittenBackAsNone();
    void shutdownRunsOnce();
    void endAtOnceAtRunTimeSavesNothing();
};

void Form1StartupTest::setupRunsFirstThenEachSlotCompletely()
{
    Harness h;
    // The plain number is the key of the slot's box, so this marks box 4 as set.
    h.settings.set("4", "1");
    Form1& form = h.make();
    QCOMPARE(form.startup(), Form1::StartupResult::ShowWindow);

    QStringList expected{"CZdata"};
    for (int n = 1; n <= SlotCount; ++n) {
        // With nothing stored a slot falls back to index 0, and that selection causes the "choose"
        // line.
        expected << QStringLiteral("RE %1").arg(n) << QStringLiteral("choose %1").arg(n);
        if (n == 4) expected << "box 4 1";
    }
    // Comparing the whole log also proves that no slot starts before the one ahead of it is
    // finished, its box included.
    QCOMPARE(h.log, expected);
    QCOMPARE(form.statusLabel()->text(), QStringLiteral("--- STATUS ---"));
    // The window's image surface exists from start-up on, with GDI+ allowed.
    QVERIFY(form.surface() != nullptr);
    QVERIFY(form.surface()->isGDIplusEnabled());
}

void Form1StartupTest::endAtOnceFromSetupStopsEverything()
{
    Harness h;
    h.setup.result = ArchiveSetup::Result::EndAtOnce;
    {
        // The inner block ends the reference together with the window it refers to, which is
        // destroyed at its end.
        Form1& form = h.make();
        h.settings.clearWrites();
        QCOMPARE(form.startup(), Form1::StartupResult::EndAtOnce);
        // No "RE" line follows: the slots are not restored once the set-up ends the program.
        QCOMPARE(h.log, QStringList{"CZdata"});
        QCOMPARE(h.endCodes, QList<int>{1});
        QVERIFY(!form.isVisible());
        // Neither a close request nor the window's end may save anything.
        form.close();
        h.form.reset();
    }
    QVERIFY(h.settings.writes().empty());
    QCOMPARE(h.endCodes, QList<int>{1});
}

void Form1StartupTest::setupWithToolsRunningKeepsWindowHidden()
{
    Harness h;
    h.setup.result = ArchiveSetup::Result::ToolsRunning;
    Form1& form = h.make();
    // started() shows the window only for ShowWindow, so it would stay hidden with this result.
    QCOMPARE(form.startup(), Form1::StartupResult::SetupHoldsWindow);
    QCOMPARE(form.CB(17)->currentIndex(), 0);  // the slots were restored all the same
}

void Form1StartupTest::failingRefillSkipsOnlyThatStep()
{
    Harness h;
    // RE(5) throws before filling the list. The exception must stay inside startup(), and the box
    // and list of slot 6 show that the work goes on after it.
    h.catalogue.throwingSlot = 5;
    h.settings.set("6", "1");
    Form1& form = h.make();
    form.startup();
    QVERIFY(h.log.contains("RE 5"));
    QVERIFY(!h.log.contains("choose 5"));  // the empty list refused index 0
    for (int n = 6; n <= SlotCount; ++n) QCOMPARE(form.CB(n)->currentIndex(), 0);
    QVERIFY(form.Check(6)->isChecked());
}

// Each row stores at most one key; an empty key stands for a fresh store. The expected index
// refers to alpha, beta, gamma, with -1 for no selection.
void Form1StartupTest::restoresStoredValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("emptyList");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("checked");

    QTest::newRow("fresh store") << "" << "" << 5 << false << 0 << false;
    // An index outside the list is refused, not moved to the nearest entry.
    QTest::newRow("index past the end") << "c5" << "99" << 5 << false << -1 << false;
    QTest::newRow("index not a number") << "c5" << "abc" << 5 << false << -1 << false;
    QTest::newRow("no selection stored") << "c5" << "-1" << 5 << false << -1 << false;
    QTest::newRow("index beyond 16 bits") << "c5" << "70000" << 5 << false << -1 << false;
    QTest::newRow("index below -1") << "c5" << "-2" << 5 << false << -1 << false;
    // Spaces around the number are accepted.
    QTest::newRow("stored index") << "c5" << " 2 " << 5 << false << 2 << false;
    // Without "c5" the index would be 0, yet the stored name wins and gives 2.
    QTest::newRow("stored name, whatever the index") << "n5" << "gamma" << 5 << false << 2 << false;
    // A name that is gone leaves no selection; it does not fall back to index 0.
    QTest::newRow("stored name gone") << "n5" << "delta" << 5 << false << -1 << false;
    QTest::newRow("box set") << "3" << "1" << 3 << false << 0 << true;
    // Of the stored values tried here, only "1" sets the box.
    QTest::newRow("box value 2") << "1" << "2" << 1 << false << 0 << false;
    QTest::newRow("box value not a number") << "1" << "x" << 1 << false << 0 << false;
    QTest::newRow("empty list") << "c1" << "0" << 1 << true << -1 << false;
}

void Form1StartupTest::restoresStoredValues()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(int, slot);
    QFETCH(bool, emptyList);
    QFETCH(int, index);
    QFETCH(bool, checked);

    Harness h;
    if (!key.isEmpty()) h.settings.set(key, value);
    if (emptyList) h.catalogue.names[slot] = {};
    Form1& form = h.make();
    form.startup();

    QCOMPARE(form.CB(slot)->currentIndex(), index);
    // QCOMPARE wants the same type on both sides, hence the int() around the count. A refused
    // index must not reach the catalogue as a choice.
    QCOMPARE(int(h.log.count(QStringLiteral("choose %1").arg(slot))), index >= 0 ? 1 : 0);
    QCOMPARE(form.Check(slot)->isChecked(), checked);
    const QString toggle = QStringLiteral("box %1 1").arg(slot);
    QCOMPARE(int(h.log.count(toggle)), checked ? 1 : 0);
    // The box must follow the choice, since both belong to the same slot.
    if (checked) QVERIFY(h.log.indexOf(toggle) > h.log.indexOf(QStringLiteral("choose %1").arg(slot)));
    for (int n = 1; n <= SlotCount; ++n) {
        if (n != slot) QVERIFY(!form.Check(n)->isChecked());
        // ArmFlags stays false in all slots, even in the one whose box was restored as set.
        QVERIFY(!form.ArmFlags[n]);
    }
}

void Form1StartupTest::shutdownWritesTheSlotKeysInOrder()
{
    Harness h;
    // Index 1 is beta, which is why "n2" is expected to hold that name later.
    h.settings.set("c2", "1");
    Form1& form = h.started();
    form.CB(7)->setCurrentIndex(-1);
    form.Check(9)->setChecked(true);
    form.FBU_Click(Form1::CloseButton);

    const QStringList keys = slotKeysInWriteOrder();
    // A failed QCOMPARE leaves the test, so this also guards the indexing in the loop below.
    QCOMPARE(int(h.settings.writes().size()), SlotKeyCount);
    for (int i = 0; i < SlotKeyCount; ++i) QCOMPARE(h.settings.writes()[i].first, keys[i]);
    QCOMPARE(h.settings.get("c1", ""), QStringLiteral("0"));
    QCOMPARE(h.settings.get("c2", ""), QStringLiteral("1"));
    QCOMPARE(h.settings.get("c7", ""), QStringLiteral("-1"));
    // The "?" default would come back if the key were missing, so this shows that an empty name
    // was really written.
    QCOMPARE(h.settings.get("n7", "?"), QString());
    QCOMPARE(h.settings.get("n2", ""), QStringLiteral("beta"));
    QCOMPARE(h.settings.get("9", ""), QStringLiteral("1"));
    QCOMPARE(h.settings.get("8", ""), QStringLiteral("0"));
    QVERIFY(h.log.contains("close SST"));
    QCOMPARE(h.endCodes, QList<int>{0});
}

void Form1StartupTest::refusedIndexIsWrittenBackAsNone()
{
    Harness h;
    // The list has three names, so 99 is refused. The shutdown saves the actual selection, and the
    // old value is lost.
    h.settings.set("c5", "99");
    Form1& form = h.started();
    // Closing the window leads to the same saving and end code as the close button.
    form.close();
    QCOMPARE(h.settings.get("c5", ""), QStringLiteral("-1"));
    QCOMPARE(h.endCodes, QList<int>{0});
}

void Form1StartupTest::shutdownRunsOnce()
{
    Harness h;
    Form1& form = h.started();
    // Started by hand so that the shutdown has a running timer to stop.
    form.Timer(3)->start();
    form.FBU_Click(Form1::CloseButton);
    QVERIFY(!form.Timer(3)->isActive());
    // Neither a later close nor a direct call may save or end again: the writes stay at one set
    // and the end code at a single 0.
    form.close();
    form.shutdown();
    QCOMPARE(int(h.settings.writes().size()), SlotKeyCount);
    QCOMPARE(h.endCodes, QList<int>{0});
}

void Form1StartupTest::endAtOnceAtRunTimeSavesNothing()
{
    Harness h;
    Form1& form = h.started();
    // The start-up has already passed with Done. The changed result takes effect when the button
    // below runs CZdata() again.
    h.setup.result = ArchiveSetup::Result::EndAtOnce;
    form.FBU_Click(Form1::CheckInstallButton);
    QCOMPARE(h.endCodes, QList<int>{1});
    // After an end at once, the ways that normally save, closing and the close button, must do
    // nothing, and neither may the window's destruction.
    form.close();
    form.FBU_Click(Form1::CloseButton);
    h.form.reset();
    QVERIFY(h.settings.writes().empty());
    QCOMPARE(h.endCodes, QList<int>{1});
}

// QTEST_MAIN creates the QApplication that widgets need before any test runs. The moc file is
// included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(Form1StartupTest)
#include "form1_startup_test.moc"
