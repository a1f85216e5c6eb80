// The main road end to end: Form1 on a fresh demo tree, with the real launcher and
// process list starting the stand-in tools. Waits go on outcomes, never fixed sleeps.
#include "ostra/formats/core/archive_directories.h"
#include "platform/detached_program_launcher.h"
#include "platform/fakes/fake_prompter.h"
#include "platform/fakes/fake_settings_store.h"
#include "platform/fakes/fake_shell_opener.h"
#include "platform/proc_process_list.h"
#include "support/test_files.h"
#include "tessel/create/create_dialog_factory.h"
#include "tessel/slots/bigf_directory.h"
#include "tessel/slots/file_slot_catalogue.h"
#include "tessel/slots/form1.h"
#include "tessel/slots/game_archive_setup.h"
#include "tessel/helpers/process_watch.h"
#include "tessel/slots/slot_switches.h"
#include "tessel/helpers/splice_waiter.h"
#include "tools/demo_game/demo_files.h"
#include "tools/demo_game/demo_game.h"
#include "tools/demo_game/stand_in_log.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace tessel;
using testsupport::readFile;

namespace {

// The program's waits look at the whole machine, so tools of other test runs can
// lengthen them: the bound is generous.
constexpr int kTimeoutMs = 30000;
// These two messages come from the set-up of a fresh tree, in this order. Tests that ran the
// set-up find them at the head of the message list and skip them with mid(2).
const QString kPleaseWait = "Please wait while registering TESSEL ! This will take a minute !";
const QString kRegistered = "Tessel registered successfully !";

// A demo tree in a folder whose path holds a blank, the tools logging into it.
class Tree {
public:
    // gr ends in a slash and pf does not, so paths are put together as gr + "data" but pf +
    // "/Crowds". The layout reports a failure as a text and success as an empty one.
    Tree()
    {
        gr = dir.path() + "/Golaz 09/";
        pf = gr + "Tesselkit";
        const QString error = demo::layOutDemoGame({gr, STAND_IN_TOOL, {}});
        if (!error.isEmpty()) qFatal("%s", qPrintable(error));
        // Read before the program first runs, as the bytes that a scene must return to once its
        // switches are undone.
        pristineScene = readFile(gr + "data/bescene.cs");
        // Started tools inherit the environment, so the log and the sleep must be set before a
        // program starts one. A test that changes the sleep later affects only the tools started
        // after that.
        qputenv("STANDIN_LOG", (dir.path() + "/tools.log").toLocal8Bit());
        qputenv("STANDIN_SLEEP_MS", "300");
        for (const char* variable : {"STANDIN_DXT_OUTPUT", "STANDIN_GFXPAK_EDIT"}) qunsetenv(variable);
    }
    // Tests declare the tree before the program, so the program is already gone when this waits
    // for the remaining tools; afterwards the variables are cleared for the next test.
    ~Tree()
    {
        // No tool of this test may keep a later test's waits going.
        QTRY_VERIFY_WITH_TIMEOUT(!runsToolOfThisTree(), kTimeoutMs);
        for (const char* variable : {"STANDIN_LOG", "STANDIN_SLEEP_MS", "STANDIN_DXT_OUTPUT", "STANDIN_GFXPAK_EDIT"})
            qunsetenv(variable);
    }
    // A process whose program lies in this tree.
    bool runsToolOfThisTree() const
    {
        for (const platform::ProcessEntry& entry : platform::ProcProcessList().snapshot()) {
            // The link under /proc names the file a process runs. A process that has ended
            // meanwhile gives an empty target, which matches nothing. The slash added to the
            // folder keeps out a neighbour whose name merely begins the same.
            const QString program = QFileInfo(QStringLiteral("/proc/%1/exe").arg(entry.pid)).symLinkTarget();
            if (program.startsWith(dir.path() + '/')) return true;
        }
        return false;
    }
    // Reads the log anew at each call, so a polling wait sees runs as the tools add them.
    std::vector<demo::StandInRun> runs() const { return demo::readStandInLog(dir.path() + "/tools.log"); }
    QStringList runNames() const
    {
        QStringList names;
        for (const demo::StandInRun& run : runs()) names << run.name;
        return names;
    }

    QTemporaryDir dir;
    QString gr;
    QString pf;
    QByteArray pristineScene;
};

// Form1 as main() puts it together, with a scripted prompter and in-memory settings.
class Program {
public:
    Program(Tree& tree, platform::FakeSettingsStore& settings) : tree_(tree)
    {
        // A prompt that no test scripted ends the run at once, so an unexpected question cannot
        // pass unnoticed.
        prompter.setFailureHandler([](const QString& what) { qFatal("unscripted %s", qPrintable(what)); });
        // The form ends the program through a callback, which here only collects the exit code;
        // the window drag does nothing.
        form = std::make_unique<Form1>(Form1Environment{settings, prompter, opener, launcher, processes,
                                                        platform::GamePaths(tree.pf), dialogs,
                                                        [this](int code) { endCodes << code; }, [](QWidget*) {}});
        catalogue = std::make_unique<FileSlotCatalogue>(*form);
        setup = std::make_unique<GameArchiveSetup>(*form);
        switches = std::make_unique<SlotSwitches>(*form);
        // The three parts are built on the form and then handed to it, so all of this has to come
        // before startup().
        form->setCatalogue(*catalogue);
        form->setArchiveSetup(*setup);
        form->setSwitchEngine(*switches);
    }
    ~Program()
    {
        // The form goes first, while the parts handed to it still exist. Left to the members'
        // reverse order, the parts would be destroyed before it.
        form.reset();
        switches.reset();
        setup.reset();
    }
    Form1::StartupResult start()
    {
        const Form1::StartupResult result = form->startup();
        // In the other case seen here, SetupHoldsWindow, the set-up runs on and the form becomes
        // visible only when it ends.
        if (result == Form1::StartupResult::ShowWindow) form->show();
        return result;
    }
    // A fresh tree: the set-up runs first; wait for it to end.
    void startThroughSetup()
    {
        QCOMPARE(start(), Form1::StartupResult::SetupHoldsWindow);
        // After this wait the message list holds two entries and the tool log two runs, which the
        // tests count on from there.
        QTRY_VERIFY_WITH_TIMEOUT(prompter.messageTexts().contains(kRegistered), kTimeoutMs);
        QVERIFY(form->isEnabled());
    }
    void choose(int n, int index = 0) { form->CB(n)->setCurrentIndex(index); }
    void setBox(int n, bool checked)
    {
        // Qt emits toggled inside setChecked, so the flag has to be up before the call. The
        // keyboard test toggles without touching it.
        form->ArmFlags[n] = true;
        form->Check(n)->setChecked(checked);
    }

    platform::FakePrompter prompter;
    platform::FakeShellOpener opener;
    platform::DetachedProgramLauncher launcher;
    platform::ProcProcessList processes;
    CreateDialogFactory dialogs;
    QList<int> endCodes;
    std::unique_ptr<Form1> form;
    std::unique_ptr<FileSlotCatalogue> catalogue;
    std::unique_ptr<GameArchiveSetup> setup;
    std::unique_ptr<SlotSwitches> switches;

private:
    Tree& tree_;
};

void overwrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Opening for writing empties an existing file and creates an absent one; a short write counts
    // as a failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write %s", qPrintable(path));
}

void makeReadOnly(const QString& path)
{
    // The read permissions stay, so the program can still load the file and fails only when it
    // writes.
    if (!QFile(path).setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther))
        qFatal("cannot make %s read-only", qPrintable(path));
}

QString cleaned(const QString& path)
{
    // Removes a trailing slash and doubled separators, since a logged working folder may be
    // spelled differently from the path the test built.
    return QDir::cleanPath(path);
}

QStringList ostraNames(const QString& archive)
{
    QStringList names;
    // Reads the archive through the ostra library, so its content is checked by other code than
    // the directory reader of the slots.
    for (const ostra::ArchiveItem& item : ostra::Ostra_BigfToTree(archive.toStdString()))
        names << QString::fromStdString(item.name);
    return names;
}

}  // namespace

// Tests of the program with real processes. Each builds its own demo tree and settings; a restart
// is played by a second Program on the same tree and settings object, after the first has been
// shut down and destroyed.
class SwitchingEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void archiveSetUp();
    void archiveSetUpFailures();
    void switchSweep();
    void spliceWaitsForTheConverter();
    void failedSwitchesAreUndoneAndTold_data();
    void failedSwitchesAreUndoneAndTold();
    void failedSwitchOutKeepsTheBoxWithTheScene();
    void unreadableSceneFailsTheSwitchBothWays();
    void keyboardTogglesSwitchAsClicksDo();
    void ticksWithNothingToSwitchInClearAgain();
    void closingDuringAConversionUndoesItsSwitch();
    void restoredChoicesFollowTheSetNames();
    void archiveChangesRunOneFix();
    void gameRunningRefusesImports();
    void restartRestoresTheBoxes();
};

void SwitchingEndToEnd::archiveSetUp()
{
    Tree tree;
    platform::FakeSettingsStore settings;
    {
        Program program(tree, settings);
        QCOMPARE(program.start(), Form1::StartupResult::SetupHoldsWindow);
        QCOMPARE(program.prompter.messageTexts(), QStringList{kPleaseWait});
        QVERIFY(program.setup->SST() && program.setup->SST()->isVisible());
        // The second tool is in the log while the form is still disabled, so a logged run does not
        // mean the set-up is over. That takes the further wait on the form below.
        QTRY_VERIFY_WITH_TIMEOUT(tree.runNames().contains("fs1.exe"), kTimeoutMs);
        QVERIFY(!program.form->isEnabled());
        QVERIFY(!program.form->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(program.form->isEnabled(), kTimeoutMs);
        QVERIFY(program.form->isVisible());
        QCOMPARE(program.prompter.messageTexts(), (QStringList{kPleaseWait, kRegistered}));

        const std::vector<demo::StandInRun> runs = tree.runs();
        QCOMPARE(runs.size(), 2u);
        QCOMPARE(runs[0].name, QStringLiteral("gfxpak.exe"));
        QCOMPARE(runs[0].arguments, (QStringList{"-d", "zdata_02.big", demo::kSceneEntryName}));
        // gfxpak.exe runs inside the data folder and names the archive without a path; fs1.exe
        // runs in the program folder and gets the data folder in full.
        QCOMPARE(cleaned(runs[0].workingFolder), tree.gr + "data");
        QCOMPARE(runs[1].name, QStringLiteral("fs1.exe"));
        QCOMPARE(runs[1].arguments, (QStringList{"-fix", tree.gr + "data/"}));
        QCOMPARE(cleaned(runs[1].workingFolder), tree.pf);

        const QString archive = tree.gr + "data/zdata_02.big";
        const std::optional<QByteArray> directory = readBigfDirectory(archive);
        QVERIFY(directory);
        // The scene entry must be gone from the directory, and the list below shows that the other
        // two entries stayed, in their order.
        QVERIFY(!scanBigfDirectory(*directory, bigfEntryCount(*directory)).sawTarget);
        QCOMPARE(ostraNames(archive), (QStringList{"D:/GOLAZ/pc/obj/compressed/t203__10_10.fsh",
                                                   "D:/GOLAZ/pc/obj/compressed/m200__10.o"}));
        program.form->shutdown(0);
    }
    // The next start finds the archive set up: no tool, no box.
    Program again(tree, settings);
    QCOMPARE(again.start(), Form1::StartupResult::ShowWindow);
    QVERIFY(again.prompter.calls().empty());
    // Still the two runs of the first start, so the second one began no tool.
    QCOMPARE(tree.runs().size(), 2u);
}

void SwitchingEndToEnd::archiveSetUpFailures()
{
    {
        Tree tree;
        // Set after the tree is made, because its constructor clears this variable. The tool still
        // starts here, so the failure can only be told from the archive once the tools have ended.
        qputenv("STANDIN_GFXPAK_EDIT", "0");
        platform::FakeSettingsStore settings;
        Program program(tree, settings);
        program.start();
        QTRY_VERIFY_WITH_TIMEOUT(program.form->isEnabled(), kTimeoutMs);
        QCOMPARE(program.prompter.messageTexts(),
                 (QStringList{kPleaseWait, "Registering TESSEL failed ! Please try again !"}));
    }
    {
        Tree tree;
        // The execute permission is left out, so the system refuses to start the file.
        QFile(tree.pf + "/gfxpak.exe").setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        platform::FakeSettingsStore settings;
        Program program(tree, settings);
        program.start();
        // Checked without a wait: a tool that cannot start is reported before startup() returns.
        QCOMPARE(program.prompter.messageTexts(),
                 (QStringList{kPleaseWait, "Could not start gfxpak.exe ! Please re-install !",
                              "Registering TESSEL failed ! Please try again !"}));
        QVERIFY(program.form->isEnabled());
        // Gives a tool that was started by mistake the time to reach the log.
        QTest::qWait(50);
        QVERIFY(tree.runs().empty());
    }
}

void SwitchingEndToEnd::switchSweep()
{
    Tree tree;
    platform::FakeSettingsStore settings;
    Program program(tree, settings);
    program.startThroughSetup();
    // Slot 3 is not here; its pop-up archives are covered by the tests for the restored choices
    // and the restart.
    const QList<int> sweep = {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (const int n : sweep) {
        program.choose(n);
        program.setBox(n, true);
    }
    // No tick brought up a message beyond the two of the set-up.
    QVERIFY(program.prompter.messageTexts().size() == 2);

    // Each entry is the tool's name and its arguments joined by bars. Slot 9 takes three
    // decompressions, while x200__.o of slot 12 takes no tool at all.
    const QStringList expected = {"gfxpak.exe|-decompress|x203__10_10.fsh|x203__10_10.fsh",
                                  "gfxpak.exe|-decompress|xo23_s.fsh|xo23_s.fsh",
                                  "fsh.exe|conv2.fsh",
                                  "dxt.exe|-file|tde.png|-u8888",
                                  "dxt.exe|-file|tmo.png|-u8888",
                                  "fsh.exe|conv.fsh",
                                  "dxt.exe|-file|net.png|-u4444",
                                  "gfxpak.exe|-decompress|x222__10.o|x222__10.o",
                                  "gfxpak.exe|-decompress|x316__10.o|x316__10.o",
                                  "gfxpak.exe|-decompress|x99__10.fsh|x99__10.fsh",
                                  "fsh.exe|conv3.fsh",
                                  "gfxpak.exe|-c|Tesselkit/lmf.fsh|xo0_s.fsh|Tesselkit/lmf.png|misc"};
    // The log already holds the two runs of the set-up, so the twelve expected here are complete
    // at 14.
    QTRY_VERIFY_WITH_TIMEOUT(tree.runs().size() >= 2 + static_cast<size_t>(expected.size()), kTimeoutMs);
    QStringList lines;
    for (const demo::StandInRun& run : tree.runs()) {
        // Leaves out the set-up's own runs: fs1.exe by name, gfxpak.exe by the archive in its
        // second argument. value(1) gives an empty text for a run with fewer arguments instead of
        // failing.
        if (run.name == "fs1.exe" || run.arguments.value(1) == "zdata_02.big") continue;
        lines << (QStringList{run.name} + run.arguments).join('|');
        // gfxpak.exe works in the game folder, where the switched files lie; the converters work
        // in the program folder.
        QCOMPARE(cleaned(run.workingFolder), run.name == "gfxpak.exe" ? cleaned(tree.gr) : tree.pf);
    }
    // The tools run side by side and may log in any order, so both lists are sorted. Sorting keeps
    // doubles, so a tool started twice would still show.
    QStringList sortedLines = lines, sortedExpected = expected;
    sortedLines.sort();
    sortedExpected.sort();
    QCOMPARE(sortedLines, sortedExpected);

    const auto item = [&](int n) { return program.form->CB(n)->itemText(0); };
    QCOMPARE(readFile(tree.gr + "x203__10_10.fsh"), readFile(tree.pf + "/Crowds/" + item(1) + ".fsh"));
    QCOMPARE(readFile(tree.gr + "x222__10.o"), readFile(tree.pf + "/Ball/" + item(9) + "/2.o"));
    QCOMPARE(readFile(tree.pf + "/net.png"), readFile(tree.pf + "/Nets/" + item(8) + ".png"));
    QCOMPARE(readFile(tree.gr + "x200__.o"), readFile(tree.pf + "/Uns/" + item(12) + ".o"));
    for (const char* bitmap : {"a1.bmp", "a2.bmp", "a3.bmp", "conv.bmp", "tun.bmp"}) {
        // The format is given by name, so a file that only bears the ending of a bitmap fails to
        // load.
        QImageReader reader(tree.pf + '/' + bitmap, "BMP");
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), bitmap);
        // In a BMP header the bits per pixel stand at byte 28, and the pictures must have been
        // written with 24.
        QCOMPARE(static_cast<quint8>(readFile(tree.pf + '/' + bitmap).at(28)), quint8(24));
    }
    QTRY_COMPARE_WITH_TIMEOUT(program.form->statusLabel()->text(), QStringLiteral("--- READY ---"), kTimeoutMs);

    for (const int n : sweep) program.setBox(n, false);
    // Taking all the sets out brings the scene back to its first bytes, with nothing left over
    // from eleven patches.
    QCOMPARE(readFile(tree.gr + "data/bescene.cs"), tree.pristineScene);
    QTRY_VERIFY_WITH_TIMEOUT(program.form->spliceWaiter().isEmpty(), kTimeoutMs);
}

void SwitchingEndToEnd::spliceWaitsForTheConverter()
{
    Tree tree;
    platform::FakeSettingsStore settings;
    Program program(tree, settings);
    program.startThroughSetup();
    // Raised after the set-up, so that the converters run long enough for the polling below to
    // meet one.
    qputenv("STANDIN_SLEEP_MS", "500");
    const QString turf = tree.gr + "x229__10_10_10_10.fsh";
    const QString net = tree.gr + "x19__10.fsh";
    // No DDS is there before the converters write theirs (renamed into place as they
    // end), so a splice that did not wait would find none and leave no output. Which
    // outputs exist while a converter runs proves nothing: on a loaded machine the
    // second converter may start only after the first one's splice.
    QVERIFY(!QFileInfo::exists(tree.pf + "/tde.dds"));
    QVERIFY(!QFileInfo::exists(tree.pf + "/net.dds"));
    // Slots 5 and 8 need the converter and slot 1 does not. It is ticked last, while splices are
    // still waiting, and its file must arrive all the same.
    for (const int n : {5, 8, 1}) {
        program.choose(n);
        program.setBox(n, true);
    }
    bool sawConverter = false;
    // The lambda runs at each poll. It notes a running converter on the way and ends the wait when
    // no splice is left, so a single loop proves both that a converter ran and that its splice was
    // finished.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            if (IsProcessRunning(program.processes, "dxt.exe")) sawConverter = true;
            return program.form->spliceWaiter().isEmpty();
        }(),
        kTimeoutMs);
    QVERIFY(sawConverter);

    // A is where the template is cut, B how many bytes are dropped from the front of the DDS and C
    // how many from its end.
    struct Expected {
        QString output, base;
        qint64 A, B, C;
    };
    for (const Expected& e : {Expected{turf, "tde", 64, 128, 340}, Expected{net, "net", 48, 128, 0}}) {
        const QByteArray tpl = readFile(tree.pf + '/' + e.base + ".fsh");
        const QByteArray dds = readFile(tree.pf + '/' + e.base + ".dds");
        const QByteArray png = readFile(tree.pf + '/' + e.base + ".png");
        const QByteArray output = readFile(e.output);
        // For "tde" that is 64 template bytes, then the DDS from byte 128 without its last 340,
        // then the rest of the template. A DDS of 1000 bytes would give 1000 - 128 - 340 = 532
        // bytes in the middle.
        QCOMPARE(output, tpl.left(e.A) + dds.mid(e.B, dds.size() - e.B - e.C) + tpl.mid(e.A));
        // The picture's own bytes begin right at the cut, so the DDS that was spliced came from
        // this picture.
        QCOMPARE(output.mid(e.A, png.size()), png);
    }
    QCOMPARE(readFile(tree.gr + "x203__10_10.fsh"), readFile(tree.pf + "/Crowds/" + program.form->CB(1)->itemText(0) + ".fsh"));

    // The converter writes nothing: the old "tmo.dds" is not spliced, nor changed.
    qputenv("STANDIN_DXT_OUTPUT", "0");
    qputenv("STANDIN_SLEEP_MS", "100");
    // The tree already has a "tmo.dds", unlike the two files checked at the start. The program
    // must notice that the converter wrote nothing and not take the old file for a new one.
    const QByteArray oldDds = readFile(tree.pf + "/tmo.dds");
    program.choose(6);
    program.setBox(6, true);
    // The two earlier conversions are in the log, so the third run is the one for slot 6.
    QTRY_VERIFY_WITH_TIMEOUT(tree.runNames().count("dxt.exe") == 3, kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(program.form->spliceWaiter().isEmpty(), kTimeoutMs);
    QVERIFY(!QFileInfo::exists(tree.gr + "x231__10.fsh"));
    QCOMPARE(readFile(tree.pf + "/tmo.dds"), oldDds);
}

namespace {
// The ways a switch is made to fail. The type stands before the data function, and its namespace
// is closed again because Q_DECLARE_METATYPE has to be used at global scope.
enum class SwitchFault { NoDds, UnreadablePicture, ReadOnlyTarget, ReadOnlyScene };
}
Q_DECLARE_METATYPE(SwitchFault)

void SwitchingEndToEnd::failedSwitchesAreUndoneAndTold_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<SwitchFault>("fault");
    QTest::addColumn<QString>("message");  // %1: the chosen set
    // Empty where the row makes no claim about a tool. Otherwise the switch must fail before this
    // tool is started.
    QTest::addColumn<QString>("toolNotRun");
    QTest::newRow("net, the converter writes no DDS")
        << 8 << SwitchFault::NoDds << "Texture conversion failed ! Please try again !" << QString();
    QTest::newRow("adboard with a picture that cannot be read")
        << 4 << SwitchFault::UnreadablePicture << "Reading 2.png failed ! Please try again !" << "fsh.exe";
    QTest::newRow("gloves with a picture that cannot be read")
        << 7 << SwitchFault::UnreadablePicture << "Reading %1.png failed ! Please try again !" << "fsh.exe";
    QTest::newRow("crowds onto a read-only game file")
        << 1 << SwitchFault::ReadOnlyTarget << "Copying x203__10_10.fsh failed ! Please try again !" << "gfxpak.exe";
    QTest::newRow("shirt with a read-only scene file")
        << 12 << SwitchFault::ReadOnlyScene << "Writing bescene.cs failed ! Please try again !" << QString();
}

void SwitchingEndToEnd::failedSwitchesAreUndoneAndTold()
{
    QFETCH(int, slot);
    QFETCH(SwitchFault, fault);
    QFETCH(QString, message);
    QFETCH(QString, toolNotRun);
    Tree tree;
    platform::FakeSettingsStore settings;
    Program program(tree, settings);
    program.startThroughSetup();
    program.choose(slot);
    const QString item = program.form->CB(slot)->itemText(0);
    const QString scene = tree.gr + "data/bescene.cs";
    // The fault is put in place after the set-up, so that it hits the switch alone.
    switch (fault) {
    case SwitchFault::NoDds: qputenv("STANDIN_DXT_OUTPUT", "0"); break;
    case SwitchFault::UnreadablePicture: {
        // An adboard set is a folder of pictures, a gloves set a single file.
        const QString picture = slot == 4 ? tree.pf + "/ADB/" + item + "/2.png" : tree.pf + "/Glov/" + item + ".png";
        // overwrite() would create a file at a wrong path without complaint, so the picture must
        // be there first.
        QVERIFY(QFile::exists(picture));
        overwrite(picture, "not a picture");
        break;
    }
    case SwitchFault::ReadOnlyTarget:
        // The game folder gets an older file to write-protect, and the switch must fail on copying
        // over it.
        overwrite(tree.gr + "x203__10_10.fsh", "older set");
        makeReadOnly(tree.gr + "x203__10_10.fsh");
        break;
    case SwitchFault::ReadOnlyScene: makeReadOnly(scene); break;
    }
    const std::size_t before = tree.runs().size();

    program.setBox(slot, true);
    // Two waits, as a splice may still be pending and a tool may outlive it. Only then are the
    // messages and the log complete.
    QTRY_VERIFY_WITH_TIMEOUT(program.form->spliceWaiter().isEmpty(), kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!tree.runsToolOfThisTree(), kTimeoutMs);
    // Changes nothing in the rows whose message does not name the set.
    message.replace("%1", item);
    QCOMPARE(program.prompter.messageTexts(), (QStringList{kPleaseWait, kRegistered, message}));
    QVERIFY(!program.form->Check(slot)->isChecked());
    QVERIFY(readFile(scene) == tree.pristineScene);
    // Looks just at the runs after the set-up, which used gfxpak.exe itself.
    if (!toolNotRun.isEmpty()) QVERIFY(!tree.runNames().mid(static_cast<qsizetype>(before)).contains(toolNotRun));
    program.form->shutdown(0);
    // The default passed is the opposite of the expected value, so a key that was never written
    // fails the test as well.
    QCOMPARE(settings.get(QString::number(slot), "1"), QStringLiteral("0"));
}

void SwitchingEndToEnd::failedSwitchOutKeepsTheBoxWithTheScene()
{
    Tree tree;
    platform::FakeSettingsStore settings;
    const QString scene = tree.gr + "data/bescene.cs";
    const auto crowdsNamed = [&](const QByteArray& name) {
        const QByteArray bytes = readFile(scene);
        // The crowds are named at three places 96 bytes apart, and all of them must agree; a scene
        // patched in part does not pass.
        for (const qint64 offset : {140908, 141004, 141100})
            if (bytes.mid(offset, name.size()) != name) return false;
        return true;
    };
    {
        Program program(tree, settings);
        program.startThroughSetup();
        program.choose(1);
        program.setBox(1, true);
        QTRY_VERIFY_WITH_TIMEOUT(!tree.runsToolOfThisTree(), kTimeoutMs);
        QVERIFY(crowdsNamed("x203__10_10.fsh"));
        const QByteArray named = readFile(scene);

        // The box is ticked by now, so the failing write is the one that should take the crowds
        // out.
        makeReadOnly(scene);
        program.setBox(1, false);
        QCOMPARE(program.prompter.messageTexts(),
                 (QStringList{kPleaseWait, kRegistered, "Writing bescene.cs failed ! Please try again !"}));
        // The box goes back to ticked because the scene still names the set; box and scene must
        // tell the same story.
        QVERIFY(program.form->Check(1)->isChecked());
        QCOMPARE(readFile(scene), named);

        // The next patch, of another slot, goes on naming the crowds the box still shows.
        QVERIFY(QFile(scene).setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        program.choose(12);
        program.setBox(12, true);
        // The shirt's name was patched in, while the crowds' names outlived the rewrite.
        QCOMPARE(readFile(scene).mid(50516, 8), QByteArray("x200__.o"));
        QVERIFY(crowdsNamed("x203__10_10.fsh"));
        program.form->shutdown(0);
        QCOMPARE(settings.get("1", "0"), QStringLiteral("1"));
    }
    // After a restart the box still shows the crowds, and taking them out works.
    Program again(tree, settings);
    // The box comes back from the stored "1", and the scene names the crowds at all three places
    // before the untick.
    QCOMPARE(again.start(), Form1::StartupResult::ShowWindow);
    QVERIFY(again.form->Check(1)->isChecked());
    QVERIFY(crowdsNamed("x203__10_10.fsh"));
    again.setBox(1, false);
    // The original name is the text with the %d in it. Both names are 15 characters long, so one
    // can take the place of the other without moving the bytes behind it.
    QVERIFY(crowdsNamed("t203__%d_%d.fsh"));
    QVERIFY(again.prompter.calls().empty());
}

void SwitchingEndToEnd::unreadableSceneFailsTheSwitchBothWays()
{
    Tree tree;
    platform::FakeSettingsStore settings;
    const QString scene = tree.gr + "data/bescene.cs";
    const QString aside = scene + ".aside";
    const QString readFailed = "Reading bescene.cs failed ! Please try again !";
    QByteArray named;
    {
        Program program(tree, settings);
        program.startThroughSetup();
        program.choose(1);
        program.setBox(1, true);
        QTRY_VERIFY_WITH_TIMEOUT(!tree.runsToolOfThisTree(), kTimeoutMs);
        named = readFile(scene);
        QCOMPARE(named.mid(140908, 15), QByteArray("x203__10_10.fsh"));

        // A folder where the scene file was cannot be read, by root neither.
        QVERIFY(QFile::rename(scene, aside));
        QVERIFY(QDir().mkdir(scene));
        program.setBox(1, false);
        // Taking out failed, so the box stays ticked, in line with the scene that was moved aside.
        QVERIFY(program.form->Check(1)->isChecked());
        program.choose(12);
        program.setBox(12, true);
        // Switching in failed, so this box is cleared, and the shirt file must not be left in the
        // game folder. Each of the two attempts gives one message.
        QVERIFY(!program.form->Check(12)->isChecked());
        QVERIFY(!QFileInfo::exists(tree.gr + "x200__.o"));
        QCOMPARE(program.prompter.messageTexts(), (QStringList{kPleaseWait, kRegistered, readFailed, readFailed}));

        // A missing scene file fails the same way and is never made.
        QVERIFY(QDir().rmdir(scene));
        program.setBox(12, true);
        QVERIFY(!program.form->Check(12)->isChecked());
        // A write that simply opened the file would have created a scene holding nothing but the
        // patch.
        QVERIFY(!QFileInfo::exists(scene));
        QCOMPARE(program.prompter.messageTexts().last(), readFailed);
        program.form->shutdown(0);
    }
    QVERIFY(QFile::rename(aside, scene));
    // The scene moved back has the bytes it had before the failures, and the settings agree with
    // it: crowds in, shirt out.
    QCOMPARE(readFile(scene), named);
    QCOMPARE(settings.get("1", "0"), QStringLiteral("1"));
    QCOMPARE(settings.get("12", "1"), QStringLiteral("0"));
}

void SwitchingEndToEnd::keyboardTogglesSwitchAsClicksDo()
{
    Tree tree;
    platform::FakeSettingsStore settings;
    const QString scene = tree.gr + "data/bescene.cs";
    Program program(tree, settings);
    program.startThroughSetup();
    program.choose(1);
    program.choose(4);
    // Sends a real Space key to the focused box and leaves ArmFlags alone, so the form has to
    // recognise a key press as the user's doing by itself.
    const auto pressSpace = [&](int n) {
        QCheckBox* box = program.form->Check(n);
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_Space);
    };
    const std::size_t before = tree.runs().size();
    pressSpace(4);
    pressSpace(1);
    QVERIFY(program.form->Check(4)->isChecked() && program.form->Check(1)->isChecked());
    // Slot 4 was ticked before slot 1; its name must survive the second patch of the same scene.
    QCOMPARE(readFile(scene).mid(140816, 12), QByteArray("x223__10.fsh"));
    QCOMPARE(readFile(scene).mid(141100, 15), QByteArray("x203__10_10.fsh"));
    QCOMPARE(readFile(tree.gr + "x203__10_10.fsh"), readFile(tree.pf + "/Crowds/" + program.form->CB(1)->itemText(0) + ".fsh"));
    QTRY_VERIFY_WITH_TIMEOUT(tree.runNames().mid(static_cast<qsizetype>(before)).contains("fsh.exe"), kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!tree.runsToolOfThisTree(), kTimeoutMs);

    pressSpace(1);
    QVERIFY(!program.form->Check(1)->isChecked());
    QCOMPARE(readFile(scene).mid(141100, 15), QByteArray("t203__%d_%d.fsh"));
    QCOMPARE(program.prompter.messageTexts(), (QStringList{kPleaseWait, kRegistered}));

    // An Uninstall box asks and removes its files from the archive.
    const qsizetype beforeRemoval = static_cast<qsizetype>(tree.runs().size());
    // The answer must be queued before the key press, since an unscripted question ends the test
    // program.
    program.prompter.scriptAnswer(platform::Answer::Yes);
    pressSpace(16);
    QCOMPARE(program.prompter.messageTexts().last(), QStringLiteral("Do you want to uninstall this option ?"));
    QVERIFY(program.form->Check(16)->isChecked());
    // The status line alone proves nothing here: the untick's 300 ms timer may still put
    // "--- READY ---" back while the removal runs.
    QTRY_VERIFY_WITH_TIMEOUT(tree.runNames().mid(beforeRemoval).contains("fs1.exe"), kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!tree.runsToolOfThisTree(), kTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(program.form->statusLabel()->text(), QStringLiteral("--- READY ---"), kTimeoutMs);
    // Exactly one removal followed by one fix, in this order.
    QCOMPARE(tree.runNames().mid(beforeRemoval), (QStringList{"gfxpak.exe", "fs1.exe"}));
    QCOMPARE(tree.runs()[static_cast<std::size_t>(beforeRemoval)].arguments,
             (QStringList{"-d", "zdata_48.big", "body_nm.tga"}));
    program.form->shutdown(0);
    // Each default is the opposite of the expected value, so these also prove that the keys were
    // written at shutdown.
    QCOMPARE(settings.get("4", "0"), QStringLiteral("1"));
    QCOMPARE(settings.get("1", "1"), QStringLiteral("0"));
    QCOMPARE(settings.get("16", "0"), QStringLiteral("1"));
}

void SwitchingEndToEnd::ticksWithNothingToSwitchInClearAgain()
{
    Tree tree;
    platform::FakeSettingsStore settings;
    Program program(tree, settings);
    program.startThroughSetup();
    for (const int n : {1, 3}) {
        // Index -1 leaves the list without a choice. The tick must bring the message and clear
        // itself again, for a file slot and for the pop-ups alike.
        program.choose(n, -1);
        program.setBox(n, true);
        QVERIFY(!program.form->Check(n)->isChecked());
    }
    QCOMPARE(program.prompter.messageTexts().mid(2), QStringList(2, "Please select item !"));

    // A set whose folder went after the list was filled copies no archive.
    program.choose(3, 0);
    const QString set = program.form->CB(3)->currentText();
    // The list still offers the set although its folder has gone, so the failure comes up only
    // during the copy.
    QVERIFY(QDir(tree.pf + "/Popups/" + set).removeRecursively());
    program.setBox(3, true);
    QVERIFY(!program.form->Check(3)->isChecked());
    QCOMPARE(program.prompter.messageTexts().last(), "Copying Popups/" + set + " failed ! Please try again !");
    QVERIFY(QDir(tree.gr + "data/gui/popups").entryList(QDir::Files).isEmpty());
    QCOMPARE(readFile(tree.gr + "data/bescene.cs"), tree.pristineScene);
    // A short pause, so that a tool started by mistake would be seen.
    QTest::qWait(50);
    QVERIFY(!tree.runsToolOfThisTree());
    program.form->shutdown(0);
    QCOMPARE(settings.get("1", "1"), QStringLiteral("0"));
    QCOMPARE(settings.get("3", "1"), QStringLiteral("0"));
}

void SwitchingEndToEnd::closingDuringAConversionUndoesItsSwitch()
{
    Tree tree;
    platform::FakeSettingsStore settings;
    Program program(tree, settings);
    program.startThroughSetup();
    // Long enough that the three converters are still running when the form shuts down.
    qputenv("STANDIN_SLEEP_MS", "3000");
    for (const int n : {5, 6, 8}) {
        program.choose(n);
        program.setBox(n, true);
    }
    QCOMPARE(readFile(tree.gr + "data/bescene.cs").mid(131568, 12), QByteArray("x231__10.fsh"));
    // A box cleared while its conversion runs has taken its set out already.
    program.setBox(8, false);
    // Makes sure the shutdown really falls into a conversion; otherwise the test would prove
    // nothing.
    QVERIFY(!program.form->spliceWaiter().isEmpty());
    program.form->shutdown(0);
    QCOMPARE(program.prompter.messageTexts().mid(2),
             QStringList{"Closing stopped the texture conversion of TURF DETAIL, TURF STRIPE ! Please switch again !"});
    for (const int n : {5, 6, 8}) {
        QVERIFY(!program.form->Check(n)->isChecked());
        QCOMPARE(settings.get(QString::number(n), "1"), QStringLiteral("0"));
    }
    QCOMPARE(readFile(tree.gr + "data/bescene.cs"), tree.pristineScene);
    // The converters end after the close; nothing splices their output any more.
    QTRY_VERIFY_WITH_TIMEOUT(!tree.runsToolOfThisTree(), kTimeoutMs);
    // Leaves time for a late splice, which would create one of the three files below.
    QTest::qWait(50);
    for (const char* output : {"x229__10_10_10_10.fsh", "x231__10.fsh", "x19__10.fsh"})
        QVERIFY(!QFileInfo::exists(tree.gr + output));
}

void SwitchingEndToEnd::restoredChoicesFollowTheSetNames()
{
    Tree tree;
    platform::FakeSettingsStore settings;
    const QString scene = tree.gr + "data/bescene.cs";
    const QString popups = tree.gr + "data/gui/popups/";
    QByteArray named;
    QByteArray crowd;
    {
        Program program(tree, settings);
        program.startThroughSetup();
        for (const int n : {1, 3}) {
            program.choose(n, 0);
            program.setBox(n, true);
        }
        QCOMPARE(program.form->CB(1)->currentText(), QStringLiteral("Blue Crowd"));
        QCOMPARE(program.form->CB(3)->currentText(), QStringLiteral("Broadcast Blue"));
        QTRY_VERIFY_WITH_TIMEOUT(!tree.runsToolOfThisTree(), kTimeoutMs);
        named = readFile(scene);
        crowd = readFile(tree.gr + "x203__10_10.fsh");
        program.form->shutdown(0);
    }
    const QByteArray blueStats = readFile(tree.pf + "/Popups/Broadcast Blue/stats.big");
    QCOMPARE(readFile(popups + "stats.big"), blueStats);

    // A set sorting first comes, the chosen crowd goes.
    QVERIFY(QDir().mkpath(tree.pf + "/Popups/Alpha Set"));
    // The new set sorts before "Broadcast Blue" and takes over index 0. A choice restored by index
    // alone would now switch in the wrong set.
    overwrite(tree.pf + "/Popups/Alpha Set/stats.big", "alpha stats");
    QVERIFY(QFile::remove(tree.pf + "/Crowds/Blue Crowd.fsh"));
    {
        Program program(tree, settings);
        QCOMPARE(program.start(), Form1::StartupResult::ShowWindow);
        QVERIFY(program.prompter.calls().empty());
        QCOMPARE(program.form->CB(3)->currentText(), QStringLiteral("Broadcast Blue"));
        QCOMPARE(readFile(popups + "stats.big"), blueStats);
        // The chosen crowd is no longer in the list, so nothing is selected, yet the box stays
        // ticked because the game folder and the scene still hold it. No message comes up.
        QCOMPARE(program.form->CB(1)->currentIndex(), -1);
        QVERIFY(program.form->Check(1)->isChecked());
        program.form->shutdown(0);
    }
    QCOMPARE(readFile(scene), named);
    QCOMPARE(readFile(tree.gr + "x203__10_10.fsh"), crowd);
    QCOMPARE(settings.get("1", "0"), QStringLiteral("1"));

    // The chosen pop-ups go too: the box stays with the archives the game keeps.
    QVERIFY(QDir(tree.pf + "/Popups/Broadcast Blue").removeRecursively());
    Program program(tree, settings);
    QCOMPARE(program.start(), Form1::StartupResult::ShowWindow);
    // Unlike the crowds, pop-ups whose set has gone bring up one message at start. The box stays
    // ticked and the game keeps its archives.
    QCOMPARE(program.prompter.messageTexts(), QStringList{"Please select item !"});
    QCOMPARE(program.form->CB(3)->currentIndex(), -1);
    QVERIFY(program.form->Check(3)->isChecked());
    QCOMPARE(readFile(popups + "stats.big"), blueStats);
    program.form->shutdown(0);
    QCOMPARE(settings.get("3", "0"), QStringLiteral("1"));
}

void SwitchingEndToEnd::archiveChangesRunOneFix()
{
    Tree tree;
    platform::FakeSettingsStore settings;
    Program program(tree, settings);
    program.startThroughSetup();
    const std::size_t before = tree.runs().size();
    program.choose(16);
    // The import is started and the removal asked for straight after it, so the second change
    // comes in before the first has run its course.
    program.form->FBU_Click(91);
    program.choose(14);
    program.prompter.scriptAnswer(platform::Answer::Yes);
    program.setBox(14, true);
    QCOMPARE(readFile(tree.pf + "/body_nm.tga"), readFile(tree.pf + "/KSHA/" + program.form->CB(16)->itemText(0) + ".tga"));
    QTRY_VERIFY_WITH_TIMEOUT(tree.runNames().mid(static_cast<qsizetype>(before)).contains("fs1.exe"), kTimeoutMs);
    // The form stays disabled until the fix is done; only "--- READY ---" marks the end.
    QVERIFY(!program.form->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(program.form->statusLabel()->text(), QStringLiteral("--- READY ---"), kTimeoutMs);
    QVERIFY(program.form->isEnabled());

    const std::vector<demo::StandInRun> runs = tree.runs();
    QStringList names;
    for (std::size_t i = before; i < runs.size(); ++i) names << runs[i].name;
    // Two changes to the archive but a single fs1.exe, after the second: the fix is shared, not
    // repeated per change.
    QCOMPARE(names, (QStringList{"gfxpak.exe", "gfxpak.exe", "fs1.exe"}));
    QCOMPARE(runs[before].arguments, (QStringList{"-p", tree.gr + "data/zdata_48.big", "body_nm.tga"}));
    QCOMPARE(cleaned(runs[before].workingFolder), tree.pf);
    QCOMPARE(runs[before + 1].arguments.mid(0, 3),
             (QStringList{"-d", "zdata_48.big", "new_pitch_grass_lighting_1.txt"}));
    // "-d" and the archive name take two places, which leaves 12 names of files to remove in one
    // run.
    QCOMPARE(runs[before + 1].arguments.size(), 14);

    // With the archive gone the same button must only report it; the run count shows that no tool
    // was started.
    QFile::remove(tree.gr + "data/zdata_48.big");
    program.form->FBU_Click(91);
    QCOMPARE(program.prompter.messageTexts().last(), QStringLiteral("Missing zdata_48.big ! Please re-install Golaz 09 !"));
    QTest::qWait(50);
    QCOMPARE(tree.runs().size(), runs.size());
}

void SwitchingEndToEnd::gameRunningRefusesImports()
{
    Tree tree;
    platform::FakeSettingsStore settings;
    Program program(tree, settings);
    program.startThroughSetup();
    qputenv("STANDIN_SLEEP_MS", "3000");
    // The game's process takes its sleep from the environment at this moment. Putting the variable
    // back below does not shorten it, but applies to the tools started later.
    QVERIFY(program.launcher.start(tree.gr + "golaz09.exe", {}, tree.gr).started);
    QTRY_VERIFY_WITH_TIMEOUT(IsProcessRunning(program.processes, "golaz09.exe"), kTimeoutMs);
    qputenv("STANDIN_SLEEP_MS", "300");
    const std::size_t before = tree.runs().size();
    program.choose(15);
    program.form->FBU_Click(85);
    QCOMPARE(program.prompter.messageTexts().last(), QStringLiteral("Could not IMPORT or UNINSTALL while Golaz 09 running !"));
    // The refusal comes before any tool is started, so the log gains no gfxpak.exe.
    QVERIFY(!tree.runNames().mid(static_cast<qsizetype>(before)).contains("gfxpak.exe"));

    QTRY_VERIFY_WITH_TIMEOUT(!IsProcessRunning(program.processes, "golaz09.exe"), kTimeoutMs);
    // The same click works once the game has ended, so the refusal has left nothing behind that
    // blocks it.
    program.form->FBU_Click(85);
    QTRY_VERIFY_WITH_TIMEOUT(tree.runNames().mid(static_cast<qsizetype>(before)).contains("gfxpak.exe"), kTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(program.form->statusLabel()->text(), QStringLiteral("--- READY ---"), kTimeoutMs);
}

void SwitchingEndToEnd::restartRestoresTheBoxes()
{
    Tree tree;
    platform::FakeSettingsStore settings;
    QByteArray scene;
    {
        Program program(tree, settings);
        program.startThroughSetup();
        for (const int n : {1, 12, 3}) {
            program.choose(n);
            program.setBox(n, true);
        }
        QTRY_COMPARE_WITH_TIMEOUT(program.form->statusLabel()->text(), QStringLiteral("--- READY ---"), kTimeoutMs);
        // The decompression has to be over before the log is counted and the scene kept for
        // comparison.
        QTRY_VERIFY_WITH_TIMEOUT(!IsProcessRunning(program.processes, "gfxpak.exe"), kTimeoutMs);
        scene = readFile(tree.gr + "data/bescene.cs");
        program.form->shutdown(0);
        QCOMPARE(program.endCodes, QList<int>{0});
    }
    // Takes the copied archives away, so the second start has to copy them again for the ticked
    // slot 3.
    QDir(tree.gr + "data/gui/popups").removeRecursively();
    const std::size_t before = tree.runs().size();
    Program program(tree, settings);
    QCOMPARE(program.start(), Form1::StartupResult::ShowWindow);
    for (const int n : {1, 12, 3}) QVERIFY(program.form->Check(n)->isChecked());
    QVERIFY(!program.form->Check(2)->isChecked());
    QCOMPARE(program.form->CB(1)->currentIndex(), 0);
    QCOMPARE(readFile(tree.gr + "data/bescene.cs"), scene);
    // All seven archives are back. The unchanged run count below shows that restoring the crowds
    // did not decompress them a second time.
    QCOMPARE(QDir(tree.gr + "data/gui/popups").entryList(QDir::Files).size(), 7);
    QTest::qWait(50);
    QCOMPARE(tree.runs().size(), before);
    QVERIFY(program.prompter.calls().empty());
}

QTEST_MAIN(SwitchingEndToEnd)
#include "switching_e2e_test.moc"
