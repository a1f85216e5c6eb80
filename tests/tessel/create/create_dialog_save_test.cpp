// SAVE and DEL: the set layout of every kind, the checks that stop SAVE, the name
// rule, honest failure reports, and what DEL removes.
#include "create_fixture.h"

#include "tessel/create/kind_spec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace createtest;
using namespace tessel;

namespace {

const QString saved = QStringLiteral("File successful saved !");

// Gives the twelve text files of one slot 14 set, relative to the kind folder. The three name
// groups each use the numbers 1, 2, 4 and 5, with no 3, so a plain count from 1 to 4 can't replace
// the list.
QStringList lightningTexts(const QString& set)
{
    QStringList files;
    for (const char* name : {"new_pitch_grass_lighting_1.txt", "new_pitch_grass_lighting_2.txt",
                             "new_pitch_grass_lighting_4.txt", "new_pitch_grass_lighting_5.txt", "pitch_light_1.txt",
                             "pitch_light_2.txt", "pitch_light_4.txt", "pitch_light_5.txt", "pitch_shadow_1.txt",
                             "pitch_shadow_2.txt", "pitch_shadow_4.txt", "pitch_shadow_5.txt"})
        files << set + u'/' + QString::fromLatin1(name);
    return files;
}

// A set "Old" of each kind as the fixture lays it out, and the files that SAVE of
// the picked "Old" under the name "New" writes (relative to the kind folder).
struct LayoutRow {
    int slot;
    QString kindFolder;
    QStringList oldFiles;
    // Each name must match its source once "New" is replaced by "Old", because the save test finds
    // the expected bytes that way.
    QStringList newFiles;
    // What DEL of "Old" leaves of it.
    QStringList leftAfterDelete;
};

// Flat kinds keep a set as files side by side, such as Old.fsh and Old~a.jpg; folder kinds keep it
// in a folder, such as Old/2.o. The same rows drive the save, save-in-place and delete tests, so a
// changed row affects all three.
std::vector<LayoutRow> layoutRows()
{
    // SAVE carries over these seven files for slot 3. The row below adds trophy.big and lineup.big
    // to "Old" but not to "New", so SAVE must leave them out while DEL must still remove them.
    const QStringList popups = {"fixture.big", "formatio.big", "gscorers.big", "popbg.big", "stats.big", "form2.big", "substitu.big"};
    QStringList oldPopups, newPopups;
    for (const QString& name : popups) {
        oldPopups << "Old/" + name;
        newPopups << "New/" + name;
    }
    return {
        {1, "Crowds", {"Old.fsh", "Old~p.jpg", "Old~a.jpg"}, {"New.fsh", "New~p.jpg", "New~a.jpg"}, {}},
        {2, "Scoreboard", {"Old.fsh", "Old~p.jpg", "Old~a.jpg"}, {"New.fsh", "New~p.jpg", "New~a.jpg"}, {}},
        {3, "Popups", oldPopups + QStringList{"Old/trophy.big", "Old/lineup.big", "Old/p.jpg", "Old/a.jpg"},
         newPopups + QStringList{"New/p.jpg", "New/a.jpg"}, {}},
        {4, "ADB", {"Old/1.png", "Old/2.png", "Old/3.png", "Old/p.jpg", "Old/a.jpg"},
         {"New/1.png", "New/2.png", "New/3.png", "New/p.jpg", "New/a.jpg"}, {}},
        {5, "T DE", {"Old.png", "Old~p.jpg", "Old~a.jpg"}, {"New.png", "New~p.jpg", "New~a.jpg"}, {}},
        {6, "T MOW", {"Old.png", "Old~p.jpg", "Old~a.jpg"}, {"New.png", "New~p.jpg", "New~a.jpg"}, {}},
        // The net, tunnel and flag dialogs neither write nor delete a preview.
        {8, "Nets", {"Old.png", "Old~p.jpg", "Old~a.jpg"}, {"New.png", "New~a.jpg"}, {"Old~p.jpg"}},
        {9, "Ball", {"Old/2.o", "Old/3.o", "Old/9.fsh", "Old/p.jpg", "Old/a.jpg"},
         {"New/2.o", "New/3.o", "New/9.fsh", "New/p.jpg", "New/a.jpg"}, {}},
        {10, "TUN", {"Old.png", "Old~p.jpg", "Old~a.jpg"}, {"New.png", "New~a.jpg"}, {"Old~p.jpg"}},
        {11, "LMF", {"Old.png", "Old~a.jpg"}, {"New.png", "New~a.jpg"}, {}},
        {12, "Uns", {"Old.o", "Old~p.jpg", "Old~a.jpg"}, {"New.o", "New~p.jpg", "New~a.jpg"}, {}},
        {14, "LIG", lightningTexts("Old") + QStringList{"Old/p.jpg", "Old/a.jpg"},
         lightningTexts("New") + QStringList{"New/p.jpg", "New/a.jpg"}, {}},
        {15, "Face", {"Old.tga", "Old~p.jpg", "Old~a.jpg"}, {"New.tga", "New~p.jpg", "New~a.jpg"}, {}},
        {16, "KSHA", {"Old.tga", "Old~p.jpg", "Old~a.jpg"}, {"New.tga", "New~p.jpg", "New~a.jpg"}, {}},
        {17, "3DT", {"Old.tga", "Old~p.jpg", "Old~a.jpg"}, {"New.tga", "New~p.jpg", "New~a.jpg"}, {}},
    };
}

// The bytes depend on the path, so a copy under the wrong name shows up as a mismatch, and a test
// can work out the expected bytes again instead of storing them. Pictures take their red value
// from the low eight bits of the path's hash, so two of them may share a shade.
QByteArray contentsFor(const QString& path)
{
    if (path.endsWith(".jpg")) return jpeg(QColor(qHash(path) & 0xff, 0, 0));
    return "bytes of " + path.toLatin1();
}

// Content is keyed by the path below the kind folder, without that folder, so checks have to call
// contentsFor with the same short path.
void layOut(Fixture& f, const LayoutRow& row, const QStringList& files)
{
    for (const QString& file : files) f.write(row.kindFolder + u'/' + file, contentsFor(file));
}

QString label(int slot)
{
    return QString::fromLatin1(kindSpecOfSlot(slot)->dialogName);
}

}  // namespace

// The tests drive a CreateDialog inside a Fixture that records prompts and timers. Button 9 is
// SAVE, button 1 is DEL, and the others used here choose source files. Scripted answers and files
// must be queued before the click that uses them.
class CreateDialogSaveTest : public QObject {
    Q_OBJECT
private slots:
    void saveWritesEachKindsLayout();
    void savingAPickedSetUnderItsOwnNameChangesNothing();
    void checksThatStopSaveWriteNothing();
    void namesReachingOutsideTheKindFolderOrHiddenAreRefused();
    void failedCopiesAreReportedAndMissingOptionalSourcesAreNot();
    void partialSetsNoAvatarAndOverwrites();
    void sourceCellsAfterSave();
    void flatKindFolderComesBackAfterItsLastSetWasDeleted();
    void deleteRemovesEachKindsFiles();
    void deleteRefusalsAndForeignFiles();
};

// Saves the picked "Old" as "New" and compares the whole kind folder, so both a lost file and an
// extra one fail. Each kind gets a new Fixture so that nothing carries over from the row before.
void CreateDialogSaveTest::saveWritesEachKindsLayout()
{
    for (const LayoutRow& row : layoutRows()) {
        Fixture f;
        layOut(f, row, row.oldFiles);
        CreateDialog* dialog = f.open(row.slot);
        Fixture::pick(dialog, "Old");
        // Picking fills the name box with the set's own name, so the new name has to go in after
        // the pick; the source paths stay those of "Old".
        dialog->F_T1()->setText("New");
        dialog->FBU_Click(9);

        const platform::FakePrompter& prompts = f.services->prompts;
        // The full list is compared, so no question may come before the success message. Slot 11
        // has no preview file at all and must still save without being asked.
        QVERIFY2(prompts.messageTexts() == QStringList{saved}, qPrintable(label(row.slot) + prompts.messageTexts().join(u'|')));
        QCOMPARE(prompts.calls().back().icon, platform::MessageIcon::Information);
        QStringList expected = row.oldFiles + row.newFiles;
        for (const QString& file : row.newFiles) {
            const QString old = QString(file).replace("New", "Old");
            QVERIFY2(readFile(f.inProgram(row.kindFolder + u'/' + file)) == contentsFor(old), qPrintable(file));
        }
        QStringList written;
        for (const QString& entry : treeOf(f.inProgram(row.kindFolder))) {
            // Entries ending in a slash are folders and are skipped. For files, section drops what
            // follows the last blank and keeps the rest as the path.
            if (!entry.endsWith(u'/')) written << entry.section(u' ', 0, -2);
        }
        // Only the expectation is sorted, so treeOf has to list names in the order of
        // QStringList::sort. The old files are included because SAVE must leave the picked set in
        // place.
        expected.sort();
        QVERIFY2(written == expected, qPrintable(label(row.slot) + ": " + written.join(u',')));
        QCOMPARE(f.services->timers, (std::vector<std::pair<int, bool>>{{row.slot, false}}));
        // CLEAR and REF close the save.
        QCOMPARE(dialog->F_T1()->text(), QString());
        QCOMPARE(dialog->F_L()->count(), 2);
    }
}

// Source and target are the same files here, so a SAVE that emptied its target before copying
// would destroy the set. "OLD" must count as the same set even where the file system tells case
// apart, or a second set would appear.
void CreateDialogSaveTest::savingAPickedSetUnderItsOwnNameChangesNothing()
{
    for (const LayoutRow& row : layoutRows()) {
        for (const char* name : {"Old", "OLD"}) {
            Fixture f;
            layOut(f, row, row.oldFiles);
            const QStringList before = treeOf(f.programFolder());
            CreateDialog* dialog = f.open(row.slot);
            Fixture::pick(dialog, "Old");
            dialog->F_T1()->setText(name);
            dialog->FBU_Click(9);
            QVERIFY2(f.services->prompts.messageTexts() == QStringList{saved}, qPrintable(label(row.slot)));
            QVERIFY2(treeOf(f.programFolder()) == before, qPrintable(label(row.slot) + ' ' + name));
        }
    }
}

// Each row must end in exactly one new prompt and an untouched tree. Rows that lack several things
// fix the order of the checks: slot 14 with neither name nor files complains about the name, and
// slot 9 without its third file asks for that before the preview question.
void CreateDialogSaveTest::checksThatStopSaveWriteNothing()
{
    struct Row {
        int slot;
        const char* name;
        // Sources chosen before SAVE: image button and file (missing files keep their path).
        std::vector<std::pair<int, QString>> chosen;
        bool ticked;
        const char* message;
    };
    // Marks a source whose path is chosen but whose file is not created, to show that a filled box
    // alone does not pass the check.
    const QString missing = QStringLiteral("missing");
    // Slot 4 gets cells 1 and 3 but not 2, which is enough to stop it. Slot 3 gets a later pop-up
    // but not the one from button 11, which SAVE insists on. Slot 14 reaches the preview question
    // with no text chosen, so none of its twelve is mandatory.
    const std::vector<Row> rows = {
        {1, "", {{11, "c.fsh"}}, false, "Please enter name !"},
        {14, "", {}, false, "Please enter name !"},
        {1, "n", {}, false, "Please browse to the file !"},
        {2, "n", {{11, missing}}, false, "Please browse to the file !"},
        {5, "n", {}, false, "Please browse to the file !"},
        {8, "n", {{11, missing}}, false, "Please browse to the file !"},
        {10, "n", {}, false, "Please browse to the file !"},
        {11, "n", {}, false, "Please browse to the file !"},
        {12, "n", {}, false, "Please browse to the file !"},
        {15, "n", {}, false, "Please browse to the file !"},
        {16, "n", {}, false, "Please browse to the file !"},
        {17, "n", {}, false, "Please browse to the file !"},
        {6, "n", {}, false, "Please browse to the file !"},
        {3, "n", {{14, "f.big"}}, false, "Please browse to the file !"},
        {4, "n", {{10, "1.png"}, {18, "3.png"}}, false, "Missing files !"},
        {9, "n", {{11, "m.o"}, {14, "s.o"}}, false, "Please browse to the file !"},
        // Ticked: the t99 file is still required, and then the texture.
        {9, "n", {{11, "m.o"}, {14, "s.o"}, {17, "t.png"}}, true, "Please browse to the file !"},
        {9, "n", {{11, "m.o"}, {14, "s.o"}, {15, "t.fsh"}}, true, "Please browse to the file !"},
        // No to the preview question.
        {1, "n", {{11, "c.fsh"}}, false, "No preview picture ! Do you want to continue ?"},
        {3, "n", {{11, "f.big"}}, false, "No preview picture ! Do you want to continue ?"},
        {14, "n", {}, false, "No preview picture ! Do you want to continue ?"},
        {9, "n", {{11, "m.o"}, {14, "s.o"}, {15, "t.fsh"}}, false, "No preview picture ! Do you want to continue ?"},
    };
    for (const Row& row : rows) {
        Fixture f;
        CreateDialog* dialog = f.open(row.slot);
        for (const auto& [index, file] : row.chosen) {
            if (index == 17) dialog->Check1()->setChecked(true);
            f.services->scriptFile(file == missing ? f.root.path() + "/src/missing" : f.source(file, "x"));
            dialog->FBU_Click(index);
        }
        dialog->Check1() ? dialog->Check1()->setChecked(row.ticked) : void();
        dialog->F_T1()->setText(row.name);
        // Choosers are recorded as calls too, so the count is taken after them and SAVE must add
        // exactly one.
        const int callsBefore = int(f.services->prompts.calls().size());
        const QStringList before = treeOf(f.root.path());
        // No answer is scripted, so the rows that end in a question count on the fake prompter
        // giving something other than Yes by itself.
        dialog->FBU_Click(9);
        const auto& calls = f.services->prompts.calls();
        const QString what = QStringLiteral("%1 %2").arg(label(row.slot), row.message);
        QVERIFY2(int(calls.size()) == callsBefore + 1, qPrintable(what));
        QCOMPARE(calls.back().text, QString::fromLatin1(row.message));
        QCOMPARE(calls.back().buttons, QString(row.message).endsWith(u'?') ? platform::MessageButtons::YesNo
                                                                          : platform::MessageButtons::Ok);
        QVERIFY2(treeOf(f.root.path()) == before, qPrintable(what));
        QVERIFY(f.services->timers.empty());
    }
}

// File, preview and name are all supplied, so the name rule is what has to stop SAVE. "." and ".."
// hold none of the characters listed in the message but must be refused with the same text.
void CreateDialogSaveTest::namesReachingOutsideTheKindFolderOrHiddenAreRefused()
{
    // A leading dot hides the set: no list would show it again.
    for (const char* name : {"a/b", "..", ".", "x\\y", "a:b", ".hidden"}) {
        Fixture f;
        CreateDialog* dialog = f.open(3);
        f.services->scriptFile(f.source("f.big", "x"));
        dialog->FBU_Click(11);
        f.services->scriptFile(f.source("p.jpg", jpeg(Qt::red)));
        dialog->FBU_Click(10);
        dialog->F_T1()->setText(name);  // as pasted
        const QStringList before = treeOf(f.root.path());
        dialog->FBU_Click(9);
        QCOMPARE(f.services->prompts.messageTexts(),
                 QStringList{QStringLiteral("A file name can not contain: \\ / : * ? '' < > | ~")});
        QVERIFY2(treeOf(f.root.path()) == before, name);
    }
}

// Keeps two cases apart: a file that can't be written is an error naming its target, while an
// optional source that no longer exists is passed over in silence.
void CreateDialogSaveTest::failedCopiesAreReportedAndMissingOptionalSourcesAreNot()
{
    Fixture f;
    f.write("sig/me.jpg", jpeg(Qt::red));
    QDir().mkpath(f.inProgram("Crowds/New~a.jpg"));  // a folder where the avatar goes
    CreateDialog* dialog = f.open(1);
    QCOMPARE(dialog->F_T4(), f.inProgram("sig/me.jpg"));
    f.services->scriptFile(f.source("c.fsh", "crowd"));
    dialog->FBU_Click(11);
    f.services->scriptFile(f.source("p.jpg", jpeg(Qt::blue)));
    dialog->FBU_Click(10);
    dialog->F_T1()->setText("New");
    dialog->FBU_Click(9);
    QCOMPARE(f.services->prompts.messageTexts(),
             QStringList{"Saving failed ! Please try again !\n" + QDir::toNativeSeparators(f.inProgram("Crowds/New~a.jpg"))});
    QCOMPARE(f.services->prompts.calls().back().icon, platform::MessageIcon::Error);
    // The failed avatar does not undo the rest: the crowd file stays written.
    QCOMPARE(readFile(f.inProgram("Crowds/New.fsh")), QByteArray("crowd"));

    // The pop-ups with only fixture.big, a stale avatar path and Yes to the preview question.
    Fixture g;
    CreateDialog* popups = g.open(3);
    g.services->scriptFile(g.source("f.big", "fixture"));
    popups->FBU_Click(11);
    // The picture is written after the dialog opened, so SG_RE has to run before index 0 can
    // select it. chooseAvatar takes over the path, and removing the file then leaves the dialog
    // with a path that leads nowhere.
    g.write("sig/gone.jpg", jpeg(Qt::red));
    popups->SG_RE();
    popups->SG_L()->setCurrentIndex(0);
    popups->chooseAvatar();
    QFile::remove(g.inProgram("sig/gone.jpg"));
    popups->F_T1()->setText("Lean");
    g.services->prompts.scriptAnswer(platform::Answer::Yes);
    popups->FBU_Click(9);
    QCOMPARE(g.services->prompts.messageTexts().last(), saved);
    // The two entries are the folder Lean and fixture.big, so neither the six unchosen pop-ups nor
    // the avatar may leave an empty file behind.
    QCOMPARE(treeOf(g.inProgram("Popups")).size(), 2);
    QCOMPARE(readFile(g.inProgram("Popups/Lean/fixture.big")), QByteArray("fixture"));
    QCOMPARE(popups->F_L()->count(), 1);
}

// Saves over an existing "New" with a new model, no preview and the avatar switched off by SG_C.
// What is supplied replaces the old file; what isn't stays as it was, so the old preview survives.
void CreateDialogSaveTest::partialSetsNoAvatarAndOverwrites()
{
    Fixture f;
    f.write("sig/me.jpg", jpeg(Qt::red));
    f.write("Uns/New~p.jpg", "old preview");
    f.write("Uns/New.o", "old model");
    CreateDialog* dialog = f.open(12);
    f.services->scriptFile(f.source("u.o", "new model"));
    dialog->FBU_Click(11);
    dialog->SG_C()->setChecked(true);
    dialog->F_T1()->setText("New");
    f.services->prompts.scriptAnswer(platform::Answer::Yes);
    dialog->FBU_Click(9);
    QCOMPARE(f.services->prompts.messageTexts().last(), saved);
    QCOMPARE(readFile(f.inProgram("Uns/New.o")), QByteArray("new model"));
    QCOMPARE(readFile(f.inProgram("Uns/New~p.jpg")), QByteArray("old preview"));
    QVERIFY(!QFile::exists(f.inProgram("Uns/New~a.jpg")));
}

// Slot 14 keeps its source paths through SAVE, so "Second" can be saved without another pick. Slot
// 4 empties its cells 1 to 3, so the next set there needs its files chosen again.
void CreateDialogSaveTest::sourceCellsAfterSave()
{
    Fixture f;
    f.write("LIG/Evening/pitch_light_1.txt", "light one");
    f.write("LIG/Evening/pitch_shadow_5.txt", "shadow five");
    CreateDialog* lightning = f.open(14);
    Fixture::pick(lightning, "Evening");
    for (const char* name : {"First", "Second"}) {
        lightning->F_T1()->setText(name);
        f.services->prompts.scriptAnswer(platform::Answer::Yes);
        lightning->FBU_Click(9);
        QCOMPARE(readFile(f.inProgram(QStringLiteral("LIG/%1/pitch_light_1.txt").arg(name))), QByteArray("light one"));
        QCOMPARE(readFile(f.inProgram(QStringLiteral("LIG/%1/pitch_shadow_5.txt").arg(name))), QByteArray("shadow five"));
    }

    CreateDialog* adboard = f.open(4);
    for (int index : {10, 17, 18}) {
        f.services->scriptFile(f.source(QStringLiteral("%1.png").arg(index), png(Qt::red)));
        adboard->FBU_Click(index);
    }
    adboard->F_T1()->setText("Boards");
    // No answer is scripted here, as slot 4 saves without a preview picture and without asking.
    adboard->FBU_Click(9);
    QCOMPARE(f.services->prompts.messageTexts().last(), saved);
    for (int cell = 1; cell <= 3; ++cell) QCOMPARE(adboard->sourceFiles()[cell], QString());
}

// DEL of the last set takes the emptied kind folder with it. SAVE therefore can't assume that the
// folder exists and must create it, even for a flat kind that has no set folder to make.
void CreateDialogSaveTest::flatKindFolderComesBackAfterItsLastSetWasDeleted()
{
    Fixture f;
    f.write("TUN/Only.png", png(Qt::gray));
    CreateDialog* dialog = f.open(10);
    Fixture::pick(dialog, "Only");
    f.services->prompts.scriptAnswer(platform::Answer::Yes);
    dialog->FBU_Click(1);
    QVERIFY(!QFileInfo::exists(f.inProgram("TUN")));
    f.services->scriptFile(f.source("t.png", png(Qt::gray)));
    dialog->FBU_Click(11);
    dialog->F_T1()->setText("Again");
    dialog->FBU_Click(9);
    QCOMPARE(f.services->prompts.messageTexts().last(), saved);
    QVERIFY(QFile::exists(f.inProgram("TUN/Again.png")));
}

void CreateDialogSaveTest::deleteRemovesEachKindsFiles()
{
    for (const LayoutRow& row : layoutRows()) {
        Fixture f;
        layOut(f, row, row.oldFiles);
        // For flat kinds mid(1) drops the first character of the list pattern, so "*.fsh" would
        // give Keep.fsh; folder kinds get a folder Keep with one file. This neighbour must come
        // through DEL unchanged.
        f.write(row.kindFolder + (kindSpecOfSlot(row.slot)->isFlat() ? "/Keep" + kindSpecOfSlot(row.slot)->listPattern().mid(1)
                                                                     : QStringLiteral("/Keep/x")),
                "keep");
        const QStringList keep = treeOf(f.inProgram(row.kindFolder)).filter(QRegularExpression("^Keep"));
        CreateDialog* dialog = f.open(row.slot);
        Fixture::pick(dialog, "Old");
        dialog->F_T1()->setText("Keep");  // DEL goes by the list, not the name box
        f.services->prompts.scriptAnswer(platform::Answer::Yes);
        dialog->FBU_Click(1);
        QCOMPARE(f.services->prompts.messageTexts(), QStringList{"Do you want to delete this file ?"});
        QStringList left;
        for (const QString& entry : treeOf(f.inProgram(row.kindFolder))) {
            // Folders are not filtered out here as they are in the save test, so an empty "Old"
            // folder left behind also fails the comparison.
            if (!entry.startsWith("Keep")) left << entry.section(u' ', 0, -2);
        }
        QVERIFY2(left == row.leftAfterDelete, qPrintable(label(row.slot) + ": " + left.join(u',')));
        QCOMPARE(treeOf(f.inProgram(row.kindFolder)).filter(QRegularExpression("^Keep")), keep);
        QCOMPARE(f.services->timers, (std::vector<std::pair<int, bool>>{{row.slot, true}}));
        QCOMPARE(dialog->F_L()->findItems("Old", Qt::MatchExactly).size(), 0);
        QCOMPARE(dialog->F_T1()->text(), QString());
    }
}

void CreateDialogSaveTest::deleteRefusalsAndForeignFiles()
{
    Fixture f;
    f.write("ADB/Old/1.png", png(Qt::red));
    f.write("ADB/Old/notes.txt", "mine");
    CreateDialog* dialog = f.open(4);
    dialog->FBU_Click(1);
    QCOMPARE(f.services->prompts.messageTexts(), QStringList{"Please select item !"});
    Fixture::pick(dialog, "Old");
    f.services->prompts.scriptAnswer(platform::Answer::No);
    dialog->FBU_Click(1);
    QVERIFY(QFile::exists(f.inProgram("ADB/Old/1.png")));
    QVERIFY(f.services->timers.empty());
    f.services->prompts.scriptAnswer(platform::Answer::Yes);
    Fixture::pick(dialog, "Old");
    dialog->FBU_Click(1);
    QVERIFY(!QFile::exists(f.inProgram("ADB/Old/1.png")));
    // The foreign file stays, so its folder stays too, and the list still shows "Old" because a
    // folder kind lists folders whatever they hold.
    QVERIFY(QFile::exists(f.inProgram("ADB/Old/notes.txt")));
    QCOMPARE(dialog->F_L()->count(), 1);
}

// The generated moc file is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(CreateDialogSaveTest)
#include "create_dialog_save_test.moc"
