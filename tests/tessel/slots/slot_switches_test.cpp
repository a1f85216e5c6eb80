// The switches of slots 1-17 and their boxes, on a demo tree with fake tools.
#include "form1_harness.h"
#include "support/immutable_file.h"
#include "support/test_files.h"
#include "tessel/helpers/image_button.h"
#include "tessel/helpers/picture_box.h"
#include "tessel/helpers/splice_waiter.h"
#include "tools/demo_game/demo_files.h"
#include "tools/demo_game/demo_game.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <QtTest>

using namespace tessel;
using namespace tessel::testing;
using testsupport::readFile;

namespace {

// The demo tree, laid out once; each fixture works on a copy.
QString pristineDemo()
{
    // Static, so the folder lasts until the program ends and later fixtures can still copy from
    // it. The lambda beside it runs on the first call; if the layout fails, qFatal ends the whole
    // run, since no test could work without the tree.
    static QTemporaryDir folder;
    static const bool laidOut = [] {
        const QString error = demo::layOutDemoGame({folder.path(), STAND_IN_TOOL, {}});
        if (!error.isEmpty()) qFatal("%s", qPrintable(error));
        return true;
    }();
    Q_UNUSED(laidOut);
    return folder.path();
}

// Copies files, hidden ones included, and makes folders only where a file needs them, so an empty
// folder in the source is not carried over.
void copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The part after from keeps its leading slash: with from "/a" and source "/a/data/x",
        // "/data/x" is added to to. Neither folder may therefore end in a slash.
        const QString target = to + source.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        // QFile::copy refuses to overwrite, so a target the harness has already made must go
        // first.
        QFile::remove(target);
        if (!QFile::copy(source, target)) qFatal("cannot copy %s", qPrintable(source));
        QFile(target).setPermissions(QFile(source).permissions());
    }
}

// A game tree of its own for each test, with the form not yet made. gr ends in a slash and pf does
// not, so paths are written gr + "data/..." but pf + "/...".
struct Fixture {
    Harness h;
    QString gr;
    QString pf;

    Fixture()
    {
        gr = h.root.path() + '/';
        pf = h.programFolder();
        copyTree(pristineDemo(), h.root.path());
        // Set up already: the scene entry is gone from the archive.
        writeFile(gr + "data/zdata_02.big", demo::bigArchive({{"D:/GOLAZ/pc/obj/compressed/t203__10_10.fsh", "t"}}));
    }
    // Kept apart from the constructor so that a test can first change files, settings or running
    // programs that start-up should find, as startUpRestores does.
    Form1& start()
    {
        Form1& form = h.makeReal();
        form.startup();
        form.show();
        return form;
    }
    // Replaces the content of an existing file. A failure ends the run through qFatal, because it
    // is also called outside the test functions, where QVERIFY cannot stop the test.
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
        file.write(bytes);
    }
    // Picks from the list as it stands, without a refill. A test that adds a file after start()
    // has to call RE(n) before choosing it.
    void choose(int n, const QString& item)
    {
        const int index = h.form->CB(n)->findText(item);
        QVERIFY2(index >= 0, qPrintable(item));
        h.form->CB(n)->setCurrentIndex(index);
    }
    // Sets box n as the user does: the pointer over it first.
    void setBox(int n, bool checked)
    {
        // Sets the flag that a pointer move would set. The switch runs inside setChecked, so
        // callers can check its effects at once; a box already in the wanted state sends no signal
        // and nothing happens.
        h.form->ArmFlags[n] = true;
        h.form->Check(n)->setChecked(checked);
    }
    QByteArray sceneAt(qint64 offset, int length) const { return readFile(gr + "data/bescene.cs").mid(offset, length); }
    // File names in launch order. The launcher also records starts it was told to fail, so a name
    // here does not prove that the tool ran.
    QStringList programs() const
    {
        QStringList names;
        for (const auto& start : h.launcher.starts) names << QFileInfo(start.program).fileName();
        return names;
    }
    SlotSwitches& switches() { return *h.realSwitches; }
};

// The bit count field of a BMP file.
int bmpBitCount(const QByteArray& bmp)
{
    // A little-endian 16-bit value in bytes 28 and 29: 0x18 and 0x00 give 24. The casts keep a
    // byte above 127 from turning negative. Data of 29 bytes or fewer gives 0, which matches no
    // expected depth.
    return bmp.size() > 29 ? static_cast<quint8>(bmp[28]) | static_cast<quint8>(bmp[29]) << 8 : 0;
}

}  // namespace

class SlotSwitchesTest : public QObject {
    Q_OBJECT
private slots:
    void enableBoxSwitchesTheSetIn_data();
    void enableBoxSwitchesTheSetIn();
    void transparentAreasBecomeRedInTheBitmaps();
    void boxesArmByPointerOrKey();
    void missingSourceClearsOnlyItsBoxAndWritesTheGameNamesBack();
    void missingSourceOfARestoredBoxTakesTheSetOutOfTheScene();
    void enableBoxWithoutItemClearsAgainAndLeavesTheScene();
    void failedPictureLoadStopsBeforeTheBuilderAndUndoesTheSwitch();
    void toolThatCannotStartUndoesTheBoxSwitch_data();
    void toolThatCannotStartUndoesTheBoxSwitch();
    void undoThatCannotWriteTheSceneLeavesTheBoxSet();
    void popupArchivesAreCopiedAndDeleted();
    void popupTakeOutThatCannotCompleteKeepsEveryArchive();
    void importsAndUninstall();
    void refusedImports_data();
    void refusedImports();
    void uninstallAnswers();
    void archiveChangeWaitsRunOneFix();
    void gameCheck();
    void switchButtonsFollowTheBoxes();
    void startUpRestores();
    void spliceKeepsItsOwnOutput();
    void shutdownStopsEveryWait();
};

// One row per slot that patches the scene. The offset is one sample place for the slot; for the
// gloves, net and shirt it is the last place of the run, so a patch that stopped early would fail.
void SlotSwitchesTest::enableBoxSwitchesTheSetIn_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("item");
    // Flat pairs, so the number of entries must be even.
    QTest::addColumn<QStringList>("copies");  // source under the program folder, target under the root
    QTest::addColumn<QStringList>("launches");  // program, then its arguments, joined by '|'
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<QByteArray>("sceneName");
    // Both %1 are filled by one arg() call: the tool reads and writes the same file.
    const QString decompress = "gfxpak.exe|-decompress|%1|%1";
    QTest::newRow("1 crowds") << 1 << "Blue Crowd" << QStringList{"Crowds/Blue Crowd.fsh", "x203__10_10.fsh"}
                              << QStringList{decompress.arg("x203__10_10.fsh")} << 140908ll << QByteArray("x203__10_10.fsh");
    QTest::newRow("2 scoreboard") << 2 << "Classic Board" << QStringList{"Scoreboard/Classic Board.fsh", "xo23_s.fsh"}
                                  << QStringList{decompress.arg("xo23_s.fsh")} << 128184ll << QByteArray("xo23_s.fsh");
    // The adboard, gloves and tunnel rows list no copies: their pictures are converted to bitmaps,
    // which are checked by bit count in the test.
    QTest::newRow("4 adboard") << 4 << "Sponsors A" << QStringList{} << QStringList{"fsh.exe|conv2.fsh"} << 140816ll
                               << QByteArray("x223__10.fsh");
    QTest::newRow("5 turf detail") << 5 << "Fine Grass" << QStringList{"T DE/Fine Grass.png", "Tesselkit/tde.png"}
                                   << QStringList{"dxt.exe|-file|tde.png|-u8888"} << 131592ll
                                   << QByteArray("x229__10_10_10_10.fsh");
    QTest::newRow("6 turf stripe") << 6 << "Wide Stripes" << QStringList{"T MOW/Wide Stripes.png", "Tesselkit/tmo.png"}
                                   << QStringList{"dxt.exe|-file|tmo.png|-u8888"} << 131568ll << QByteArray("x231__10.fsh");
    QTest::newRow("7 gloves") << 7 << "Black Gloves" << QStringList{} << QStringList{"fsh.exe|conv.fsh"} << 143280ll
                              << QByteArray("x234__%d.fsh");
    QTest::newRow("8 net") << 8 << "Red Net" << QStringList{"Nets/Red Net.png", "Tesselkit/net.png"}
                           << QStringList{"dxt.exe|-file|net.png|-u4444"} << 143348ll << QByteArray("x19__10.fsh");
    // A ball consists of three files, each copied to the root under its game name and then
    // decompressed there, in this order.
    QTest::newRow("9 ball") << 9 << "Match Ball"
                            << QStringList{"Ball/Match Ball/2.o", "x222__10.o", "Ball/Match Ball/3.o", "x316__10.o",
                                           "Ball/Match Ball/9.fsh", "x99__10.fsh"}
                            << QStringList{decompress.arg("x222__10.o"), decompress.arg("x316__10.o"),
                                           decompress.arg("x99__10.fsh")}
                            << 141872ll << QByteArray("x99__10.fsh");
    QTest::newRow("10 tunnel") << 10 << "Stone Tunnel" << QStringList{} << QStringList{"fsh.exe|conv3.fsh"} << 131776ll
                               << QByteArray("x228__%d.fsh");
    // The paths carry the Tesselkit/ prefix because this tool is started in the game root, not in
    // the program folder.
    QTest::newRow("11 flag") << 11 << "Red Flag" << QStringList{"LMF/Red Flag.png", "Tesselkit/lmf.png"}
                             << QStringList{"gfxpak.exe|-c|Tesselkit/lmf.fsh|xo0_s.fsh|Tesselkit/lmf.png|misc"} << 142872ll
                             << QByteArray("xo0_s.fsh");
    QTest::newRow("12 shirt") << 12 << "Loose Shirt" << QStringList{"Uns/Loose Shirt.o", "x200__.o"} << QStringList{}
                              << 122964ll << QByteArray("x200__.o");
}

void SlotSwitchesTest::enableBoxSwitchesTheSetIn()
{
    QFETCH(int, slot);
    QFETCH(QString, item);
    QFETCH(QStringList, copies);
    QFETCH(QStringList, launches);
    QFETCH(qint64, offset);
    QFETCH(QByteArray, sceneName);
    // Everything up to the status check is read straight after the box is ticked, before the event
    // loop runs again, so the switch itself must have done it.
    Fixture f;
    Form1& form = f.start();
    f.choose(slot, item);
    f.setBox(slot, true);

    for (qsizetype i = 0; i < copies.size(); i += 2) {
        const QByteArray source = readFile(f.pf + '/' + copies[i]);
        // Without this a source that does not exist could compare equal to a target that was not
        // written.
        QVERIFY(!source.isEmpty());
        QCOMPARE(readFile(f.gr + copies[i + 1]), source);
    }
    QStringList launched;
    for (const auto& start : f.h.launcher.starts) {
        launched << (QStringList{QFileInfo(start.program).fileName()} + start.arguments).join('|');
        QCOMPARE(QFileInfo(start.program).path(), f.pf);
        // gfxpak.exe gets names relative to the game root, so it must run there. The other tools
        // work on files in the program folder.
        QCOMPARE(start.workingFolder, start.program.endsWith("gfxpak.exe") ? f.gr : f.pf);
    }
    QCOMPARE(launched, launches);
    QCOMPARE(f.sceneAt(offset, static_cast<int>(sceneName.size())), sceneName);
    QVERIFY(f.h.prompter.calls().empty());
    // The converter is merely started here. Its output tde.dds and the texture built from it are
    // both awaited, so both must be registered as pending.
    if (slot == 5) {
        QVERIFY(form.spliceWaiter().hasPending(f.gr + "x229__10_10_10_10.fsh"));
        QVERIFY(form.spliceWaiter().hasPending(f.pf + "/tde.dds"));
    }
    if (slot == 4 || slot == 7 || slot == 10) {
        const QString bitmap = slot == 4 ? "a3.bmp" : slot == 7 ? "conv.bmp" : "tun.bmp";
        // The pictures are PNGs that may hold transparency; the builder is given 24-bit bitmaps,
        // which have no alpha channel.
        QCOMPARE(bmpBitCount(readFile(f.pf + '/' + bitmap)), 24);
    }
    QCOMPARE(form.statusLabel()->text(), QStringLiteral("--- SWITCHING FILE ---"));
    // READY comes later through the event loop, so it is polled for, while the line above must
    // hold at once.
    QTRY_COMPARE(form.statusLabel()->text(), QStringLiteral("--- READY ---"));
}

void SlotSwitchesTest::transparentAreasBecomeRedInTheBitmaps()
{
    Fixture f;
    Form1& form = f.start();
    f.choose(4, "Glass Boards");
    f.setBox(4, true);
    // The surface is saved at the picture's own size, its transparent right half red.
    const QImage bitmap(f.pf + "/a1.bmp", "BMP");
    QCOMPARE(bitmap.size(), QSize(512, 128));
    // Qt may load a 24-bit BMP as a 32-bit RGB image, so either form is accepted.
    QCOMPARE(bitmap.depth() == 24 || bitmap.format() == QImage::Format_RGB32, true);
    // The picture is 512 wide, so x = 500 lies in the transparent right half and x = 100 in the
    // left half.
    QCOMPARE(bitmap.pixel(500, 64), qRgb(255, 0, 0));
    QVERIFY(bitmap.pixel(100, 64) != qRgb(255, 0, 0));
    QVERIFY(form.previewBoxes(4)[0]->canvas().pixel(10, 20) != form.previewBoxes(4)[0]->canvas().pixel(150, 20));
}

void SlotSwitchesTest::boxesArmByPointerOrKey()
{
    Fixture f;
    Form1& form = f.start();
    // The pointer over a box arms that box only.
    f.h.move(form.Check(2));
    QVERIFY(form.ArmFlags[2]);
    QVERIFY(!form.ArmFlags[3]);

    // A key on a box acts as a click: the Uninstall box asks.
    f.choose(16, "Soft Shadow");
    // The question is asked while the key press is being handled, so the answer has to be ready
    // beforehand.
    f.h.prompter.scriptAnswer(platform::Answer::No);
    QTest::keyClick(form.Check(16), Qt::Key_Space);
    QCOMPARE(f.h.prompter.messageTexts(), QStringList{"Do you want to uninstall this option ?"});
    QVERIFY(!form.Check(16)->isChecked());
    QVERIFY(f.h.launcher.starts.empty());
}

void SlotSwitchesTest::missingSourceClearsOnlyItsBoxAndWritesTheGameNamesBack()
{
    Fixture f;
    Form1& form = f.start();
    f.choose(10, "Stone Tunnel");
    f.choose(12, "Loose Shirt");
    // Slot 12 is switched in first, so that the undo of slot 10 has another slot's names to leave
    // alone.
    f.setBox(12, true);
    // Deleted after it was chosen: the list still offers the item, but the copy finds no file.
    QFile::remove(f.pf + "/TUN/Stone Tunnel.png");
    f.h.prompter.calls();
    f.setBox(10, true);
    QCOMPARE(f.h.prompter.messageTexts(), QStringList{"File not found ! Game crashed ! Please uncheck this option !"});
    QVERIFY(!form.Check(10)->isChecked());
    QVERIFY(form.Check(12)->isChecked());
    // The undo writes the game's t name over the x name. Both are twelve characters, so nothing
    // after them moves.
    QCOMPARE(f.sceneAt(131776, 12), QByteArray("t228__%d.fsh"));
    QCOMPARE(f.sceneAt(50516, 8), QByteArray("x200__.o"));
}

void SlotSwitchesTest::missingSourceOfARestoredBoxTakesTheSetOutOfTheScene()
{
    // Box 1 set in the last run, its crowds named in the scene; the pointer never over the box.
    Fixture f;
    f.h.settings.set("1", "1");
    // The scene is patched by hand to match the stored box. Both crowd names are 15 bytes long, so
    // the replacement keeps the offsets valid.
    QByteArray scene = readFile(f.gr + "data/bescene.cs");
    for (const qint64 offset : {140908, 141004, 141100}) scene.replace(offset, 15, "x203__10_10.fsh");
    Fixture::writeFile(f.gr + "data/bescene.cs", scene);
    Form1& form = f.start();
    f.choose(1, "Blue Crowd");
    QVERIFY(QFile::remove(f.pf + "/Crowds/Blue Crowd.fsh"));
    // Button 1 is the switch button of slot 1. It has to undo the set although the box was not
    // armed or changed in this run.
    form.FBU_Click(1);
    QCOMPARE(f.h.prompter.messageTexts(), QStringList{"File not found ! Game crashed ! Please uncheck this option !"});
    QVERIFY(!form.Check(1)->isChecked());
    for (const qint64 offset : {140908, 141004, 141100}) QCOMPARE(f.sceneAt(offset, 15), QByteArray("t203__%d_%d.fsh"));
}

void SlotSwitchesTest::enableBoxWithoutItemClearsAgainAndLeavesTheScene()
{
    Fixture f;
    Form1& form = f.start();
    const QByteArray scene = readFile(f.gr + "data/bescene.cs");
    form.CB(1)->setCurrentIndex(-1);
    f.setBox(1, true);
    QCOMPARE(f.h.prompter.messageTexts(), QStringList{"Please select item !"});
    QVERIFY(!form.Check(1)->isChecked());
    // The whole file is compared, so neither a patch nor its undo may leave a changed byte.
    QCOMPARE(readFile(f.gr + "data/bescene.cs"), scene);
    QVERIFY(f.h.launcher.starts.empty());
}

void SlotSwitchesTest::failedPictureLoadStopsBeforeTheBuilderAndUndoesTheSwitch()
{
    Fixture f;
    Form1& form = f.start();
    Fixture::writeFile(f.pf + "/Glov/Broken Gloves.png", QByteArray(20, 'g'));
    // The broken picture was written after start-up, so the list needs a refill to offer it.
    form.RE(7);
    f.choose(7, "Black Gloves");
    f.setBox(7, true);
    // The bitmap made from the good gloves. It must survive both failed attempts, which shows that
    // nothing is written before the picture has loaded.
    const QByteArray bitmap = readFile(f.pf + "/conv.bmp");
    QVERIFY(!bitmap.isEmpty());
    const QString failed = QStringLiteral("Reading Broken Gloves.png failed ! Please try again !");
    f.choose(7, "Broken Gloves");
    // By its button: told, and the gloves switched in before stay named and ticked.
    form.FBU_Click(37);
    QCOMPARE(f.h.prompter.messageTexts(), QStringList{failed});
    QVERIFY(form.Check(7)->isChecked());
    QCOMPARE(f.sceneAt(125468, 12), QByteArray("x234__%d.fsh"));

    // Clearing first puts the game's names back; ticking then patches the x names in before the
    // load fails. This time there is an earlier state to return to.
    f.setBox(7, false);
    f.setBox(7, true);
    // One launch in total, from the good gloves: neither failure got as far as the builder.
    QCOMPARE(f.programs(), QStringList{"fsh.exe"});
    QCOMPARE(readFile(f.pf + "/conv.bmp"), bitmap);
    PictureBox* box = form.previewBoxes(7).front();
    QCOMPARE(box->canvas(), PictureBox(box->size()).canvas());
    // By its box: the scene named gloves that were never built, so the switch is undone.
    QCOMPARE(f.h.prompter.messageTexts(), QStringList(2, failed));
    QVERIFY(!form.Check(7)->isChecked());
    QCOMPARE(f.sceneAt(125468, 12), QByteArray("t234__%d.fsh"));
}

// One row for each way a tool is used: decompressing, converting, building and packing. gameName
// is what the scene must hold again after the undo.
void SlotSwitchesTest::toolThatCannotStartUndoesTheBoxSwitch_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("tool");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<QByteArray>("gameName");
    QTest::newRow("1 decompress") << 1 << "Blue Crowd" << "gfxpak.exe" << 140908ll << QByteArray("t203__%d_%d.fsh");
    QTest::newRow("5 converter") << 5 << "Fine Grass" << "dxt.exe" << 131592ll << QByteArray("t229__%d_%d_%d_%d.fsh");
    QTest::newRow("10 builder") << 10 << "Stone Tunnel" << "fsh.exe" << 131776ll << QByteArray("t228__%d.fsh");
    QTest::newRow("11 flag") << 11 << "Red Flag" << "gfxpak.exe" << 125060ll << QByteArray("to0_s.fsh");
}

void SlotSwitchesTest::toolThatCannotStartUndoesTheBoxSwitch()
{
    QFETCH(int, slot);
    QFETCH(QString, item);
    QFETCH(QString, tool);
    QFETCH(qint64, offset);
    QFETCH(QByteArray, gameName);
    Fixture f;
    Form1& form = f.start();
    // Every start fails from here on. The choice and the copy still work, so the switch gets as
    // far as the launch.
    f.h.launcher.startSucceeds = false;
    f.choose(slot, item);
    f.setBox(slot, true);
    // The start failure is the one message.
    QCOMPARE(f.h.prompter.messageTexts(), QStringList{"Could not start " + tool + " ! Please re-install !"});
    QVERIFY(!form.Check(slot)->isChecked());
    QCOMPARE(f.sceneAt(offset, static_cast<int>(gameName.size())), gameName);
    // A wait left behind would later look for the output of a tool that never ran.
    QVERIFY(form.spliceWaiter().isEmpty());
}

void SlotSwitchesTest::undoThatCannotWriteTheSceneLeavesTheBoxSet()
{
    // The conversion fails after the scene was patched, and the scene can no longer be written.
    Fixture f;
    Form1& form = f.start();
    f.choose(5, "Fine Grass");
    f.setBox(5, true);
    // Makes sure there is no converter output, so the waiter finds the tool gone and nothing to
    // splice.
    QFile::remove(f.pf + "/tde.dds");
    QVERIFY(QFile(f.gr + "data/bescene.cs").setPermissions(QFile::ReadOwner));
    // Ending the process and ticking by hand runs one round of the wait, without depending on real
    // time.
    f.h.processes.end("dxt.exe");
    form.spliceWaiter().wait().tick();
    // The order matters: the conversion failure comes first and triggers the undo, whose own
    // failure is the second message.
    QCOMPARE(f.h.prompter.messageTexts(), (QStringList{"Texture conversion failed ! Please try again !",
                                                       "Writing bescene.cs failed ! Please try again !"}));
    // The box has to agree with the scene. The x229 name is still in it, so a cleared box would
    // claim a state the game does not have.
    QVERIFY(form.Check(5)->isChecked());
    QCOMPARE(f.sceneAt(131592, 21), QByteArray("x229__10_10_10_10.fsh"));
}

void SlotSwitchesTest::popupArchivesAreCopiedAndDeleted()
{
    Fixture f;
    // Renamed before start-up, so the form has to find the capital spelling on disk. On a file
    // system that tells case apart, a fixed "data/gui" would create a second tree, which the check
    // for "data" below catches.
    QVERIFY(QDir(f.gr).rename("data", "DATA"));
    QVERIFY(QDir(f.gr).mkpath("DATA/GUI"));
    Form1& form = f.start();
    f.choose(3, "Broadcast Blue");
    form.Check(3)->setChecked(true);  // no arm needed
    const QStringList copied = QDir(f.gr + "DATA/GUI/popups").entryList(QDir::Files);
    QCOMPARE(copied.size(), 7);
    QVERIFY(!QFileInfo::exists(f.gr + "data"));
    QCOMPARE(readFile(f.gr + "DATA/GUI/popups/stats.big"), readFile(f.pf + "/Popups/Broadcast Blue/stats.big"));

    form.Check(3)->setChecked(false);
    QVERIFY(QDir(f.gr + "DATA/GUI/popups").entryList(QDir::Files).isEmpty());

    f.choose(3, "Night Edition");
    form.Check(3)->setChecked(true);
    // Nine archives against the seven of the first set, so the count shows which set is in place.
    QCOMPARE(QDir(f.gr + "DATA/GUI/popups").entryList(QDir::Files).size(), 9);
    // The switch button with the box clear deletes them.
    {
        // Blocks the box's own handler, so clearing it deletes nothing and the archives are still
        // there for the button. Button 13 is the switch button of slot 3, as 6 * 2 + 1 = 13.
        const QSignalBlocker blocker(form.Check(3));
        form.Check(3)->setChecked(false);
    }
    form.FBU_Click(13);
    QVERIFY(QDir(f.gr + "DATA/GUI/popups").entryList(QDir::Files).isEmpty());

    // With no item there is nothing to copy, so the box asks for one and clears itself.
    form.CB(3)->setCurrentIndex(-1);
    form.Check(3)->setChecked(true);
    QCOMPARE(f.h.prompter.messageTexts(), QStringList{"Please select item !"});
    QVERIFY(!form.Check(3)->isChecked());
}

void SlotSwitchesTest::popupTakeOutThatCannotCompleteKeepsEveryArchive()
{
    Fixture f;
    Form1& form = f.start();
    f.choose(3, "Broadcast Blue");
    form.Check(3)->setChecked(true);
    const QString popups = f.gr + "data/gui/popups/";
    const QStringList archives = QDir(popups).entryList(QDir::Files);
    QCOMPARE(archives.size(), 7);

    // No set chosen: nothing is deleted, and the box goes on saying so.
    form.CB(3)->setCurrentIndex(-1);
    form.Check(3)->setChecked(false);
    QCOMPARE(f.h.prompter.messageTexts(), QStringList{"Please select item !"});
    // The archives are still in the game, so the box ticks itself again.
    QVERIFY(form.Check(3)->isChecked());
    QCOMPARE(QDir(popups).entryList(QDir::Files), archives);

    // An archive that cannot go, after four that could: those come back.
    f.choose(3, "Broadcast Blue");
    // Holds until the end of the test, so the file cannot be deleted during the attempt below.
    // Where this is not possible the test is skipped here, after the first half has been checked.
    const testsupport::ImmutableFile stuck(popups + "stats.big");
    if (!stuck.active()) QSKIP("this file system or user cannot make a file immutable");
    form.Check(3)->setChecked(false);
    QCOMPARE(f.h.prompter.messageTexts().last(), QStringLiteral("Deleting stats.big failed ! Please try again !"));
    QVERIFY(form.Check(3)->isChecked());
    QCOMPARE(QDir(popups).entryList(QDir::Files), archives);
    // The names alone would also match empty files, so the content of a restored archive is
    // compared with its source.
    QCOMPARE(readFile(popups + "fixture.big"), readFile(f.pf + "/Popups/Broadcast Blue/fixture.big"));
}

void SlotSwitchesTest::importsAndUninstall()
{
    // Kit shadow: the TGA is in the program folder under its import name before the launch.
    {
        // A fixture per block, so that launches and messages of one case do not count in the next.
        Fixture f;
        Form1& form = f.start();
        f.choose(16, "Soft Shadow");
        // Button 91 is the switch button of slot 16: 6 * 15 + 1.
        form.FBU_Click(91);
        QCOMPARE(readFile(f.pf + "/body_nm.tga"), readFile(f.pf + "/KSHA/Soft Shadow.tga"));
        QCOMPARE(f.h.launcher.starts.size(), 1u);
        // The archive is given by its full path, but the texture by its bare name, which works
        // because the tool runs in the program folder.
        QCOMPARE(f.h.launcher.starts[0].arguments, (QStringList{"-p", f.gr + "data/zdata_48.big", "body_nm.tga"}));
        QCOMPARE(f.h.launcher.starts[0].workingFolder, f.pf);
        QCOMPARE(form.statusLabel()->text(), QStringLiteral("--- IMPORTING FILE ---"));
        // T1 waits for the archive tool to finish before the next step can run.
        QVERIFY(f.switches().T1().isActive());
    }
    // Game running: the message, no launch; the sky dome is copied all the same.
    {
        Fixture f;
        Form1& form = f.start();
        f.h.processes.add("golaz09.exe");
        f.h.form->CB(13)->setCurrentIndex(0);
        f.switches().SW(13);
        QCOMPARE(f.h.prompter.messageTexts(), QStringList{"Could not IMPORT or UNINSTALL while Golaz 09 running !"});
        QVERIFY(f.h.launcher.starts.empty());
        QCOMPARE(readFile(f.gr + "x715__10_10.o"), readFile(f.pf + "/Sky/dome.o"));
        Q_UNUSED(form);
    }
}

// Each row breaks one thing an import needs. An empty removed or failingProgram means that this
// part is left intact.
void SlotSwitchesTest::refusedImports_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("removed");  // under the game root
    QTest::addColumn<QString>("failingProgram");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("lighting with a text file missing")
        << 14 << "Evening Light" << "Tesselkit/LIG/Evening Light/pitch_light_4.txt" << ""
        << QStringList{"File not found ! Game crashed ! Please uncheck this option !"};
    // A missing face texture is refused without a message, so the expected list is empty, unlike
    // the lighting row above.
    QTest::newRow("face without its TGA") << 15 << "Sharp Faces" << "Tesselkit/Face/Sharp Faces.tga" << ""
                                          << QStringList{};
    QTest::newRow("no import archive") << 17 << "Dense Grass" << "data/zdata_48.big" << ""
                                       << QStringList{"Missing zdata_48.big ! Please re-install Golaz 09 !"};
    QTest::newRow("archive tool cannot start") << 17 << "Dense Grass" << "" << "gfxpak.exe"
                                               << QStringList{"Could not start gfxpak.exe ! Please re-install !"};
}

void SlotSwitchesTest::refusedImports()
{
    QFETCH(int, slot);
    QFETCH(QString, item);
    QFETCH(QString, removed);
    QFETCH(QString, failingProgram);
    QFETCH(QStringList, messages);
    Fixture f;
    Form1& form = f.start();
    f.choose(slot, item);
    // Removed after the choice, so the list still holds the item and the import itself must notice
    // the loss.
    if (!removed.isEmpty()) QVERIFY(QFile::remove(f.gr + removed));
    if (!failingProgram.isEmpty()) f.h.launcher.failingPrograms = {failingProgram};
    // The switch button of a slot is 6 * (slot - 1) + 1: 79 for slot 14, 85 for 15 and 97 for 17.
    form.FBU_Click(6 * (slot - 1) + 1);
    QCOMPARE(f.h.prompter.messageTexts(), messages);
    // A failed start is recorded too, so the last row counts one launch; the others must stop
    // before launching.
    QCOMPARE(f.h.launcher.starts.size(), failingProgram.isEmpty() ? 0u : 1u);
    QVERIFY(!f.switches().T1().isActive());
    // The text from before the click: a refused import must not announce itself as running.
    QCOMPARE(form.statusLabel()->text(), QStringLiteral("--- STATUS ---"));
}

void SlotSwitchesTest::uninstallAnswers()
{
    Fixture f;
    Form1& form = f.start();
    f.h.prompter.scriptAnswer(platform::Answer::Yes);
    f.setBox(15, true);
    QCOMPARE(f.h.prompter.messageTexts(), QStringList{"Do you want to uninstall this option ?"});
    QCOMPARE(f.h.prompter.calls()[0].icon, platform::MessageIcon::Question);
    QCOMPARE(f.h.launcher.starts.size(), 1u);
    // A removal names the archive without a path and runs in the data folder, while an import
    // passes the full path and runs in the program folder.
    QCOMPARE(f.h.launcher.starts[0].arguments, (QStringList{"-d", "zdata_48.big", "eff.tga"}));
    QCOMPARE(f.h.launcher.starts[0].workingFolder, f.gr + "data");
    QCOMPARE(form.statusLabel()->text(), QStringLiteral("-- Uninstalling --"));
    QVERIFY(f.switches().T1().isActive());

    f.h.prompter.scriptAnswer(platform::Answer::No);
    f.setBox(17, true);
    QVERIFY(!form.Check(17)->isChecked());
    // Two questions but still one launch: the second question was asked, and No ended it there.
    QCOMPARE(f.h.prompter.messageTexts().size(), 2);
    QCOMPARE(f.h.launcher.starts.size(), 1u);

    // A removal that cannot start removes nothing: the box clears again.
    f.h.launcher.failingPrograms = {"gfxpak.exe"};
    f.h.prompter.scriptAnswer(platform::Answer::Yes);
    f.setBox(16, true);
    QCOMPARE(f.h.prompter.messageTexts().last(), QStringLiteral("Could not start gfxpak.exe ! Please re-install !"));
    QVERIFY(!form.Check(16)->isChecked());
}

void SlotSwitchesTest::archiveChangeWaitsRunOneFix()
{
    Fixture f;
    Form1& form = f.start();
    f.choose(16, "Soft Shadow");
    form.FBU_Click(91);
    // gfxpak.exe is still in the process list, so these rounds must change nothing.
    for (int i = 0; i < 3; ++i) f.switches().T1().tick();
    QCOMPARE(f.programs(), QStringList{"gfxpak.exe"});
    // A second archive change while T1 waits shares the wait.
    f.h.prompter.scriptAnswer(platform::Answer::Yes);
    f.setBox(14, true);
    QCOMPARE(f.programs(), (QStringList{"gfxpak.exe", "gfxpak.exe"}));
    // Both archive changes run under one program name, and the wait ends when that name is gone
    // from the process list. The next round starts a single fix for the two.
    f.h.processes.end("gfxpak.exe");
    f.switches().T1().tick();
    QCOMPARE(f.programs(), (QStringList{"gfxpak.exe", "gfxpak.exe", "fs1.exe"}));
    const auto& fix = f.h.launcher.starts.back();
    QCOMPARE(fix.program, f.pf + "/fs1.exe");
    QCOMPARE(fix.arguments, (QStringList{"-fix", f.gr + "data/"}));
    QCOMPARE(fix.workingFolder, f.pf);
    // The window is disabled while the fix runs over the archives, so no further switch can be
    // made from it.
    QVERIFY(!form.isEnabled());
    // More rounds of both timers while the fix is running must not start it a second time.
    f.switches().T1().tick();
    f.switches().T2().tick();
    QCOMPARE(f.programs().count("fs1.exe"), 1);
    f.h.processes.end("fs1.exe");
    f.switches().T2().tick();
    QCOMPARE(form.statusLabel()->text(), QStringLiteral("--- READY ---"));
    QVERIFY(form.isEnabled());

    // The fix tool cannot start: reported, window enabled, ready, no second wait.
    f.h.launcher.failingPrograms = {"fs1.exe"};
    // A marker text, so that READY below has to be written anew and is not left over from the
    // first round.
    form.setStatus("x");
    form.FBU_Click(91);
    f.h.processes.end("gfxpak.exe");
    f.switches().T1().tick();
    QCOMPARE(f.h.prompter.messageTexts().last(), QStringLiteral("Could not start fs1.exe ! Please re-install !"));
    QVERIFY(form.isEnabled());
    QCOMPARE(form.statusLabel()->text(), QStringLiteral("--- READY ---"));
    QVERIFY(!f.switches().T2().isActive());
}

void SlotSwitchesTest::gameCheck()
{
    Fixture f;
    Form1& form = f.start();
    f.h.processes.add("golaz09.exe");
    QVERIFY(f.switches().CKEXE());
    // Called twice because the message must come on each call, not just the first one.
    QVERIFY(f.switches().CKEXE());
    QCOMPARE(f.h.prompter.messageTexts().size(), 2);
    f.h.processes.end("golaz09.exe");
    QVERIFY(!f.switches().CKEXE());
    // The flag has to fall with the game's end, or later imports would still be held up.
    QVERIFY(!f.switches().GameBusyFlag);
    QCOMPARE(f.h.prompter.messageTexts().size(), 2);

    // Box 13 only runs the game check.
    f.h.processes.add("golaz09.exe");
    // Ticked without arming, and still the check runs.
    form.Check(13)->setChecked(true);
    QCOMPARE(f.h.prompter.messageTexts().size(), 3);
    QVERIFY(f.h.launcher.starts.empty());
    // An Uninstall box with the game running: only the check, no question; nothing is
    // removed, so the box clears again.
    f.setBox(15, true);
    QCOMPARE(f.h.prompter.messageTexts().last(), QStringLiteral("Could not IMPORT or UNINSTALL while Golaz 09 running !"));
    QCOMPARE(f.h.prompter.messageTexts().size(), 4);
    QVERIFY(!form.Check(15)->isChecked());
}

void SlotSwitchesTest::switchButtonsFollowTheBoxes()
{
    Fixture f;
    Form1& form = f.start();
    QVERIFY(form.imageButton(73)->isHidden());  // slot 13's buttons start hidden
    // Stays in force to the end of the test, so box 15 changes without running its own handler and
    // CK2 alone brings the buttons up to date.
    const QSignalBlocker blocker(form.Check(15));
    form.Check(15)->setChecked(true);
    f.switches().CK2();
    // Buttons 85 and 73 are the switch buttons of slots 15 and 13. With the Uninstall box of 15
    // ticked, its import button goes and that of 13 appears.
    QVERIFY(form.imageButton(85)->isHidden());
    QVERIFY(!f.switches().switchEnabled(15));
    QVERIFY(!form.imageButton(73)->isHidden());
    QVERIFY(f.switches().switchEnabled(13));
    f.choose(15, "Sharp Faces");
    // Calls the switch directly, past the hidden button. The disabled state must stop it as well.
    f.switches().SW(15);
    QVERIFY(f.h.launcher.starts.empty());
    form.Check(15)->setChecked(false);
    f.switches().CK2();
    QVERIFY(!form.imageButton(85)->isHidden());
}

void SlotSwitchesTest::startUpRestores()
{
    // A set pop-ups box copies the archives again at start.
    {
        Fixture f;
        // The key "c3" holds the chosen index in list 3 and "3" the state of its box. Both must be
        // stored before start(), which reads them.
        f.h.settings.set("c3", "0");
        f.h.settings.set("3", "1");
        f.start();
        QCOMPARE(QDir(f.gr + "data/gui/popups").entryList(QDir::Files).size(), 7);
    }
    {
        Fixture f;
        // The box was set but no item was chosen, so there is no set to copy from.
        f.h.settings.set("c3", "-1");
        f.h.settings.set("3", "1");
        Form1& form = f.start();
        QCOMPARE(f.h.prompter.messageTexts(), QStringList{"Please select item !"});
        // The game keeps the archives it has, and the box says so.
        QVERIFY(form.Check(3)->isChecked());
    }
    // Set Uninstall boxes with the game running: one game message each, no launch.
    {
        Fixture f;
        f.h.settings.set("14", "1");
        f.h.settings.set("15", "1");
        f.h.processes.add("golaz09.exe");
        Form1& form = f.start();
        QCOMPARE(f.h.prompter.messageTexts(), QStringList(2, "Could not IMPORT or UNINSTALL while Golaz 09 running !"));
        QVERIFY(f.h.launcher.starts.empty());
        // The boxes stay ticked here, whereas in gameCheck a box ticked while the game runs clears
        // again: this state comes from an earlier run and no one has just asked for a removal.
        QVERIFY(form.Check(14)->isChecked() && form.Check(15)->isChecked());
    }
    // A set Enable box switches nothing and patches nothing.
    {
        Fixture f;
        f.h.settings.set("c1", "0");
        f.h.settings.set("1", "1");
        const QByteArray scene = readFile(f.gr + "data/bescene.cs");
        Form1& form = f.start();
        QVERIFY(form.Check(1)->isChecked());
        QCOMPARE(readFile(f.gr + "data/bescene.cs"), scene);
        QVERIFY(f.h.launcher.starts.empty());
        QVERIFY(!QFileInfo::exists(f.gr + "x203__10_10.fsh"));
    }
}

void SlotSwitchesTest::spliceKeepsItsOwnOutput()
{
    Fixture f;
    Form1& form = f.start();
    f.choose(5, "Fine Grass");
    f.setBox(5, true);
    // A second switch while the first still waits for its converter. Neither may disturb the
    // other's output.
    f.choose(1, "Red Crowd");
    f.setBox(1, true);
    QVERIFY(f.h.processes.contains("dxt.exe"));
    // The output file is there but dxt.exe still counts as running, so it may be half written. The
    // next round must leave it alone until the process has ended.
    Fixture::writeFile(f.pf + "/tde.dds", QByteArray(2000, 'd'));
    form.spliceWaiter().wait().tick();
    QVERIFY(!QFileInfo::exists(f.gr + "x229__10_10_10_10.fsh"));
    f.h.processes.end("dxt.exe");
    form.spliceWaiter().wait().tick();
    const QByteArray tpl = readFile(f.pf + "/tde.fsh");
    // The converted data goes in after the first 64 bytes of the template, without 128 + 340 of
    // its 2000 bytes, so 1532 are inserted and the rest of the template follows.
    QCOMPARE(readFile(f.gr + "x229__10_10_10_10.fsh"), tpl.left(64) + QByteArray(2000 - 128 - 340, 'd') + tpl.mid(64));
    QCOMPARE(readFile(f.gr + "x203__10_10.fsh"), readFile(f.pf + "/Crowds/Red Crowd.fsh"));
}

void SlotSwitchesTest::shutdownStopsEveryWait()
{
    Fixture f;
    Form1& form = f.start();
    // Starts one wait of each kind, T1 for the import and the splice waiter for the net, so that
    // shutdown has both to stop.
    f.choose(16, "Soft Shadow");
    form.FBU_Click(91);
    f.choose(8, "Red Net");
    f.setBox(8, true);
    QVERIFY(f.switches().T1().isActive());
    QVERIFY(form.spliceWaiter().wait().isActive());
    form.shutdown(0);
    QVERIFY(!f.switches().T1().isActive());
    QVERIFY(!form.spliceWaiter().wait().isActive());
    // With the process list empty, a timer that was still alive would take its tool as finished
    // and go on. The short wait gives it the chance to fire.
    f.h.processes.entries.clear();
    QTest::qWait(50);
    // No fs1.exe after the two tools, and below no net texture in the root: neither wait went on
    // to its next step.
    QCOMPARE(f.programs(), (QStringList{"gfxpak.exe", "dxt.exe"}));
    QVERIFY(!QFileInfo::exists(f.gr + "x19__10.fsh"));
}

QTEST_MAIN(SlotSwitchesTest)
#include "slot_switches_test.moc"
