// The required-file check, pointer moves, image-button dispatch, links and drag.
#include "form1_harness.h"

#include "tessel/helpers/image_button.h"
#include "tessel/helpers/link_label.h"
#include "tessel/helpers/picture_box.h"

#include <QCheckBox>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

using namespace tessel;
using namespace tessel::testing;

namespace {

// The window's exact message, one text for whichever file is missing.
const QString missingFiles = QStringLiteral("Missing files ! Please re-install !");

// Pixels whose brightness differs by a clearly visible step between the two pictures.
int clearlyDifferentPixels(const QImage& a, const QImage& b)
{
    int count = 0;
    // The loops follow the size of the first picture, so the second must be at least as large.
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) >= 96) ++count;
        }
    }
    return count;
}

}  // namespace

// Checks what the window does with real pointer events and with direct FBU_Click() calls. The
// evidence is the shared log, the prompts, the fake opener and the end codes.
class Form1WindowTest : public QObject {
    Q_OBJECT
private slots:
    void windowHasItsSizeAndCells();
    void chkEndsAtTheFirstMissingFile_data();
    void chkEndsAtTheFirstMissingFile();
    void chkFindsFilesInOtherCase();
    void chkWithEverythingPresentDoesNothing();
    void movesRouteToTheirZones();
    void hoverStaysUntilPanelMove();
    void dispatchesEveryIndex();
    void closeButtonShutsDown();
    void linksOpenTheirTargets_data();
    void linksOpenTheirTargets();
    void dragsOnlyFromTheBackground();
    void setBoxesReadAsSet();
};

void Form1WindowTest::windowHasItsSizeAndCells()
{
    Harness h;
    Form1& form = h.started();
    QCOMPARE(form.size(), QSize(841, 660));
    QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(form.windowTitle(), QStringLiteral("TESSEL"));
    QCOMPARE(form.tabs()->count(), 3);
    QCOMPARE(form.tabs()->tabText(2), QStringLiteral("FIXED PATCH"));
    // The game root is the parent of the program folder, with a slash at its end.
    QCOMPARE(form.gameRoot(), h.root.path() + '/');
    for (int n = 1; n <= SlotCount; ++n) {
        QCOMPARE(form.panel(n)->size(), QSize(240, 254));
        QCOMPARE(form.CB(n)->size(), QSize(161, 24));
        // Slot 4 differs from the others: it has three flat preview boxes in place of one tall
        // one.
        QCOMPARE(int(form.previewBoxes(n).size()), n == 4 ? 3 : 1);
        QCOMPARE(form.previewBoxes(n).front()->size(), n == 4 ? QSize(160, 47) : QSize(160, 121));
        QCOMPARE(form.CB(n)->isEnabled(), n != 13);
        QCOMPARE(form.Check(n)->text(), n >= 14 ? QStringLiteral("Uninstall") : QStringLiteral("Enable"));
        // isHidden() asks whether the widget itself was hidden. isVisible() would also be false
        // for widgets on tab pages that are not in front.
        QCOMPARE(form.Check(n)->isHidden(), n == 13);
        for (int role = 1; role <= 6; ++role) {
            const bool shown = role != 3 && n != 13;
            // Each slot owns six consecutive indexes: slot 7 with role 1 is 6 * 6 + 1 = 37. Role 3
            // is hidden in all slots, and slot 13 hides all six.
            QCOMPARE(form.imageButton(6 * (n - 1) + role)->isHidden(), !shown);
        }
    }
    QCOMPARE(form.imageButton(1)->toolTip(), QStringLiteral("Switch graphic."));
    QCOMPARE(form.imageButton(103)->toolTip(), QStringLiteral("Check if TESSEL installed or not"));
    // Button 103 follows the slots' own indexes, and the next number has no button, so the lookup
    // gives null.
    QVERIFY(!form.imageButton(104));
    QCOMPARE(form.link(4)->text(), QStringLiteral("Web site"));
    QCOMPARE(form.link(0)->colour(), QColor(200, 255, 0));
}

void Form1WindowTest::chkEndsAtTheFirstMissingFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("asFolder");
    const QStringList names = requiredProgramFileNames();
    for (const QString& name : names) QTest::newRow(qPrintable(name)) << "Tesselkit/" + name << false;
    for (const QString& name : requiredGameFileNames()) QTest::newRow(qPrintable(name)) << name << false;
    // A folder with the right name must count as missing, because the check wants a file.
    QTest::newRow("folder fs1.exe") << "Tesselkit/fs1.exe" << true;
    QTest::newRow("folder tmo.dds") << "Tesselkit/tmo.dds" << true;
    QTest::newRow("folder golaz.fat") << "data/golaz.fat" << true;
}

void Form1WindowTest::chkEndsAtTheFirstMissingFile()
{
    QFETCH(QString, path);
    QFETCH(bool, asFolder);
    Harness h;
    Form1& form = h.started();
    const QString full = h.root.path() + '/' + path;
    // The file goes after started(), so it is the pointer move that has to notice the loss.
    QVERIFY(QFile::remove(full));
    if (asFolder) QVERIFY(QDir().mkdir(full));

    h.move(form.centralWidget(), {420, 40});
    // One message and no more, although the program does not really end here.
    QCOMPARE(h.prompter.messageTexts(), QStringList{missingFiles});
    QCOMPARE(h.prompter.calls().front().icon, platform::MessageIcon::Error);
    // Unlike an end at once from the set-up, a missing file still saves all slot keys before the
    // program ends with code 1.
    QCOMPARE(int(h.settings.writes().size()), SlotKeyCount);
    QCOMPARE(h.endCodes, QList<int>{1});
    QVERIFY(!h.log.contains("CK2"));  // the handler stops once the program ends
}

void Form1WindowTest::chkFindsFilesInOtherCase()
{
    Harness h;
    Form1& form = h.started();
    // On a file system that respects case, the names no longer match letter for letter, in the
    // file name as well as in the folder part of a path.
    QVERIFY(QFile::rename(h.programFolder() + "/fs1.exe", h.programFolder() + "/FS1.EXE"));
    QVERIFY(QFile::rename(h.root.path() + "/data", h.root.path() + "/DATA"));
    QCOMPARE(form.chk(), Form1::CheckResult::AllPresent);
    QVERIFY(h.prompter.calls().empty());
}

void Form1WindowTest::chkWithEverythingPresentDoesNothing()
{
    Harness h;
    Form1& form = h.started();
    h.move(form.centralWidget(), {420, 40});
    h.move(form.tabs()->tabBar());
    QVERIFY(h.prompter.calls().empty());
    QVERIFY(h.settings.writes().empty());
    QVERIFY(h.endCodes.isEmpty());
    // Each of the two moves runs CK2 once after its check. The extra parentheses keep the macro
    // from splitting the list at its comma.
    QCOMPARE(h.log, (QStringList{"CK2", "CK2"}));
}

void Form1WindowTest::movesRouteToTheirZones()
{
    struct Zone {
        const char* name;
        std::function<void(Harness&, Form1&)> act;
        // Whether acting in the zone runs the required-file check.
        bool checks;
    };
    // The panels are 240 wide, so x = 248 is 8 pixels past the right edge and lands on the page
    // behind. Panels, titles, the status line and a tab change do not run the check.
    const Zone zones[] = {
        {"panel", [](Harness& h, Form1& f) { h.move(f.panel(1), {120, 240}); }, false},
        {"title", [](Harness& h, Form1& f) { h.move(f.panel(1), {30, 14}); }, false},
        {"tab change", [](Harness&, Form1& f) { f.tabs()->setCurrentIndex(1); }, false},
        {"page gap", [](Harness& h, Form1& f) { h.move(f.panel(1), {248, 100}); }, true},
        {"tab bar", [](Harness& h, Form1& f) { h.move(f.tabs()->tabBar()); }, true},
        {"background", [](Harness& h, Form1& f) { h.move(f.centralWidget(), {300, 630}); }, true},
        {"status line", [](Harness& h, Form1& f) { h.move(f.statusLabel()); }, false},
    };
    for (const Zone& zone : zones) {
        // A new window for each zone, because a check that fails ends the program for good.
        Harness h;
        Form1& form = h.started();
        // With a file gone, a check shows itself by its message and end code. Without a check the
        // loss stays unnoticed.
        QVERIFY(QFile::remove(h.root.path() + "/data/golaz.fat"));
        zone.act(h, form);
        QVERIFY2(h.prompter.messageTexts() == (zone.checks ? QStringList{missingFiles} : QStringList{}), zone.name);
        QVERIFY2(h.endCodes == (zone.checks ? QList<int>{1} : QList<int>{}), zone.name);
    }
}

void Form1WindowTest::hoverStaysUntilPanelMove()
{
    Harness h;
    Form1& form = h.started();
    ImageButton* button = form.imageButton(1);
    h.move(button);
    QVERIFY(button->showsHover());
    QVERIFY(h.log.isEmpty());  // the button keeps the move to itself
    // Moving on to a list does not clear the hover, so a button can look hovered while the pointer
    // is elsewhere.
    h.move(form.CB(1));
    QVERIFY(button->showsHover());
    h.move(form.link(3));
    QCOMPARE(form.link(3)->colour(), LinkLabel::HoverColour);
    // A move over the panel resets buttons and links together.
    h.move(form.panel(1), {120, 240});
    QVERIFY(!button->showsHover());
    QCOMPARE(form.link(3)->colour(), LinkLabel::LinkColour);
    // One line for the whole sequence: the moves over the list and the link did not run CK2
    // either.
    QCOMPARE(h.log, QStringList{"CK2"});

    h.move(form.imageButton(159));
    // Changing the tab clears the hover too, without any pointer move.
    form.tabs()->setCurrentIndex(2);
    QVERIFY(!form.imageButton(159)->showsHover());
}

void Form1WindowTest::dispatchesEveryIndex()
{
    // Written out by hand, not derived from the index scheme. Indexes of these ranges
    // that are not listed do nothing.
    const std::map<int, QString> expected{
        {1, "SW 1"}, {2, "dialog C_CR"}, {4, "RE 1"}, {5, "FO 1"},
        {37, "SW 7"}, {40, "RE 7"}, {41, "FO 7"},
        {73, "SW 13"}, {76, "RE 13"}, {77, "FO 13"},
        {97, "SW 17"}, {98, "dialog C_3T"}, {100, "RE 17"}, {101, "FO 17"},
        {103, "CZdata"},
    };
    // The full index ranges of slots 1, 7, 13 and 17, and button 103. Inside them an index without
    // an entry above must leave the log empty; the other slots are checked by the totals at the
    // end.
    const auto covered = [](int index) {
        return (index >= 1 && index <= 6) || (index >= 37 && index <= 42) || (index >= 73 && index <= 78) ||
               (index >= 97 && index <= 103);
    };
    Harness h;
    Form1& form = h.started();
    QStringList all;
    QList<int> indexes;
    for (int index = 1; index <= 103; ++index) indexes << index;
    // Minimising comes last, so the buttons before it are tried on a window in its normal state.
    indexes << Form1::MinimiseButton;
    for (const int index : indexes) {
        h.log.clear();
        form.FBU_Click(index);
        for (int n = 1; n <= SlotCount; ++n) {
            // An open dialog hides the main window and has to be closed before the next index is
            // tried.
            if (QWidget* dialog = form.openDialog(n)) {
                QVERIFY(!form.isVisible());
                dialog->close();
            }
        }
        // Closed dialogs are deleted later through the event queue, which does not run inside this
        // loop. Flushing it here keeps an old dialog from being found at the next index.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto found = expected.find(index);
        if (found != expected.end()) QCOMPARE(h.log, QStringList{found->second});
        else if (covered(index)) QVERIFY2(h.log.isEmpty(), qPrintable(QString::number(index)));
        all << h.log;
    }
    QVERIFY(form.isMinimized());
    QCOMPARE(int(all.filter(QRegularExpression("^SW ")).size()), 17);
    // 15 instead of 17, because slots 7 and 13 open no dialog.
    QCOMPARE(int(all.filter(QRegularExpression("^dialog ")).size()), 15);
    QCOMPARE(int(all.filter(QRegularExpression("^RE ")).size()), 17);
    QCOMPARE(int(all.filter(QRegularExpression("^FO ")).size()), 17);
    // No index in the loop may end the program; the close button is not among them.
    QVERIFY(h.endCodes.isEmpty());
}

void Form1WindowTest::closeButtonShutsDown()
{
    Harness h;
    h.started();
    // Sends a real press and release, which also proves that the button is connected to the
    // handler that the other tests call directly.
    h.click(h.form->imageButton(Form1::CloseButton));
    QCOMPARE(int(h.settings.writes().size()), SlotKeyCount);
    QCOMPARE(h.endCodes, QList<int>{0});
}

// An empty last column means that nothing may be opened. Web addresses with http or https pass;
// local files, programs and scripts from the settings do not.
void Form1WindowTest::linksOpenTheirTargets_data()
{
    QTest::addColumn<int>("link");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("opened");
    QTest::newRow("https") << 3 << "https://x.example/" << "https://x.example/";
    QTest::newRow("http") << 4 << "http://x.example" << "http://x.example";
    QTest::newRow("file") << 3 << "file:///bin/sh" << "";
    QTest::newRow("program") << 4 << "/usr/bin/xterm" << "";
    QTest::newRow("script") << 3 << "javascript:x" << "";
    QTest::newRow("empty") << 4 << "" << "";
}

void Form1WindowTest::linksOpenTheirTargets()
{
    QFETCH(int, link);
    QFETCH(QString, setting);
    QFETCH(QString, opened);
    Harness h;
    // Renamed so that the opener must be given the folder's name as it is on disk, "DATA", and not
    // the name the program uses for it.
    QVERIFY(QFile::rename(h.root.path() + "/data", h.root.path() + "/DATA"));
    // Links 3 and 4 take their targets from the settings, so the value is stored before the window
    // is started.
    h.settings.set(link == 3 ? "Link3Url" : "Link4Url", setting);
    Form1& form = h.started();
    // The first three links have fixed targets: together they open two folders and one document.
    for (int i = 0; i < 3; ++i) h.click(form.link(i));
    h.click(form.link(link));
    const QString root = h.root.path() + '/';
    QCOMPARE(h.opener.folders, (QStringList{root, root + "DATA"}));
    QCOMPARE(h.opener.files, QStringList{root + "ORVN/tut/Parvel.pdf"});
    // The document is opened with its own folder as the working folder, not the game root.
    QCOMPARE(h.opener.fileWorkingFolders, QStringList{root + "ORVN/tut"});
    QCOMPARE(h.opener.urls, opened.isEmpty() ? QStringList{} : QStringList{opened});
}

void Form1WindowTest::dragsOnlyFromTheBackground()
{
    Harness h;
    Form1& form = h.started();
    // Left presses on a panel, its title, a list and the status line must not move the window.
    h.press(form.panel(1), {120, 240});
    h.press(form.panel(1), {30, 14});
    h.press(form.CB(1));
    h.press(form.statusLabel());
    QCOMPARE(h.drags, 0);
    // The right button does not drag either, even on the bare background.
    h.send(QEvent::MouseButtonPress, form.centralWidget(), {300, 630}, Qt::RightButton);
    QCOMPARE(h.drags, 0);
    h.press(form.centralWidget(), {300, 630});
    QCOMPARE(h.drags, 1);
}

void Form1WindowTest::setBoxesReadAsSet()
{
    Harness h;
    Form1& form = h.started();
    // One box with each caption: slot 1 says "Enable", slot 14 "Uninstall".
    for (const int n : {1, 14}) {
        QCheckBox* box = form.Check(n);
        // grab() draws the widget into a picture, so both states can be compared without reading
        // the screen.
        const QImage clear = box->grab().toImage();
        box->setChecked(true);
        const QImage set = box->grab().toImage();
        // Only the indicator changes: its tick must stand out from the box.
        QVERIFY2(clearlyDifferentPixels(clear, set) >= 12, qPrintable(box->text()));
    }
}

QTEST_MAIN(Form1WindowTest)
#include "form1_window_test.moc"
