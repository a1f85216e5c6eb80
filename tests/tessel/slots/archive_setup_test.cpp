// The archive set-up at start and from button 103: messages, the hidden window, the
// status window, the two tool runs and their waits, the re-read and its failures.
#include "form1_harness.h"
#include "tessel/slots/status_window.h"
#include "tools/demo_game/demo_files.h"

#include <QLabel>
#include <QtTest>

using namespace tessel;
using namespace tessel::testing;
using platform::MessageIcon;

namespace {

// The entry whose presence in the archive starts the removal. An archive without it counts as
// already registered.
const QByteArray sceneEntry = "D:/GOLAZ/pc/obj/compressed/bescene.cs";

// Gives each entry a short text made from its own name, so the entries differ in content as well.
QByteArray archive(const QList<QByteArray>& names)
{
    std::vector<demo::ArchiveEntry> entries;
    for (const QByteArray& name : names) entries.push_back({name, "data of " + name});
    return demo::bigArchive(entries);
}

}  // namespace

// Qt Test calls each private slot as a test, and uses the slot with the _data suffix to supply
// rows to the slot it is named after. Helpers must therefore stay out of the slots section.
class ArchiveSetupTest : public QObject {
    Q_OBJECT
private slots:
    void removalRunsBothToolsWithTheWindowHidden_data();
    void removalRunsBothToolsWithTheWindowHidden();
    void targetListedTwiceStartsOneRemoval();
    void archiveToolThatCannotStartIsReported();
    void missingArchiveEndsAtOnceSavingNothing();
    void buttonAfterASetUpStartSaysRegistered();
    void statusTextSitsOnAPlainArea();

private:
    // Every test creates its own, so files, recorded starts and messages do not carry over from
    // one test to the next.
    struct Fixture {
        Harness h;
        QString archivePath() const { return h.root.path() + "/data/zdata_02.big"; }
        // Replaces the whole archive. The file is closed when the function returns, so its bytes
        // are on disk before the code under test reads them. A failed open leaves only this
        // helper, not the calling test.
        void writeArchive(const QByteArray& bytes)
        {
            QFile file(archivePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        // Reduces the recorded calls to text and icon, in the order they were shown, so a test can
        // compare both at once.
        QList<std::pair<QString, MessageIcon>> messages() const
        {
            QList<std::pair<QString, MessageIcon>> out;
            for (const auto& call : h.prompter.calls()) out.push_back({call.text, call.icon});
            return out;
        }
    };
};

// Both rows run the same steps and differ only in what the first tool does to the archive. The
// final message must therefore follow from the archive's content, not from the tools having ended.
void ArchiveSetupTest::removalRunsBothToolsWithTheWindowHidden_data()
{
    QTest::addColumn<bool>("entryRemoved");
    QTest::newRow("archive rewritten without the entry") << true;
    QTest::newRow("archive left as it was") << false;
}

void ArchiveSetupTest::removalRunsBothToolsWithTheWindowHidden()
{
    QFETCH(bool, entryRemoved);
    Fixture f;
    f.writeArchive(archive({"D:/GOLAZ/pc/obj/compressed/t203__10_10.fsh", sceneEntry}));
    Form1& form = f.h.makeReal();
    // startup returns while the removal is still pending, and the test then moves it along by hand
    // through the two timers.
    QCOMPARE(form.startup(), Form1::StartupResult::SetupHoldsWindow);

    QCOMPARE(f.messages(), (QList<std::pair<QString, MessageIcon>>{
                               {"Please wait while registering TESSEL ! This will take a minute !", MessageIcon::Information}}));
    QVERIFY(!form.isEnabled());
    QVERIFY(!form.isVisible());
    StatusWindow* sst = f.h.realSetup->SST();
    QVERIFY(sst && sst->isVisible());
    QCOMPARE(sst->Label1()->text(), QStringLiteral("Registering TESSEL"));
    const QString gr = f.h.root.path() + '/';
    const QString pf = f.h.programFolder();
    QCOMPARE(f.h.launcher.starts.size(), 1u);
    QCOMPARE(f.h.launcher.starts[0].program, pf + "/gfxpak.exe");
    QCOMPARE(f.h.launcher.starts[0].arguments, (QStringList{"-d", "zdata_02.big", sceneEntry}));
    QCOMPARE(f.h.launcher.starts[0].workingFolder, gr + "data");

    // Ticks while the first tool still runs must not start the second one, however many there are.
    for (int i = 0; i < 3; ++i) f.h.realSetup->TBE().tick();
    QCOMPARE(f.h.launcher.starts.size(), 1u);
    // The rewrite comes before the tool is reported as ended, as a real tool would leave it, so a
    // check made after the wait sees the new content.
    if (entryRemoved) f.writeArchive(archive({"D:/GOLAZ/pc/obj/compressed/t203__10_10.fsh"}));
    f.h.processes.end("gfxpak.exe");
    f.h.realSetup->TBE().tick();
    QCOMPARE(f.h.launcher.starts.size(), 2u);
    QCOMPARE(f.h.launcher.starts[1].program, pf + "/fs1.exe");
    QCOMPARE(f.h.launcher.starts[1].arguments, (QStringList{"-fix", gr + "data/"}));
    QCOMPARE(f.h.launcher.starts[1].workingFolder, pf);
    // The second tool is still running, so this tick must not bring the window back.
    f.h.realSetup->TBE2().tick();
    QVERIFY(!form.isEnabled());

    f.h.processes.end("fs1.exe");
    f.h.realSetup->TBE2().tick();
    QVERIFY(form.isEnabled());
    QVERIFY(form.isVisible());
    // Deferred deletions are carried out by the event loop, which does not run here. Without this
    // call the status window would still exist at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!f.h.realSetup->SST());
    using Message = std::pair<QString, MessageIcon>;
    const Message expected = entryRemoved ? Message{"Tessel registered successfully !", MessageIcon::Information}
                                          : Message{"Registering TESSEL failed ! Please try again !", MessageIcon::Error};
    QCOMPARE(f.messages().last(), expected);
    // Only the waiting message and the result: one set-up must not report its outcome twice.
    QCOMPARE(f.messages().size(), 2);
}

void ArchiveSetupTest::targetListedTwiceStartsOneRemoval()
{
    Fixture f;
    // The target appears twice with another entry between, so a search that acts on each match
    // would show two messages and start the tool twice.
    f.writeArchive(archive({sceneEntry, "other", sceneEntry}));
    Form1& form = f.h.makeReal();
    QCOMPARE(form.startup(), Form1::StartupResult::SetupHoldsWindow);
    QCOMPARE(f.h.prompter.messageTexts(), QStringList{"Please wait while registering TESSEL ! This will take a minute !"});
    QCOMPARE(f.h.launcher.starts.size(), 1u);
    QVERIFY(f.h.realSetup->ArchiveChecked);
}

void ArchiveSetupTest::archiveToolThatCannotStartIsReported()
{
    Fixture f;
    f.writeArchive(archive({sceneEntry}));
    // Must be set before startup, which starts the tool at once.
    f.h.launcher.failingPrograms = {"gfxpak.exe"};
    Form1& form = f.h.makeReal();
    form.startup();
    QCOMPARE(f.h.prompter.messageTexts(), (QStringList{"Please wait while registering TESSEL ! This will take a minute !",
                                                       "Could not start gfxpak.exe ! Please re-install !",
                                                       "Registering TESSEL failed ! Please try again !"}));
    // The failed attempt is recorded as a start too, so a count of one shows that the second tool
    // was not tried.
    QCOMPARE(f.h.launcher.starts.size(), 1u);
    // Nothing is running to wait for; an active timer could later report a second outcome.
    QVERIFY(!f.h.realSetup->TBE().isActive());
    QVERIFY(form.isEnabled());
    QVERIFY(form.isVisible());
}

void ArchiveSetupTest::missingArchiveEndsAtOnceSavingNothing()
{
    Fixture f;
    QFile::remove(f.archivePath());
    Form1& form = f.h.makeReal();
    // Drops what was written while the window was built, so the last check covers only startup and
    // closing.
    f.h.settings.clearWrites();
    QCOMPARE(form.startup(), Form1::StartupResult::EndAtOnce);
    QCOMPARE(f.messages(), (QList<std::pair<QString, MessageIcon>>{
                               {"Missing zdata_02.big ! Please re-install Golaz 09 !", MessageIcon::Error}}));
    QCOMPARE(f.h.endCodes, QList<int>{1});
    // Closing is included because the early end must not save settings on that path either.
    form.close();
    QVERIFY(f.h.settings.writes().empty());
}

void ArchiveSetupTest::buttonAfterASetUpStartSaysRegistered()
{
    Fixture f;
    f.writeArchive(archive({"D:/GOLAZ/pc/obj/compressed/t203__10_10.fsh"}));
    Form1& form = f.h.makeReal();
    QCOMPARE(form.startup(), Form1::StartupResult::ShowWindow);
    // An archive without the entry needs no set-up, so the start is silent and the window is shown
    // directly.
    QVERIFY(f.h.prompter.calls().empty());
    form.FBU_Click(Form1::CheckInstallButton);
    QCOMPARE(f.h.prompter.messageTexts(), QStringList{"TESSEL registered successfully !"});
    QVERIFY(f.h.launcher.starts.empty());

    // Called directly, the check reports with the spelling Tessel, while the button's message says
    // TESSEL. The two texts are compared exactly, so they must not be merged.
    f.h.realSetup->CHKBE();
    QCOMPARE(f.h.prompter.messageTexts().last(), QStringLiteral("Tessel registered successfully !"));
}

void ArchiveSetupTest::statusTextSitsOnAPlainArea()
{
    StatusWindow window;
    // With the label hidden, the grabbed picture shows only the background that the text would
    // cover.
    window.Label1()->hide();
    const QImage image = window.grab().toImage();
    // Behind the text: the plain pitch, no word mark and no line.
    const QRect behind = window.Label1()->geometry();
    const QRgb first = image.pixel(behind.topLeft());
    for (int y = behind.top(); y <= behind.bottom(); ++y) {
        for (int x = behind.left(); x <= behind.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // The largest difference in a single channel counts. Against the top left pixel, 10,
            // 12 and 5 give a step of 12 and pass, while one channel off by 24 fails.
            const int step = std::max({std::abs(qRed(pixel) - qRed(first)), std::abs(qGreen(pixel) - qGreen(first)),
                                       std::abs(qBlue(pixel) - qBlue(first))});
            QVERIFY2(step < 24, qPrintable(QStringLiteral("at %1, %2").arg(x).arg(y)));
        }
    }
}

QTEST_MAIN(ArchiveSetupTest)
#include "archive_setup_test.moc"
