// The avatar panel: listing, choosing, adding and deleting avatar pictures.
#include "create_fixture.h"

#include <QComboBox>
#include <QtTest>

using namespace createtest;
using namespace tessel;

namespace {

// Keeps the order of the list, so comparing the result checks the sorting as well as the names.
QStringList itemsOf(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
    return items;
}

// Setting the index from code doesn't count as a user's choice for a combo box, so chooseAvatar()
// is called directly. A text that isn't listed gives index -1, which clears the choice.
void choose(CreateDialog* dialog, const QString& text)
{
    dialog->SG_L()->setCurrentIndex(dialog->SG_L()->findText(text));
    dialog->chooseAvatar();
}

}  // namespace

class CreateDialogAvatarTest : public QObject {
    Q_OBJECT
private slots:
    void listsOrdinaryJpegFilesWithoutRegardToCase();
    void chooseTable();
    void addAvatar();
    void deleteAvatar();
};

// Of the files written, c.png has the wrong extension and .h.jpg is a hidden file; the folder
// d.jpg is no file at all. Only the last extension is cut off, so x.jpg.jpg is listed as x.jpg.
void CreateDialogAvatarTest::listsOrdinaryJpegFilesWithoutRegardToCase()
{
    Fixture f;
    // -1 stands for no avatar, so the dialog opens without a choice.
    f.services->store.set("sig", "-1");
    for (const char* name : {"b.jpg", "A.JPG", "c.png", "x.jpg.jpg", ".h.jpg"}) f.write(QStringLiteral("sig/") + name, jpeg(Qt::red));
    QDir().mkpath(f.inProgram("sig/d.jpg"));
    CreateDialog* dialog = f.open(1);
    QCOMPARE(itemsOf(dialog->SG_L()), (QStringList{"A", "b", "x.jpg"}));
    QCOMPARE(dialog->SG_L()->currentIndex(), -1);
    choose(dialog, "x.jpg");
    QCOMPARE(dialog->F_T4(), f.inProgram("sig/x.jpg.jpg"));

    f.write("sig/a2.jpg", jpeg(Qt::red));
    f.write("sig/B2.jpg", jpeg(Qt::red));
    dialog->SG_RE();
    // Sorted without regard to case, a2 comes before b and B2 after it; by character code both
    // capitals would come first. The rebuild also drops the choice of x.jpg made above.
    QCOMPARE(itemsOf(dialog->SG_L()), (QStringList{"A", "a2", "b", "B2", "x.jpg"}));
    QCOMPARE(dialog->SG_L()->currentIndex(), -1);
}

void CreateDialogAvatarTest::chooseTable()
{
    Fixture f;
    f.services->store.set("sig", "-1");
    f.write("sig/blue.jpg", jpeg(Qt::blue));
    f.write("sig/corrupt.jpg", "not a picture at all");
    // It has to exist when the dialog opens, or it would not be listed and could not be chosen
    // after its removal.
    f.write("sig/gone.jpg", jpeg(Qt::green));
    f.write("sig/red.jpg", jpeg(Qt::red));
    CreateDialog* dialog = f.open(12);

    // An existing file: both boxes show it, F_T4 names it.
    choose(dialog, "red");
    QCOMPARE(dialog->F_T4(), f.inProgram("sig/red.jpg"));
    // JPEG loses detail, so the red is checked against a threshold and not for exactly 255.
    QVERIFY(qRed(pictureColour(dialog->SG_P())) > 200);
    QVERIFY(qRed(pictureColour(dialog->P2())) > 200);
    // P2 fits itself to the picture, with the frame added on both sides: a frame 1 wide makes an 8
    // x 8 picture 10 x 10.
    QCOMPARE(dialog->P2()->size(), QSize(8, 8) + QSize(2, 2) * dialog->P2()->frameWidth());

    // A corrupt file leaves all three as they were.
    choose(dialog, "corrupt");
    QCOMPARE(dialog->F_T4(), f.inProgram("sig/red.jpg"));
    QVERIFY(qRed(pictureColour(dialog->SG_P())) > 200);

    // A file gone since the listing: SG_P cleared, P2 kept, F_T4 takes the path.
    QFile::remove(f.inProgram("sig/gone.jpg"));
    choose(dialog, "gone");
    QCOMPARE(dialog->F_T4(), f.inProgram("sig/gone.jpg"));
    QVERIFY(!showsPicture(dialog->SG_P()));
    QVERIFY(qRed(pictureColour(dialog->P2())) > 200);
}

// Button 4 asks for a file, copies it into the sig folder under its own name and rebuilds the
// list. The steps build on each other, so the files of one are still there in the next.
void CreateDialogAvatarTest::addAvatar()
{
    Fixture f;
    f.services->store.set("sig", "-1");
    f.write("sig/keep.jpg", jpeg(Qt::red));
    CreateDialog* dialog = f.open(1);
    RecordingServices& s = *f.services;

    // Cancelled: nothing copied, the list rebuilt without a choice.
    s.prompts.scriptFiles({});
    dialog->FBU_Click(4);
    QCOMPARE(s.prompts.calls().back().fileRequest.filter, QStringLiteral("JPG (*.jpg)|*.jpg"));
    QCOMPARE(s.prompts.calls().back().fileRequest.title, QString());
    QCOMPARE(s.prompts.calls().back().fileRequest.folder, QString());
    QCOMPARE(itemsOf(dialog->SG_L()), QStringList{"keep"});

    // A new one is listed, not chosen; the same name again replaces the file.
    s.scriptFile(f.source("new.jpg", jpeg(Qt::blue)));
    dialog->FBU_Click(4);
    QCOMPARE(itemsOf(dialog->SG_L()), (QStringList{"keep", "new"}));
    QCOMPARE(dialog->SG_L()->currentIndex(), -1);
    const QByteArray green = jpeg(Qt::green);
    QDir().mkpath(f.root.path() + "/other");
    // The name is the same but the folder and the bytes differ, so comparing the contents tells a
    // replaced file from one left alone.
    s.scriptFile(Fixture::writeAt(f.root.path() + "/other/new.jpg", green));
    dialog->FBU_Click(4);
    QCOMPARE(readFile(f.inProgram("sig/new.jpg")), green);
    QCOMPARE(itemsOf(dialog->SG_L()), (QStringList{"keep", "new"}));

    // Another extension is copied but not listed.
    s.scriptFile(f.source("pic.png", png(Qt::red)));
    dialog->FBU_Click(4);
    QVERIFY(QFile::exists(f.inProgram("sig/pic.png")));
    QCOMPARE(itemsOf(dialog->SG_L()), (QStringList{"keep", "new"}));

    // Taken from the folder itself: the file stays whole.
    const QByteArray kept = readFile(f.inProgram("sig/keep.jpg"));
    s.scriptFile(f.inProgram("sig/keep.jpg"));
    dialog->FBU_Click(4);
    QCOMPARE(readFile(f.inProgram("sig/keep.jpg")), kept);
    // None of the steps above shows a message, not even the cancelled one or the replacement.
    QVERIFY(s.prompts.messageTexts().isEmpty());

    dialog->close();
    // Adding never chose an avatar, so closing stores -1 again.
    QCOMPARE(s.store.get("sig", ""), QStringLiteral("-1"));
}

void CreateDialogAvatarTest::deleteAvatar()
{
    Fixture f;
    // Positions count from 0, so 1 opens the dialog with the second avatar, b.
    f.services->store.set("sig", "1");
    f.write("sig/a.jpg", jpeg(Qt::red));
    f.write("sig/b.jpg", jpeg(Qt::blue));
    CreateDialog* dialog = f.open(1);
    RecordingServices& s = *f.services;
    QCOMPARE(dialog->SG_L()->currentText(), QStringLiteral("b"));

    s.prompts.scriptAnswer(platform::Answer::No);
    dialog->FBU_Click(7);
    QVERIFY(QFile::exists(f.inProgram("sig/b.jpg")));
    QCOMPARE(s.prompts.calls().back().text, QStringLiteral("Do you want to delete this avatar ?"));
    QCOMPARE(s.prompts.calls().back().buttons, platform::MessageButtons::YesNo);

    s.prompts.scriptAnswer(platform::Answer::Yes);
    dialog->FBU_Click(7);
    QVERIFY(!QFile::exists(f.inProgram("sig/b.jpg")));
    QCOMPARE(itemsOf(dialog->SG_L()), QStringList{"a"});
    // After a deletion the first remaining avatar is chosen, and F_T4 follows it.
    QCOMPARE(dialog->SG_L()->currentIndex(), 0);
    QCOMPARE(dialog->F_T4(), f.inProgram("sig/a.jpg"));

    // No choice: the question still shows, and Yes deletes nothing.
    dialog->SG_L()->setCurrentIndex(-1);
    s.prompts.scriptAnswer(platform::Answer::Yes);
    dialog->FBU_Click(7);
    QVERIFY(QFile::exists(f.inProgram("sig/a.jpg")));
    // The list is rebuilt even though nothing was deleted, and that chooses a again. The next step
    // relies on this choice.
    QCOMPARE(dialog->SG_L()->currentIndex(), 0);

    // The last one: an empty list, the boxes keep the deleted picture.
    s.prompts.scriptAnswer(platform::Answer::Yes);
    dialog->FBU_Click(7);
    QCOMPARE(dialog->SG_L()->count(), 0);
    QVERIFY(showsPicture(dialog->SG_P()));
    QCOMPARE(dialog->F_T4(), f.inProgram("sig/a.jpg"));
    dialog->close();
    // The path in F_T4 outlives the file, but the stored value comes from the list, which is empty
    // and so gives -1.
    QCOMPARE(s.store.get("sig", ""), QStringLiteral("-1"));
    // Every queued answer was used, so the question was really asked each time, also with nothing
    // chosen.
    QVERIFY(s.prompts.allScriptsUsed());
}

QTEST_MAIN(CreateDialogAvatarTest)
#include "create_dialog_avatar_test.moc"
