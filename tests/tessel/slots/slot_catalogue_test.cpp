// Refill, choose (with the stale-picture case), the refresh timer and the folder button.
#include "form1_harness.h"
#include "tessel/slots/file_slot_catalogue.h"
#include "tessel/helpers/picture_box.h"

#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <QtTest>

using namespace tessel;
using namespace tessel::testing;

namespace {

// Encodes in memory, so the tests need no picture files of their own. JPEG does not keep colours
// exactly, which is why results are compared with near().
QByteArray solid(int w, int h, const QColor& colour, const char* format)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Compares channel by channel: with the default tolerance an expected 200 accepts 192 to 208. One
// channel outside its range is enough to fail.
bool near(QRgb actual, const QColor& expected, int tolerance = 8)
{
    return std::abs(qRed(actual) - expected.red()) <= tolerance && std::abs(qGreen(actual) - expected.green()) <= tolerance &&
           std::abs(qBlue(actual) - expected.blue()) <= tolerance;
}

// Reads the box's canvas and not the screen, so it also works while the window is not shown.
QRgb centre(PictureBox* box)
{
    return box->canvas().pixel(box->width() / 2, box->height() / 2);
}

// Taken from a new box, so the tests hold no copy of the empty colour.
QRgb background()
{
    PictureBox box({4, 4});
    return box.canvas().pixel(1, 1);
}

}  // namespace

class SlotCatalogueTest : public QObject {
    Q_OBJECT
private slots:
    void choosingDrawsPreviewAndAvatar_data();
    void choosingDrawsPreviewAndAvatar();
    void failedPreviewNeverShowsThePreviousPicture();
    void refillListsTheKindFolder();
    void timerRefillsWhileTheWindowIsHidden();
    void folderButtonOpensTheResolvedKindFolder();

private:
    // The catalogue is built on the form and declared after the harness, so it is destroyed first,
    // while the form still exists.
    struct Fixture {
        Harness h;
        std::unique_ptr<FileSlotCatalogue> catalogue;

        Fixture()
        {
            h.make();
            catalogue = std::make_unique<FileSlotCatalogue>(*h.form);
            // The catalogue has to be in place before startup(), so that the form starts with it.
            h.form->setCatalogue(*catalogue);
            h.form->startup();
        }
        // Makes the parent folders as needed. A failed QVERIFY leaves just this helper: the test
        // is marked as failed but runs on.
        void put(const QString& relative, const QByteArray& bytes)
        {
            const QString path = h.programFolder() + '/' + relative;
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        void choose(int n, const QString& item)
        {
            // Refills first, so that files put after start-up can be found. The refill also drops
            // the selection to -1, so choosing the same item again still counts as a change.
            h.form->RE(n);
            const int index = h.form->CB(n)->findText(item);
            QVERIFY2(index >= 0, qPrintable(item));
            h.form->CB(n)->setCurrentIndex(index);
        }
    };
};

void SlotCatalogueTest::choosingDrawsPreviewAndAvatar_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QColor>("preview");  // invalid: the box cleared
    // True where the avatar file is missing or cannot be decoded; the form then shows its
    // placeholder.
    QTest::addColumn<bool>("placeholderAvatar");
    QTest::newRow("crowds set with preview and avatar") << 1 << "Blue" << QColor(10, 200, 30) << false;
    // There is no ~p.jpg for this item, so the item's own picture serves as the preview. The shirt
    // in the next row is a model and has nothing to draw.
    QTest::newRow("turf detail without preview draws its PNG") << 5 << "A" << QColor(200, 100, 0) << true;
    QTest::newRow("untucked shirt without preview") << 12 << "Shirt" << QColor() << true;
    QTest::newRow("ball folder without p.jpg") << 9 << "Plain" << QColor() << false;
    QTest::newRow("avatar of garbage bytes") << 15 << "Face" << QColor(0, 0, 220) << true;
}

void SlotCatalogueTest::choosingDrawsPreviewAndAvatar()
{
    QFETCH(int, slot);
    QFETCH(QString, item);
    QFETCH(QColor, preview);
    QFETCH(bool, placeholderAvatar);
    // The whole set of files is laid out for each row; the row then picks one slot and one item
    // from it.
    Fixture f;
    f.put("Crowds/Blue.fsh", "fsh");
    f.put("Crowds/Blue~p.jpg", solid(64, 48, QColor(10, 200, 30), "JPEG"));
    f.put("Crowds/Blue~a.jpg", solid(160, 24, QColor(220, 0, 0), "JPEG"));
    f.put("T DE/A.PNG", solid(32, 32, QColor(200, 100, 0), "PNG"));
    f.put("Uns/Shirt.o", "model");
    f.put("Ball/Plain/a.jpg", solid(160, 24, QColor(0, 0, 200), "JPEG"));
    f.put("Face/Face.tga", "tga");
    f.put("Face/Face~p.jpg", solid(64, 48, QColor(0, 0, 220), "JPEG"));
    f.put("Face/Face~a.jpg", QByteArray(10, 'x'));
    f.choose(slot, item);

    PictureBox* box = f.h.form->previewBoxes(slot).front();
    if (preview.isValid()) {
        QVERIFY2(near(centre(box), preview), qPrintable(QColor(centre(box)).name()));
        // The source is 64 by 48, so this pixel would lie outside the picture if it were drawn at
        // its own size.
        QVERIFY(near(box->canvas().pixel(159, 120), preview));  // scaled to the whole box
    } else {
        // Compared with a new box of the same size, so leftovers anywhere on the canvas show, not
        // just in the centre.
        QCOMPARE(box->canvas(), PictureBox(box->size()).canvas());
    }
    const QPixmap avatar = f.h.form->avatarBox(slot)->pixmap();
    if (placeholderAvatar) {
        QCOMPARE(avatar.toImage(), f.h.form->placeholderAvatar().toImage());
    } else {
        QVERIFY(avatar.toImage() != f.h.form->placeholderAvatar().toImage());
    }
}

void SlotCatalogueTest::failedPreviewNeverShowsThePreviousPicture()
{
    Fixture f;
    f.put("Crowds/X.fsh", "x");
    f.put("Crowds/X~p.jpg", solid(64, 48, QColor(250, 250, 0), "JPEG"));
    f.put("Crowds/Y.fsh", "y");
    f.put("Crowds/Y~p.jpg", QByteArray(20, 'y'));
    f.put("Crowds/Z.fsh", "z");
    QByteArray garbage(2000, '\0');
    // Bytes step by 13 and wrap at 256 (0, 13, 26 and so on), so the file has a fair length but no
    // JPEG header.
    for (int i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 13);
    f.put("Crowds/Z~p.jpg", garbage);
    PictureBox* box = f.h.form->previewBoxes(1).front();

    f.choose(1, "X");
    QVERIFY(near(centre(box), QColor(250, 250, 0)));
    f.choose(1, "Y");
    QCOMPARE(centre(box), background());
    // X is drawn again so that there is a picture for the failing Z to leave behind.
    f.choose(1, "X");
    f.choose(1, "Z");
    QCOMPARE(centre(box), background());

    // Adboard: one missing picture clears all three boxes.
    f.put("ADB/Set/1.png", solid(64, 16, Qt::red, "PNG"));
    f.put("ADB/Set/2.png", solid(64, 16, Qt::green, "PNG"));
    f.put("ADB/Full/1.png", solid(64, 16, Qt::red, "PNG"));
    f.put("ADB/Full/2.png", solid(64, 16, Qt::green, "PNG"));
    f.put("ADB/Full/3.png", solid(64, 16, Qt::blue, "PNG"));
    f.choose(4, "Full");
    const std::vector<PictureBox*>& boards = f.h.form->previewBoxes(4);
    // Shows that the third board was drawn. Without this the check after "Set", which has no
    // 3.png, would also pass on boxes that were empty all along.
    QVERIFY(near(centre(boards[2]), Qt::blue));
    f.choose(4, "Set");
    for (PictureBox* board : boards) QCOMPARE(centre(board), background());

    // The flag is drawn at its own size from the top left.
    f.put("LMF/Flag.png", solid(64, 32, QColor(0, 180, 180), "PNG"));
    f.choose(11, "Flag");
    PictureBox* flag = f.h.form->previewBoxes(11).front();
    // The picture is 64 by 32: (10, 10) lies inside it and (100, 80) outside, so a flag scaled to
    // the box would fail the second check.
    QVERIFY(near(flag->canvas().pixel(10, 10), QColor(0, 180, 180)));
    QCOMPARE(flag->canvas().pixel(100, 80), background());
}

// A slot lists the entries of its own kind by name without the extension. Here d.fsh is a folder,
// .h.fsh is hidden, and note.txt and the preview have other extensions, so none of them may
// appear. A.FSH and a.fsh are two entries, which needs a file system that tells case apart.
void SlotCatalogueTest::refillListsTheKindFolder()
{
    Fixture f;
    QDir(f.h.programFolder()).mkpath("crowds/d.fsh");
    f.put("crowds/b.FSH", "b");
    f.put("crowds/b~p.jpg", solid(16, 16, QColor(200, 40, 40), "JPG"));
    f.put("crowds/A.FSH", "a");
    f.put("crowds/a.fsh", "a");
    f.put("crowds/.h.fsh", "hidden");
    f.put("crowds/note.txt", "n");
    f.put("Uns/s.o", "s");
    f.put("Popups/plain", "not a folder");
    QDir(f.h.programFolder()).mkpath("Popups/Set");
    f.choose(1, "b");
    const QImage shown = f.h.form->previewBoxes(1).front()->canvas();
    QVERIFY(near(centre(f.h.form->previewBoxes(1).front()), QColor(200, 40, 40)));

    // The second refill drops the selection to -1 but must leave the preview as it was drawn.
    f.h.form->RE(1);
    QComboBox* list = f.h.form->CB(1);
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
    QCOMPARE(items, (QStringList{"A", "a", "b"}));
    QCOMPARE(list->currentIndex(), -1);
    QCOMPARE(f.h.form->previewBoxes(1).front()->canvas(), shown);

    f.h.form->RE(12);
    QCOMPARE(f.h.form->CB(12)->itemText(0), QStringLiteral("s"));
    f.h.form->RE(3);
    // Pop-up sets are folders, so the plain file beside Set is not counted.
    QCOMPARE(f.h.form->CB(3)->count(), 1);
    f.h.form->RE(14);  // no such folder
    QCOMPARE(f.h.form->CB(14)->count(), 0);
}

void SlotCatalogueTest::timerRefillsWhileTheWindowIsHidden()
{
    Fixture f;
    f.put("LMF/One.png", solid(8, 8, Qt::red, "PNG"));
    f.put("LMF/Two.png", solid(8, 8, Qt::red, "PNG"));
    f.choose(11, "Two");
    f.h.form->hide();
    // Removed after it was chosen, so the list still holds it until the timer refills.
    QFile::remove(f.h.programFolder() + "/LMF/Two.png");
    f.h.form->setSlotRefreshTimer(11, true);
    // Runs the event loop until the timer has fired and stopped itself. The hidden window must not
    // hold it back.
    QTRY_VERIFY(!f.h.form->Timer(11)->isActive());
    QCOMPARE(f.h.form->CB(11)->count(), 1);
    QCOMPARE(f.h.form->CB(11)->itemText(0), QStringLiteral("One"));
    QCOMPARE(f.h.form->CB(11)->currentIndex(), -1);
}

void SlotCatalogueTest::folderButtonOpensTheResolvedKindFolder()
{
    Fixture f;
    // The folder is spelt in capitals on disk, and the opener must be given that spelling.
    QDir(f.h.programFolder()).mkpath("POPUPS");
    f.h.form->FO(3);
    QCOMPARE(f.h.opener.folders, QStringList{f.h.programFolder() + "/POPUPS"});
}

// The test class is declared in a .cpp file, so its moc output is included below, after the class.
QTEST_MAIN(SlotCatalogueTest)
#include "slot_catalogue_test.moc"
