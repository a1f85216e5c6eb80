// The set list, picking a set, CLEAR, the file choosers, VIEW and the text openers.
#include "create_fixture.h"

#include "tessel/create/kind_spec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace createtest;
using namespace tessel;

namespace {

QStringList itemsOf(const QListWidget* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
}

// The order is that of the source cells, with entry i in cell i + 1: pitch_light_1.txt is entry 4
// and so cell 5, the cell that the CLEAR test reads.
const char* const lightNames[12] = {"new_pitch_grass_lighting_1.txt", "new_pitch_grass_lighting_2.txt",
                                    "new_pitch_grass_lighting_4.txt", "new_pitch_grass_lighting_5.txt",
                                    "pitch_light_1.txt",              "pitch_light_2.txt",
                                    "pitch_light_4.txt",              "pitch_light_5.txt",
                                    "pitch_shadow_1.txt",             "pitch_shadow_2.txt",
                                    "pitch_shadow_4.txt",             "pitch_shadow_5.txt"};

// What picking the set "S" fills: text boxes by number, cells by "cN"; paths under the
// program folder. F_T3 is absent for the kinds without a preview.
struct PickRow {
    int slot;
    std::vector<std::pair<QString, QString>> fields;
    QString preview;
    QString avatar;
    // Whether P1() exists. It is kept apart from the preview path because slot 4 has a path but no
    // box.
    bool previewBox;
};

// The first field of each flat kind must be the set file itself, because the pick test renames
// that entry to make its second set.
std::vector<PickRow> pickRows()
{
    std::vector<std::pair<QString, QString>> lightning;
    for (int i = 0; i < 12; ++i) lightning.emplace_back(QStringLiteral("c%1").arg(i + 1), QStringLiteral("LIG/S/") + lightNames[i]);
    return {
        {1, {{"2", "Crowds/S.fsh"}}, "Crowds/S~p.jpg", "Crowds/S~a.jpg", true},
        {2, {{"2", "Scoreboard/S.fsh"}}, "Scoreboard/S~p.jpg", "Scoreboard/S~a.jpg", true},
        {3,
         {{"2", "Popups/S/fixture.big"}, {"5", "Popups/S/formatio.big"}, {"6", "Popups/S/gscorers.big"},
          {"7", "Popups/S/popbg.big"}, {"8", "Popups/S/stats.big"}, {"9", "Popups/S/form2.big"},
          {"10", "Popups/S/substitu.big"}},
         "Popups/S/p.jpg", "Popups/S/a.jpg", true},
        {4, {{"c1", "ADB/S/1.png"}, {"c2", "ADB/S/2.png"}, {"c3", "ADB/S/3.png"}}, "ADB/S/p.jpg", "ADB/S/a.jpg", false},
        {5, {{"2", "T DE/S.png"}}, "T DE/S~p.jpg", "T DE/S~a.jpg", true},
        {6, {{"2", "T MOW/S.png"}}, "T MOW/S~p.jpg", "T MOW/S~a.jpg", true},
        {8, {{"2", "Nets/S.png"}}, "", "Nets/S~a.jpg", false},
        {9, {{"2", "Ball/S/2.o"}, {"5", "Ball/S/3.o"}, {"6", "Ball/S/9.fsh"}}, "Ball/S/p.jpg", "Ball/S/a.jpg", true},
        {10, {{"2", "TUN/S.png"}}, "", "TUN/S~a.jpg", false},
        {11, {{"2", "LMF/S.png"}}, "", "LMF/S~a.jpg", false},
        {12, {{"2", "Uns/S.o"}}, "Uns/S~p.jpg", "Uns/S~a.jpg", true},
        {14, lightning, "LIG/S/p.jpg", "LIG/S/a.jpg", true},
        {15, {{"2", "Face/S.tga"}}, "Face/S~p.jpg", "Face/S~a.jpg", true},
        {16, {{"2", "KSHA/S.tga"}}, "KSHA/S~p.jpg", "KSHA/S~a.jpg", true},
        {17, {{"2", "3DT/S.tga"}}, "3DT/S~p.jpg", "3DT/S~a.jpg", true},
    };
}

// "c12" reads source cell 12 and "10" reads text box 10. An empty name would turn into box 0, so
// callers must skip rows without a target.
QString fieldOf(CreateDialog* dialog, const QString& field)
{
    if (field.startsWith(u'c')) return dialog->sourceFiles().at(field.mid(1).toInt());
    return dialog->textBox(field.toInt())->text();
}

// Picture extensions get real images because the dialog draws them, and plain text there would
// leave the boxes blank. The extension test is case sensitive.
QByteArray fileFor(const QString& path)
{
    if (path.endsWith(".jpg")) return jpeg(Qt::red);
    if (path.endsWith(".png")) return png(Qt::blue);
    if (path.endsWith(".tga")) return tga(Qt::green);
    return "contents of " + path.toLatin1();
}

// Looks at the centre alone, so test pictures need a colour there that differs from the blank one.
bool isBlank(PictureBox* box)
{
    return centreOf(box) == blankColour();
}

}  // namespace

// The tests open dialogs by slot in a Fixture and read back boxes, cells and pictures. Sets go to
// disk before the dialog that lists them opens, since opening fills the list. Button 8 is CLEAR,
// and a chooser button takes the next scripted file.
class CreateDialogSetsTest : public QObject {
    Q_OBJECT
private slots:
    void refListsSetsOfFlatAndFolderKinds();
    void pickFillsEveryKindsFields();
    void drawnBoxesShowTheSetsPicturesOrNothing();
    void clearEmptiesWhatEachKindSays();
    void choosersFillTheirTargetsAndDraw();
    void cancelledChooserChangesNothing();
    void failedPictureLeavesItsBoxBlank();
    void viewStartsTheEditorOnTheBox();
    void lightningTextOpeners();
};

// For flat kinds a set is a file with the kind's extension in any case, and its name loses just
// the last extension, so my.set.fsh gives "my.set". Pictures and dot files stay out. Folder kinds
// list folders, even an empty one, and leave out loose files and hidden folders.
void CreateDialogSetsTest::refListsSetsOfFlatAndFolderKinds()
{
    Fixture f;
    for (const char* name : {"Blue.FSH", "Blue~p.jpg", "Blue~a.jpg", "red.fsh", "my.set.fsh", ".hidden.fsh"})
        f.write(QStringLiteral("Crowds/") + name, "x");
    f.write("Uns/x.o", "x");
    QDir().mkpath(f.inProgram("Popups/Empty"));
    QDir().mkpath(f.inProgram("Popups/.hidden"));
    f.write("Popups/Full/fixture.big", "x");
    f.write("Popups/plain.big", "x");
    QCOMPARE(itemsOf(f.open(1)->F_L()), (QStringList{"Blue", "my.set", "red"}));
    QCOMPARE(itemsOf(f.open(12)->F_L()), QStringList{"x"});
    QCOMPARE(itemsOf(f.open(3)->F_L()), (QStringList{"Empty", "Full"}));
    // Slot 16 has no folder on disk here; that must give an empty list and no prompt, not an
    // error.
    CreateDialog* missing = f.open(16);
    QCOMPARE(missing->F_L()->count(), 0);
    QCOMPARE(missing->F_T1()->text(), QString());
    QVERIFY(f.services->prompts.calls().empty());
    // The kind folder in other case is found; a listed set finds its pictures in other case.
    f.write("scoreboard/Night.fsh", "x");
    // Picking "Night" has to find this file although both name and extension differ in case, and
    // F_T3 must hold the spelling on disk.
    f.write("scoreboard/NIGHT~P.JPG", jpeg(Qt::red));
    CreateDialog* board = f.open(2);
    QCOMPARE(itemsOf(board->F_L()), QStringList{"Night"});
    Fixture::pick(board, "Night");
    QCOMPARE(board->F_T3(), f.inProgram("scoreboard/NIGHT~P.JPG"));
    QVERIFY(showsPicture(board->P1()));
}

// Picks a complete set and then one without pictures. The second pick must replace the paths and
// blank the boxes, or pictures of "S" would stay on screen beside the name "M".
void CreateDialogSetsTest::pickFillsEveryKindsFields()
{
    for (const PickRow& row : pickRows()) {
        Fixture f;
        const KindSpec& kind = *kindSpecOfSlot(row.slot);
        for (const auto& [field, path] : row.fields) f.write(path, fileFor(path));
        if (!row.preview.isEmpty()) f.write(row.preview, jpeg(Qt::red));
        f.write(row.avatar, jpeg(Qt::red));
        // "M": a set without its pictures.
        if (kind.isFlat()) f.write(QString(row.fields.front().second).replace("/S.", "/M."), "x");
        else QDir().mkpath(f.inProgram(QFileInfo(row.avatar).path().replace("/S", "/M")));

        CreateDialog* dialog = f.open(row.slot);
        const QString label = QString::fromLatin1(kind.dialogName);
        Fixture::pick(dialog, "S");
        QCOMPARE(dialog->F_T1()->text(), QStringLiteral("S"));
        for (const auto& [field, path] : row.fields)
            QVERIFY2(fieldOf(dialog, field) == f.inProgram(path), qPrintable(label + ' ' + field));
        QCOMPARE(dialog->F_T3(), row.preview.isEmpty() ? QString() : f.inProgram(row.preview));
        QCOMPARE(dialog->F_T4(), f.inProgram(row.avatar));
        QCOMPARE(bool(dialog->P1()), row.previewBox);
        if (dialog->P1()) QVERIFY2(showsPicture(dialog->P1()), qPrintable(label));
        QVERIFY2(showsPicture(dialog->P2()), qPrintable(label));
        QCOMPARE(dialog->SG_L()->currentIndex(), -1);

        Fixture::pick(dialog, "M");
        // The path is filled in although the file is missing. Replacing "/S" works on the relative
        // path, where Scoreboard has no slash before it, so Scoreboard/S~p.jpg becomes
        // Scoreboard/M~p.jpg.
        QCOMPARE(dialog->F_T3(), row.preview.isEmpty() ? QString() : f.inProgram(QString(row.preview).replace("/S", "/M")));
        QCOMPARE(dialog->F_T4(), f.inProgram(QString(row.avatar).replace("/S", "/M")));
        if (dialog->P1()) QVERIFY2(!showsPicture(dialog->P1()), qPrintable(label));
        QVERIFY2(!showsPicture(dialog->P2()), qPrintable(label));
    }
}

// PNG and TGA keep colours exactly, so the centre can be compared with the colour written. In slot
// 4 the blank checks follow a pick of "Full", so a box that was merely not redrawn would still be
// blue and fail.
void CreateDialogSetsTest::drawnBoxesShowTheSetsPicturesOrNothing()
{
    Fixture f;
    f.write("T DE/Grass.png", png(QColor(0, 200, 0)));
    f.write("Face/Sharp.tga", tga(QColor(200, 0, 0)));
    for (int board = 1; board <= 3; ++board) f.write(QStringLiteral("ADB/Full/%1.png").arg(board), png(QColor(0, 0, 200)));
    QDir().mkpath(f.inProgram("ADB/Empty"));
    // A PNG starts with an 8-byte signature and a 25-byte header chunk, so 56 bytes keep the first
    // 33 intact and then break off before the closing chunk: the file is recognisable but
    // incomplete.
    f.write("ADB/Short/1.png", png(Qt::white).left(56));

    CreateDialog* turf = f.open(5);
    Fixture::pick(turf, "Grass");
    QCOMPARE(centreOf(turf->picture(1)), QColor(0, 200, 0));
    CreateDialog* face = f.open(15);
    Fixture::pick(face, "Sharp");
    QCOMPARE(centreOf(face->picture(1)), QColor(200, 0, 0));

    CreateDialog* adboard = f.open(4);
    Fixture::pick(adboard, "Full");
    for (int box = 1; box <= 3; ++box) QCOMPARE(centreOf(adboard->picture(box)), QColor(0, 0, 200));
    // An empty set never shows the last set's boards.
    Fixture::pick(adboard, "Empty");
    for (int box = 1; box <= 3; ++box) QVERIFY(isBlank(adboard->picture(box)));
    Fixture::pick(adboard, "Full");
    Fixture::pick(adboard, "Short");
    QVERIFY(isBlank(adboard->picture(1)));
    // A picture that can't be drawn still counts as the chosen source.
    QCOMPARE(adboard->sourceFiles()[1], f.inProgram("ADB/Short/1.png"));
}

// CLEAR differs by kind, so each block fixes one variant: slot 1 keeps the avatar path while slots
// 3 and 14 drop it, and slot 14 keeps its source cells. Making the kinds uniform would break one
// block or another.
void CreateDialogSetsTest::clearEmptiesWhatEachKindSays()
{
    Fixture f;
    f.write("T DE/Grass.png", png(Qt::green));
    f.write("T DE/Grass~p.jpg", jpeg(Qt::red));
    f.write("Crowds/Blue.fsh", "x");
    f.write("Crowds/Blue~a.jpg", jpeg(Qt::red));
    f.write("Popups/Night/a.jpg", jpeg(Qt::red));
    f.write("LIG/Evening/pitch_light_1.txt", "x");
    f.write("LIG/Evening/a.jpg", jpeg(Qt::red));
    f.write("Ball/Match/2.o", "x");

    CreateDialog* turf = f.open(5);
    Fixture::pick(turf, "Grass");
    turf->FBU_Click(8);
    QCOMPARE(turf->F_T1()->text(), QString());
    QCOMPARE(turf->textBox(2)->text(), QString());
    QCOMPARE(turf->F_T3(), QString());
    // The drawn box goes blank while P1() still shows a picture and the set stays selected.
    QVERIFY(isBlank(turf->picture(1)));
    QVERIFY(showsPicture(turf->P1()));
    QCOMPARE(turf->F_L()->selectedItems().size(), 1);

    CreateDialog* crowds = f.open(1);
    Fixture::pick(crowds, "Blue");
    crowds->FBU_Click(8);
    QCOMPARE(crowds->textBox(2)->text(), QString());
    QVERIFY(!showsPicture(crowds->P1()));
    QCOMPARE(crowds->F_T4(), f.inProgram("Crowds/Blue~a.jpg"));
    QVERIFY(showsPicture(crowds->P2()));
    // Clicking the selected set again picks it again.
    QListWidget* list = crowds->F_L();
    const QPoint item = list->visualItemRect(list->item(0)).center();
    // The item is already selected, so this click changes no selection and the dialog must react
    // to the click itself. Mouse events go to the viewport, whose coordinates visualItemRect uses.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item);
    QCOMPARE(crowds->F_T1()->text(), QStringLiteral("Blue"));

    CreateDialog* popups = f.open(3);
    Fixture::pick(popups, "Night");
    popups->FBU_Click(8);
    for (int box : {2, 5, 6, 7, 8, 9, 10}) QCOMPARE(popups->textBox(box)->text(), QString());
    QCOMPARE(popups->F_T4(), QString());

    CreateDialog* lightning = f.open(14);
    Fixture::pick(lightning, "Evening");
    lightning->FBU_Click(8);
    QCOMPARE(lightning->F_T4(), QString());
    QCOMPARE(lightning->sourceFiles()[5], f.inProgram("LIG/Evening/pitch_light_1.txt"));

    // The texture is chosen before the pick, so its drawing has to last through both the pick and
    // CLEAR, although text box 7 ends up empty. The tick stays as well.
    CreateDialog* ball = f.open(9);
    ball->Check1()->setChecked(true);
    f.services->scriptFile(f.source("ball.png", png(Qt::yellow)));
    ball->FBU_Click(17);
    Fixture::pick(ball, "Match");
    ball->FBU_Click(8);
    QCOMPARE(ball->textBox(2)->text(), QString());
    QCOMPARE(ball->textBox(7)->text(), QString());
    QVERIFY(ball->Check1()->isChecked());
    QCOMPARE(centreOf(ball->picture(1)), QColor(Qt::yellow));
}

// Runs one button per row in a new Fixture, so the value can come from no other chooser. For
// example, button 33 of slot 14 fills cell 12, and button 23 of slot 3 fills text box 10.
void CreateDialogSetsTest::choosersFillTheirTargetsAndDraw()
{
    struct Row {
        int slot;
        int index;
        const char* target;  // text box number, "cN" for a cell, "3" for F_T3
        // Number of the picture box that must show the chosen file, or 0 where no drawn box is
        // checked.
        int drawnIn;
        const char* file;
    };
    const Row rows[] = {
        {1, 10, "3", 0, "p.jpg"},   {1, 11, "2", 0, "c.fsh"},   {2, 11, "2", 0, "s.fsh"},  {3, 14, "5", 0, "f.big"},
        {3, 13, "", 0, ""},         {3, 23, "10", 0, "s.big"},  {4, 10, "c1", 1, "b.png"}, {4, 18, "c3", 3, "b.png"},
        {5, 11, "2", 1, "t.png"},   {8, 11, "2", 1, "n.png"},   {9, 14, "5", 0, "m.o"},    {9, 15, "6", 0, "t.fsh"},
        {12, 11, "2", 0, "u.o"},    {14, 33, "c12", 0, "x.txt"}, {14, 10, "3", 0, "p.jpg"}, {15, 11, "2", 1, "f.tga"},
        {17, 11, "2", 1, "g.tga"},
    };
    for (const Row& row : rows) {
        Fixture f;
        CreateDialog* dialog = f.open(row.slot);
        const QString label = QStringLiteral("%1 %2").arg(kindSpecOfSlot(row.slot)->dialogName).arg(row.index);
        // An empty file name marks a button that opens no chooser. The row has to end here, as a
        // scripted file would go unused and the empty target would read box 0.
        if (!*row.file) {
            // A viewer, not a chooser: no file dialog.
            dialog->FBU_Click(row.index);
            QVERIFY2(f.services->prompts.calls().empty(), qPrintable(label));
            continue;
        }
        const QString path = f.source(row.file, fileFor(row.file));
        f.services->scriptFile(path);
        dialog->FBU_Click(row.index);
        const QString target = QString::fromLatin1(row.target);
        const QString value = target == u"3" ? dialog->F_T3() : fieldOf(dialog, target);
        QVERIFY2(value == path, qPrintable(label));
        if (target == u"3") QVERIFY2(showsPicture(dialog->P1()), qPrintable(label));
        if (row.drawnIn) QVERIFY2(!isBlank(dialog->picture(row.drawnIn)), qPrintable(label));
    }
}

// Buttons 11 and 17 are cancelled with their boxes filled, 10 and 14 with theirs empty, so Cancel
// must neither wipe an old value nor put in a new one. An empty list of files stands for Cancel.
void CreateDialogSetsTest::cancelledChooserChangesNothing()
{
    Fixture f;
    CreateDialog* dialog = f.open(9);
    f.services->scriptFile(f.source("m.o", "x"));
    dialog->FBU_Click(11);
    dialog->Check1()->setChecked(true);
    f.services->scriptFile(f.source("t.png", png(Qt::blue)));
    dialog->FBU_Click(17);
    QCOMPARE(dialog->textBox(2)->text(), f.root.path() + "/src/m.o");
    for (int index : {11, 17, 10, 14}) {
        f.services->prompts.scriptFiles({});
        dialog->FBU_Click(index);
    }
    QCOMPARE(dialog->textBox(2)->text(), f.root.path() + "/src/m.o");
    QCOMPARE(dialog->textBox(7)->text(), f.root.path() + "/src/t.png");
    QCOMPARE(centreOf(dialog->picture(1)), QColor(Qt::blue));
    QCOMPARE(dialog->textBox(5)->text(), QString());
    QCOMPARE(dialog->F_T3(), QString());
    // Without this the test would also pass if the four clicks opened no chooser at all.
    QVERIFY(f.services->prompts.allScriptsUsed());
}

void CreateDialogSetsTest::failedPictureLeavesItsBoxBlank()
{
    Fixture f;
    CreateDialog* dialog = f.open(9);
    dialog->Check1()->setChecked(true);
    f.services->scriptFile(f.source("good.png", png(Qt::blue)));
    dialog->FBU_Click(17);
    QCOMPARE(dialog->textBox(2)->text(), QString());
    QCOMPARE(centreOf(dialog->picture(1)), QColor(Qt::blue));
    // Starts with the eight bytes of the PNG signature followed by 100 bytes of x, so it passes
    // for a PNG by its head but has no valid chunk to decode.
    const QString corrupt = f.source("corrupt.png", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(100, 'x'));
    f.services->scriptFile(corrupt);
    dialog->FBU_Click(17);
    QVERIFY(isBlank(dialog->picture(1)));
    QCOMPARE(dialog->textBox(7)->text(), corrupt);

    // A preview that does not decode blanks P1.
    f.services->scriptFile(f.source("good.jpg", jpeg(Qt::red)));
    dialog->FBU_Click(10);
    QVERIFY(showsPicture(dialog->P1()));
    const QString bad = f.source("bad.jpg", "no picture");
    f.services->scriptFile(bad);
    dialog->FBU_Click(10);
    QVERIFY(!showsPicture(dialog->P1()));
    QCOMPARE(dialog->F_T3(), bad);
}

// VIEW passes the chosen path if the file exists and otherwise starts the editor with no argument
// in the program folder. Buttons 11 and 15 choose, and 12 and 16 view the same boxes; 13 views a
// box that was left empty.
void CreateDialogSetsTest::viewStartsTheEditorOnTheBox()
{
    Fixture f;
    CreateDialog* dialog = f.open(3);
    // Blanks in both folder and file name show that the path goes over as one argument and is not
    // split.
    const QString withBlanks = Fixture::writeAt(f.root.path() + "/my files/fixture set.big", "x");
    f.services->scriptFile(withBlanks);
    dialog->FBU_Click(11);
    dialog->FBU_Click(12);
    dialog->FBU_Click(13);  // formatio: empty box
    f.services->scriptFile(f.root.path() + "/gone.big");
    dialog->FBU_Click(15);
    dialog->FBU_Click(16);  // gscorers: a missing file
    const auto& starts = f.services->tools.starts;
    QCOMPARE(int(starts.size()), 3);
    for (const auto& start : starts) QCOMPARE(QFileInfo(start.program).path(), f.programFolder());
    QCOMPARE(QFileInfo(starts[0].program).fileName(), QString(
#ifdef _WIN32
                                                           "ostra.exe"
#else
                                                           "ostra"
#endif
                                                           ));
    QCOMPARE(starts[0].arguments, QStringList{withBlanks});
    QCOMPARE(starts[0].workingFolder, f.root.path() + "/my files");
    // Start 1 comes from the empty box and start 2 from gone.big, which was chosen but not
    // created; both must look the same.
    for (int i : {1, 2}) {
        QCOMPARE(starts[i].arguments, QStringList());
        QCOMPARE(starts[i].workingFolder, f.programFolder());
    }
}

void CreateDialogSetsTest::lightningTextOpeners()
{
    Fixture f;
    CreateDialog* dialog = f.open(14);
    const QString text = f.source("five.txt", "x");
    f.services->scriptFile(text);
    dialog->FBU_Click(19);  // chooses text 5
    QCOMPARE(dialog->sourceFiles()[5], text);
    dialog->FBU_Click(20);
    dialog->FBU_Click(22);  // text 6: empty
    // Button 22 adds nothing, since text 6 has no path: an empty cell opens no file.
    QCOMPARE(f.services->opener.files, QStringList{text});
    QCOMPARE(f.services->opener.fileWorkingFolders, QStringList{QString()});  // text 1 not chosen

    // Every text opens in the folder of text 1, be it a file or a folder.
    const QString firstFolder = f.root.path() + "/first texts";
    const QString first = Fixture::writeAt(firstFolder + "/one.txt", "1");
    // The first round chooses a file, whose parent folder counts, and the second a folder, which
    // stands for itself, so both expect the same working folder.
    for (const QString& chosen : {first, firstFolder}) {
        f.services->scriptFile(chosen);
        dialog->FBU_Click(11);  // chooses text 1
        dialog->FBU_Click(20);
        QCOMPARE(f.services->opener.fileWorkingFolders.last(), firstFolder);
    }
    QCOMPARE(f.services->opener.files, (QStringList{text, text, text}));
}

QTEST_MAIN(CreateDialogSetsTest)
#include "create_dialog_sets_test.moc"
