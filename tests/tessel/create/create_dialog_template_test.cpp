// The dialog template: the kind table, the dispatch of the image buttons, the links,
// the name box's key filter, "sig" at load and close, reopening, hovers and the drag.
#include "create_fixture.h"

#include "tessel/create/kind_spec.h"
#include "tessel/helpers/image_button.h"
#include "tessel/helpers/link_label.h"
#include "tessel/helpers/slot_table.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>
#include <map>
#include <set>

using namespace createtest;
using namespace tessel;

namespace {

// The comparisons are exact, so the blanks count too. The message shows the double quote as two
// apostrophes, while the key filter test presses a real double quote.
const QString refusedText = QStringLiteral("A file name can not contain: \\ / : * ? '' < > | ~");

// Typed from the dialogs' descriptions: the actions of indexes 10..34 of each dialog.
using Effects = std::map<int, QStringList>;

// Builds the entry that effectsOf records for an open-file prompt. The "open:" prefix has to stay
// the same in both places, or no chooser row of the sweep matches.
QString opens(const char* filter)
{
    return QStringLiteral("open:") + QString::fromLatin1(filter);
}
// effectsOf keeps only the file name of a started program, so no folder stands here; the ending
// differs by platform.
const QString editor = QStringLiteral("start:") + QStringLiteral(
#ifdef _WIN32
                                                     "ostra.exe"
#else
                                                     "ostra"
#endif
                                                 );
const QString jpg = opens("JPG (*.jpg)|*.jpg");

// One dialog of the sweep: its slot, the object name and window title it must show, the folder of
// its sets relative to the program folder, and what its own buttons do.
struct SweepRow {
    const char* dialog;
    int slot;
    const char* caption;
    const char* kindFolder;
    bool texture;  // the ball with "FROM TEXTURE" ticked
    // Holds just the indexes whose click has an effect. An index found neither here nor in the
    // sweep's common table is expected to do nothing, so a button that wrongly reacts is caught as
    // well.
    Effects extra;
};

// Gives 16 rows for 15 slots. The ball comes twice because its tick changes which buttons work:
// unticked, 15 and 16 act and 17 does nothing; ticked, 17 opens a PNG chooser and 15 and 16 do
// nothing.
std::vector<SweepRow> sweepRows()
{
    const QString pngLower = opens("PNG (*.png)|*.png");
    const QString tgaFilter = opens("TGA (*.tga)|*.tga");
    const char* lightNames[12] = {"new_pitch_grass_lighting_1.txt", "new_pitch_grass_lighting_2.txt",
                                  "new_pitch_grass_lighting_4.txt", "new_pitch_grass_lighting_5.txt",
                                  "pitch_light_1.txt",              "pitch_light_2.txt",
                                  "pitch_light_4.txt",              "pitch_light_5.txt",
                                  "pitch_shadow_1.txt",             "pitch_shadow_2.txt",
                                  "pitch_shadow_4.txt",             "pitch_shadow_5.txt"};
    // The twelve texts take two buttons each, a chooser at 9 + 2k and an opener at 10 + 2k: k = 1
    // gives 11 and 12, k = 12 gives 33 and 34, the last index of the sweep.
    Effects lightning{{10, {jpg}}};
    for (int k = 1; k <= 12; ++k) {
        lightning[9 + 2 * k] = {QStringLiteral("open:%1 (*.txt)|*.txt").arg(QString::fromLatin1(lightNames[k - 1]))};
        // The opener opens the text that the chooser just before put into the cell.
        lightning[10 + 2 * k] = {QStringLiteral("file:chosen.bin")};
    }
    return {
        {"C_CR", 1, "TESSEL -- CREATE CROWDS --", "Crowds", false,
         {{10, {jpg}}, {11, {opens("t203__xx.fsh (*.fsh)|*.fsh")}}, {12, {editor}}}},
        {"C_SB", 2, "TESSEL -- CREATE SCOREBOARD --", "Scoreboard", false,
         {{10, {jpg}}, {11, {opens("to23_s.fsh (*.fsh)|*.fsh")}}, {12, {editor}}}},
        {"C_PO", 3, "TESSEL -- CREATE TV POPUPS --", "Popups", false,
         {{10, {jpg}},
          {11, {opens("fixture.big (*.big)|*.big")}}, {12, {editor}},
          {13, {editor}}, {14, {opens("formatio.big (*.big)|*.big")}},
          {15, {opens("gscorers.big (*.big)|*.big")}}, {16, {editor}},
          {17, {opens("popbg.big (*.big)|*.big")}}, {18, {editor}},
          {19, {opens("stats.big (*.big)|*.big")}}, {20, {editor}},
          {21, {opens("form2.big (*.big)|*.big")}}, {22, {editor}},
          {23, {opens("substitu.big (*.big)|*.big")}}, {24, {editor}}}},
        {"C_AD", 4, "TESSEL -- CREATE ADBOARD --", "ADB", false,
         {{10, {opens("PNG(*.PNG)|*.PNG")}}, {17, {opens("PNG(*.PNG)|*.PNG")}}, {18, {opens("PNG(*.PNG)|*.PNG")}}}},
        {"C_TDE", 5, "TESSEL -- CREATE TURF DETAIL --", "T DE", false, {{11, {pngLower}}}},
        {"C_TS", 6, "TESSEL -- CREATE TURF MOWNING --", "T MOW", false, {{11, {pngLower}}}},
        {"C_NE", 8, "TESSEL -- CREATE NET --", "Nets", false, {{11, {pngLower}}}},
        {"C_BA", 9, "TESSEL -- CREATE BALL --", "Ball", false,
         {{10, {jpg}}, {11, {opens("m222__x.o (*.o)|*.o")}}, {14, {opens("m316__x.o (*.o)|*.o")}},
          {15, {opens("t99__x.fsh (*.fsh)|*.fsh")}}, {16, {editor}}}},
        {"C_BA", 9, "TESSEL -- CREATE BALL --", "Ball", true,
         {{10, {jpg}}, {11, {opens("m222__x.o (*.o)|*.o")}}, {14, {opens("m316__x.o (*.o)|*.o")}},
          {17, {opens("PNG file (*.png)|*.png")}}}},
        {"C_TU", 10, "TESSEL -- CREATE TUNEL --", "TUN", false, {{11, {pngLower}}}},
        {"C_LMF", 11, "TESSEL -- CREATE LINESMEN FLAG --", "LMF", false, {{11, {pngLower}}}},
        {"C_US", 12, "TESSEL -- CREATE UNTUCKED SHIRT --", "Uns", false,
         {{10, {jpg}}, {11, {opens("m200__x.o (*.o)|*.o")}}}},
        {"C_LI", 14, "TESSEL -- CREATE LIGHTNING PATCH --", "LIG", false, lightning},
        {"C_FA", 15, "TESSEL -- CREATE FACE SHARPENESS --", "Face", false, {{10, {jpg}}, {11, {tgaFilter}}}},
        {"C_KS", 16, "TESSEL -- CREATE KIT SHADOW --", "KSHA", false, {{10, {jpg}}, {11, {tgaFilter}}}},
        {"C_3T", 17, "TESSEL -- CREATE 3D GRASS --", "3DT", false, {{11, {tgaFilter}}}},
    };
}

// What one click did, as seen through the fakes and the dialog's lists and name box.
QStringList effectsOf(RecordingServices& services, CreateDialog* dialog, int index, const QString& programFolder)
{
    // The counts and the name are taken before the click, because the dialog's own changes can
    // only be told by comparing. A refresh that finds the same number of entries would leave no
    // trace, which is why the sweep adds a late set and a late avatar first.
    const int sets = dialog->F_L()->count();
    const int avatars = dialog->SG_L()->count();
    const QString name = dialog->F_T1()->text();
    dialog->FBU_Click(index);
    QStringList effects;
    // The effects are gathered in a fixed order, not in the order they happened: prompts, folders,
    // files, started programs, then the lists and the name. Expected lists must follow it, as in
    // {jpg, "avatars"} for button 4. Prompts made while the dialog opened would show up here too.
    for (const platform::FakePrompter::Call& call : services.prompts.calls()) {
        if (call.kind == platform::FakePrompter::Kind::OpenFile) effects << QStringLiteral("open:") + call.fileRequest.filter;
        else effects << QStringLiteral("msg:") + call.text;
    }
    // Folders are made relative to the program folder, so the expected text is "folder:sig"
    // whatever the temporary folder is called.
    for (const QString& folder : services.opener.folders) effects << QStringLiteral("folder:") + QDir(programFolder).relativeFilePath(folder);
    for (const QString& file : services.opener.files) effects << QStringLiteral("file:") + QFileInfo(file).fileName();
    for (const auto& start : services.tools.starts) effects << QStringLiteral("start:") + QFileInfo(start.program).fileName();
    if (dialog->F_L()->count() != sets) effects << QStringLiteral("sets");
    if (dialog->SG_L()->count() != avatars) effects << QStringLiteral("avatars");
    if (dialog->F_T1()->text() != name) effects << QStringLiteral("name");
    return effects;
}

}  // namespace

// Tests of the create dialogs through their public accessors, with input either sent as Qt events
// or given by calling the click handlers. The tests that open dialogs build their own Fixture, so
// files, settings and source cells do not pass from one test to the next.
class CreateDialogTemplateTest : public QObject {
    Q_OBJECT
private slots:
    void kindTableHasOneRowPerDialogSlot();
    void dispatchSweepOverEveryKind();
    void keyFilterRefusesTheTenCharacters();
    void keyFilterRefusesALeadingDot();
    void storedAvatarChoiceAtLoadAndClose();
    void avatarChoiceCarriesAcrossDialogs();
    void linksAndKindFolderButton();
    void reopeningListsNewSetsAndKeepsSourceCells();
    void hoverStaysUntilTheBackgroundAndBackgroundPressDrags();
    void windowLayout();
};

void CreateDialogTemplateTest::kindTableHasOneRowPerDialogSlot()
{
    std::set<int> seen;
    for (const KindSpec& kind : kindSpecs()) {
        // insert() returns false in its second member for a slot already seen, so a doubled row
        // fails here and the count below is one of distinct slots.
        QVERIFY(seen.insert(kind.slot).second);
        QCOMPARE(QString::fromLatin1(kind.dialogName), QString::fromLatin1(slotInfo(kind.slot).createDialog));
    }
    QCOMPARE(int(seen.size()), 15);
    // The sweep's rows use slots 1 to 17 without 7 and 13, which makes the 15 counted above. Those
    // two have no create dialog, and the lookup by slot must answer null for them.
    QVERIFY(!seen.count(7) && !seen.count(13));
    QVERIFY(!kindSpecOfSlot(7) && !kindSpecOfSlot(13));
}

void CreateDialogTemplateTest::dispatchSweepOverEveryKind()
{
    // Effects that the dialogs share. Index 3 is filled in per row, since its folder depends on
    // the kind, and index 0 is left out because its click leaves no recorded effect. Button 7 only
    // asks: the unscripted question gets No, so the avatar stays and "avatars" is not expected.
    const Effects common = {
        {1, {"msg:Please select item !"}},
        {2, {"sets"}},
        {4, {jpg, "avatars"}},
        {5, {"folder:sig"}},
        {6, {"avatars"}},
        {7, {"msg:Do you want to delete this avatar ?"}},
        {8, {"name"}},
        {9, {"msg:" + refusedText}},
    };
    for (const SweepRow& row : sweepRows()) {
        Fixture f;
        // With no stored choice the first avatar is chosen at load, so button 7 has an avatar to
        // ask about.
        f.write("sig/first.jpg", jpeg(Qt::red));
        const QString chosen = f.source("chosen.bin", "chosen");
        const KindSpec& kind = *kindSpecOfSlot(row.slot);
        const QString label = QStringLiteral("%1%2").arg(row.dialog, row.texture ? " ticked" : "");
        // The indexes must run upwards within one fixture. Button 12 of C_LI opens the file that
        // button 11 chose in an earlier dialog, already closed by then; the source cells outlive
        // the dialog because the fixture keeps its factory.
        for (int index = 0; index <= 34; ++index) {
            // Fresh services give each click empty records and empty settings. The old ones are
            // destroyed here, which needs the closeAll at the end of the previous round: the
            // dialog was created with a reference to them.
            f.services = std::make_unique<RecordingServices>(f.programFolder());
            f.services->scriptFile(chosen);
            CreateDialog* dialog = f.open(row.slot);
            QCOMPARE(dialog->objectName(), QString::fromLatin1(row.dialog));
            QCOMPARE(dialog->windowTitle(), QString::fromLatin1(row.caption));
            if (row.texture) dialog->Check1()->setChecked(true);
            // A set and an avatar that came after the lists were made, and a name that SAVE refuses.
            const QString late = QStringLiteral("late%1").arg(index);
            // A flat kind keeps each set as one file, another kind as a folder. mid(1) cuts the
            // star from the list pattern, so "*.png" gives the ending ".png". The index in the
            // name keeps each late set new, as those of earlier rounds are still on disk.
            if (kind.isFlat()) f.write(QStringLiteral("%1/%2%3").arg(row.kindFolder, late, kind.listPattern().mid(1)), "x");
            else QDir().mkpath(f.inProgram(QStringLiteral("%1/%2").arg(row.kindFolder, late)));
            f.write(QStringLiteral("sig/%1.jpg").arg(late), jpeg(Qt::blue));
            // setText goes past the key filter, so the name can hold a slash and button 9 has
            // something to refuse.
            dialog->F_T1()->setText(QStringLiteral("a/b"));

            // The common table wins over the row's own, and an index in neither gives an empty
            // list. Index 3 is then replaced by the folder of this kind.
            QStringList expected = common.count(index) ? common.at(index) : row.extra.count(index) ? row.extra.at(index) : QStringList();
            if (index == 3) expected = {QStringLiteral("folder:") + QString::fromLatin1(row.kindFolder)};
            const QStringList effects = effectsOf(*f.services, dialog, index, f.programFolder());
            // The message names the dialog, the tick and the index, which a bare comparison inside
            // this double loop would not tell.
            if (effects != expected)
                QFAIL(qPrintable(QStringLiteral("%1 index %2: %3 instead of %4")
                                     .arg(label).arg(index).arg(effects.join(u','), expected.join(u','))));
            f.closeAll();
        }
    }
}

void CreateDialogTemplateTest::keyFilterRefusesTheTenCharacters()
{
    Fixture f;
    CreateDialog* dialog = f.open(1);
    QLineEdit* name = dialog->F_T1();
    name->setText("ab");
    // The cursor stands behind the text, so these refusals depend on the character alone; the rule
    // for the start of the name has its own test.
    name->setCursorPosition(2);
    // With the escapes resolved this is ten characters, each giving one message and leaving "ab"
    // as it was. The range of a QByteArray leaves out the closing null, so no eleventh key is
    // sent.
    for (const char c : QByteArray("\\/:*?\"<>|~")) {
        QTest::keyClick(name, c);
        QCOMPARE(name->text(), QStringLiteral("ab"));
    }
    QCOMPARE(f.services->prompts.messageTexts(), QStringList(10, refusedText));
    QCOMPARE(f.services->prompts.calls().back().icon, platform::MessageIcon::Error);
    // Ordinary keys still pass after the refusals: "ab" becomes "abc", Backspace gives "ab" again,
    // and "d" makes "abd".
    QTest::keyClick(name, 'c');
    QTest::keyClick(name, Qt::Key_Backspace);
    QTest::keyClick(name, 'd');
    QCOMPARE(name->text(), QStringLiteral("abd"));
    // A refused key typed over a selection still removes the selected text, so the name ends empty
    // while the eleventh message is shown.
    name->selectAll();
    QTest::keyClick(name, '*');
    QCOMPARE(name->text(), QString());
    QCOMPARE(f.services->prompts.messageTexts().size(), 11);
    // Pasting is not filtered; SAVE checks the name.
    QGuiApplication::clipboard()->setText("a/b");
    name->paste();
    QCOMPARE(name->text(), QStringLiteral("a/b"));
}

void CreateDialogTemplateTest::keyFilterRefusesALeadingDot()
{
    Fixture f;
    CreateDialog* dialog = f.open(1);
    QLineEdit* name = dialog->F_T1();
    QTest::keyClick(name, '.');
    QCOMPARE(name->text(), QString());
    name->setText("ab");
    // A dot typed at position 0 would become the first character even though the name is not
    // empty, so it is refused like the one in the empty box.
    name->setCursorPosition(0);
    QTest::keyClick(name, '.');
    QCOMPARE(name->text(), QStringLiteral("ab"));
    QCOMPARE(f.services->prompts.messageTexts(), QStringList(2, refusedText));
    // Inside or after the name a dot is an ordinary character.
    name->setCursorPosition(1);
    // From "ab" with the cursor at 1 this gives "a.b"; the dot at the end then gives "a.b.". The
    // message count stays at the two from before.
    QTest::keyClick(name, '.');
    name->end(false);
    QTest::keyClick(name, '.');
    QCOMPARE(name->text(), QStringLiteral("a.b."));
    QCOMPARE(f.services->prompts.messageTexts().size(), 2);
}

void CreateDialogTemplateTest::storedAvatarChoiceAtLoadAndClose()
{
    struct Row {
        const char* stored;  // nullptr: no key
        int chosen;
    };
    // Three avatars make 0 to 2 the valid choices. No key at all means the first one; "abc" and
    // "99" choose none, without a message; the blank in " 1" is skipped, so it counts as 1.
    const Row rows[] = {{nullptr, 0}, {"-1", -1}, {"abc", -1}, {"99", -1}, {"2", 2}, {" 1", 1}};
    for (const Row& row : rows) {
        Fixture f;
        for (const char* name : {"a", "b", "c"}) f.write(QStringLiteral("sig/%1.jpg").arg(name), jpeg(Qt::green));
        if (row.stored) f.services->store.set("sig", row.stored);
        // Forgets the write that set up the row, so that the count after closing covers the
        // dialog's own writes.
        f.services->store.clearWrites();
        CreateDialog* dialog = f.open(5);
        QCOMPARE(dialog->SG_L()->currentIndex(), row.chosen);
        QVERIFY(f.services->prompts.calls().empty());
        if (row.chosen >= 0) {
            // The avatars are listed by name, so index 2 stands for 'a' + 2, the file "c.jpg".
            QCOMPARE(dialog->F_T4(), f.inProgram(QStringLiteral("sig/%1.jpg").arg(QChar(u'a' + row.chosen))));
            QVERIFY(showsPicture(dialog->SG_P()) && showsPicture(dialog->P2()));
        } else {
            QCOMPARE(dialog->F_T4(), QString());
        }
        dialog->close();
        // Closing writes the choice once, as the index in use and not as the text found: "abc"
        // turns into "-1" and " 1" into "1". It also shows the main window once and asks for no
        // slot refresh timer.
        QCOMPARE(f.services->store.writes().size(), size_t(1));
        QCOMPARE(f.services->store.get("sig", ""), QString::number(row.chosen));
        QCOMPARE(f.services->shows, 1);
        QVERIFY(f.services->timers.empty());
    }
}

void CreateDialogTemplateTest::avatarChoiceCarriesAcrossDialogs()
{
    Fixture f;
    for (const char* name : {"a", "b", "c"}) f.write(QStringLiteral("sig/%1.jpg").arg(name), jpeg(Qt::green));
    CreateDialog* first = f.open(1);
    first->SG_L()->setCurrentIndex(2);
    // Qt emits no activated signal for setCurrentIndex, so the test calls the handler itself.
    first->chooseAvatar();
    first->close();
    // The first dialog stored index 2 under "sig" as it closed. The second, of another kind, reads
    // the same key, so the choice belongs to all the dialogs and not to one slot.
    CreateDialog* second = f.open(17);
    QCOMPARE(second->SG_L()->currentIndex(), 2);
    QCOMPARE(second->F_T4(), f.inProgram("sig/c.jpg"));
}

void CreateDialogTemplateTest::linksAndKindFolderButton()
{
    Fixture f;
    CreateDialog* dialog = f.open(2);
    // The six links leave two folders, one file with its working folder, and two web addresses;
    // the "Scoreboard" folder in the list comes from button 3 below.
    for (int link = 0; link <= 5; ++link) dialog->FLB_Click(link);
    dialog->FBU_Click(3);
    const QString gameRoot = f.root.path() + u'/';
    const platform::FakeShellOpener& opener = f.services->opener;
    QCOMPARE(opener.folders, (QStringList{gameRoot, gameRoot + "data", f.inProgram("Scoreboard")}));
    QCOMPARE(opener.files, QStringList{gameRoot + "ORVN/tut/TKZR.pdf"});
    QCOMPARE(opener.fileWorkingFolders, QStringList{gameRoot + "ORVN/tut"});
    QCOMPARE(opener.urls, (QStringList{"https://example.org/", "https://example.net/"}));
    QCOMPARE(dialog->link(4)->text(), QStringLiteral("Web site"));

    // The settings replace the built-in addresses and the caption. The javascript address must not
    // reach the opener, so of the two clicks below only that of link 4 arrives.
    f.services->store.set("Link3Url", "javascript:alert(1)");
    f.services->store.set("Link4Url", "https://golaz.example/");
    f.services->store.set("Link4Caption", "GOLAZ");
    CreateDialog* second = f.open(2);
    // The clicks on the first dialog left two addresses in the same opener, so they are cleared
    // before the second dialog's clicks.
    f.services->opener.urls.clear();
    second->FLB_Click(3);
    second->FLB_Click(4);
    QCOMPARE(f.services->opener.urls, QStringList{"https://golaz.example/"});
    QCOMPARE(second->link(4)->text(), QStringLiteral("GOLAZ"));
}

void CreateDialogTemplateTest::reopeningListsNewSetsAndKeepsSourceCells()
{
    Fixture f;
    CreateDialog* dialog = f.open(4);
    const QString board = f.source("board.png", png(Qt::red));
    f.services->scriptFile(board);
    dialog->FBU_Click(17);
    dialog->F_T1()->setText("typed");
    // Button 17 of the adboard fills the source cell at position 2.
    QCOMPARE(dialog->sourceFiles()[2], board);
    dialog->close();
    QDir().mkpath(f.inProgram("ADB/By Hand"));

    // The same factory makes the second dialog. The list is read anew and finds the folder made by
    // hand, the source cell still holds the chosen picture, and the typed name is gone.
    CreateDialog* again = f.open(4);
    QCOMPARE(again->F_L()->count(), 1);
    QCOMPARE(again->F_L()->item(0)->text(), QStringLiteral("By Hand"));
    QCOMPARE(again->sourceFiles()[2], board);
    QCOMPARE(again->F_T1()->text(), QString());
}

void CreateDialogTemplateTest::hoverStaysUntilTheBackgroundAndBackgroundPressDrags()
{
    Fixture f;
    CreateDialog* dialog = f.open(1);
    ImageButton* save = dialog->imageButton(9);
    sendPointer(dialog, QEvent::MouseMove, save->geometry().center());
    QVERIFY(save->showsHover());
    // Over the set list the hover stays; over the bare background it goes.
    sendPointer(dialog, QEvent::MouseMove, dialog->F_L()->geometry().center());
    QVERIFY(save->showsHover());
    // The point (610, 320) lies near the right edge of the 625 wide window, where no child is, so
    // the event goes to the dialog itself.
    sendPointer(dialog, QEvent::MouseMove, {610, 360 - 40});
    QVERIFY(!save->showsHover());

    // Only a left press on the bare background starts a drag: a press on the set list or with the
    // right button must leave the count at 0.
    sendPointer(dialog, QEvent::MouseButtonPress, dialog->F_L()->geometry().center(), Qt::LeftButton);
    QCOMPARE(f.services->drags, 0);
    sendPointer(dialog, QEvent::MouseButtonPress, {610, 320}, Qt::RightButton);
    QCOMPARE(f.services->drags, 0);
    sendPointer(dialog, QEvent::MouseButtonPress, {610, 320}, Qt::LeftButton);
    QCOMPARE(f.services->drags, 1);
}

void CreateDialogTemplateTest::windowLayout()
{
    Fixture f;
    for (const KindSpec& kind : kindSpecs()) {
        CreateDialog* dialog = f.open(kind.slot);
        // Slot 14 is the taller one; its buttons run up to index 34.
        QCOMPARE(dialog->size(), QSize(625, kind.slot == 14 ? 434 : 375));
        QVERIFY(dialog->windowFlags().testFlag(Qt::Tool));
        QVERIFY(!dialog->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        // Every button lies inside the window, and no two overlap.
        for (int i = 0; i <= 34; ++i) {
            const ImageButton* a = dialog->imageButton(i);
            // A kind without a button at this index gives null. The sweep still clicks such
            // indexes and expects nothing to happen.
            if (!a) continue;
            QVERIFY2(dialog->rect().contains(a->geometry()), qPrintable(QStringLiteral("%1 %2").arg(kind.dialogName).arg(i)));
            for (int j = i + 1; j <= 34; ++j) {
                const ImageButton* b = dialog->imageButton(j);
                // Hidden buttons are left out because they may share a place with visible ones.
                // Starting j at i + 1 looks at each pair once.
                if (b && !a->isHidden() && !b->isHidden())
                    QVERIFY2(!a->geometry().intersects(b->geometry()),
                             qPrintable(QStringLiteral("%1 %2 %3").arg(kind.dialogName).arg(i).arg(j)));
            }
        }
        // The picture with index 1 exists just for the kinds marked as having a surface.
        QCOMPARE(bool(dialog->picture(1)), kind.surface);
        f.closeAll();
    }
}

QTEST_MAIN(CreateDialogTemplateTest)
#include "create_dialog_template_test.moc"
