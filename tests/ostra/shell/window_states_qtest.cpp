// The main window and its image windows as a user meets them: the zoom editor's
// window states, Escape on a picture, the colour buttons, a file given at start,
// File > Close and the toolbox, start and dialog sizes, tool-bar pictures and the help
// commands.

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "ostra/editing/widgets/color_btn.h"
#include "ostra/formats/qt/png_dialog.h"
#include "ostra/formats/shpi_test_builder.h"
#include "ostra/shell/window/image_window.h"
#include "ostra/shell/options/associate_dialog.h"
#include "ostra/shell/options/preferences_dialog.h"
#include "ostra/shell/save/save_dialogs.h"
#include "ostra/shell/shell_constants.h"
#include "ostra/shell/shell_harness.h"
#include "ostra/shell/toolbox/toolbox.h"

using namespace shelltest;

namespace {

// The picture is assigned before the window is sized, because the size is taken from it. The
// events are processed at the end so that layout and activation are done before a caller clicks or
// measures.
ImageWindow* openPicture(TOstraParent& w, int width, int height)
{
    ImageWindow* window = w.createImageWindow();
    window->image().Assign(ostra::Bitmap(width, height, ostra::PixelFormat::pf24));
    window->sizeToPicture();
    window->FilePath = "picture.bmp";
    window->Tag = 8;
    QApplication::processEvents();
    return window;
}

// Tests click the real button and not the action, so a button that is missing from its bar or
// disabled makes them fail as it would fail a user.
QWidget* toolButton(TOstraParent& w, const char* bar, const char* action)
{
    return w.toolBar(QString::fromLatin1(bar))->widgetForAction(w.action(QString::fromLatin1(action)));
}

// The Zoom tool button, then a click on the picture at (x, y): the zoom editor opens.
void zoomAt(TOstraParent& w, ImageWindow* window, int x, int y)
{
    QTest::mouseClick(toolButton(w, "tbrEdit", "btnToolZoom"), Qt::LeftButton);
    QTest::mouseClick(window->OstraImage, Qt::LeftButton, {}, QPoint(x, y));
    // On failure this leaves only the helper; the calling test runs on, already marked as failed.
    QVERIFY(window->isZoomMode());
}

// True only if all three menus are on. Its negation therefore says that at least one is off, not
// that all are.
bool editMenusEnabled(TOstraParent& w)
{
    return w.menu("itmEdit")->isEnabled() && w.menu("itmColors")->isEnabled() && w.menu("itmEffects")->isEnabled();
}

// The frame lies wholly inside the MDI area.
bool insideArea(QMdiSubWindow* sub)
{
    // A subwindow's geometry is relative to the viewport, so the area starts at (0, 0). Touching
    // the edges counts as inside.
    return QRect(QPoint(0, 0), sub->mdiArea()->viewport()->size()).contains(sub->geometry());
}

}  // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// one with the same name. Every test builds its own ShellHarness, so none depends on what an
// earlier one left open. Steps that set up the harness come before start().
class WindowStatesTest : public QObject {
    Q_OBJECT
private slots:
    void closingAZoomedWindowGivesTheMenusBack_data()
    {
        QTest::addColumn<bool>("dirty");
        QTest::newRow("clean picture") << false;
        QTest::newRow("changed picture, answer No") << true;
    }

    void closingAZoomedWindowGivesTheMenusBack()
    {
        QFETCH(bool, dirty);
        ShellHarness h;
        TOstraParent& w = h.start();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        ImageWindow* window = openPicture(w, 40, 30);
        zoomAt(w, window, 10, 10);
        QVERIFY(!editMenusEnabled(w));
        if (dirty) {
            window->image().IsDirty = true;
            // The answer must be in place before the click, because closing a changed picture asks
            // at once.
            h.prompter.scriptAnswer(platform::Answer::No);
        }
        QTest::mouseClick(toolButton(w, "tbrStandard", "actFileClose"), Qt::LeftButton);
        // Closing may finish only when the event loop runs, so the list is polled.
        QTRY_VERIFY(w.mdiArea()->subWindowList().isEmpty());
        // Fails if the changed picture was closed without asking. The clean row scripts no answer.
        QVERIFY(h.prompter.allScriptsUsed());
        QVERIFY(editMenusEnabled(w));
        // The next window works as any other.
        openPicture(w, 40, 30);
        QVERIFY(editMenusEnabled(w));
        // Shows that the zoom tool does not carry over to a new window.
        QVERIFY(w.action("btnToolSelect")->isChecked());
    }

    void zoomEditorFitsItsWindow()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        ImageWindow* window = openPicture(w, 64, 80);
        QMdiSubWindow* sub = window->subWindow();
        // Taken before zooming, because leaving the zoom editor has to bring back exactly this
        // size.
        const QSize pictureFrame = sub->size();
        zoomAt(w, window, 30, 30);
        // The whole zoom editor shows: view, scroll bars and the zoom button.
        const QRect zoom = window->zoomEditor()->geometry();
        QVERIFY2(window->rect().contains(zoom), qPrintable(QStringLiteral("%1x%2 window").arg(window->width()).arg(window->height())));
        QVERIFY(window->zoomEditor()->zoomButton()->isVisible());
        QVERIFY(insideArea(sub));
        window->closeZoomEditor();
        QCOMPARE(sub->size(), pictureFrame);

        // A maximized window stays maximized both ways.
        sub->showMaximized();
        // Maximizing must have taken effect before the area is measured and the picture clicked.
        QApplication::processEvents();
        const QSize area = w.mdiArea()->viewport()->size();
        zoomAt(w, window, 30, 30);
        QVERIFY(sub->isMaximized());
        QCOMPARE(sub->size(), area);
        window->closeZoomEditor();
        QVERIFY(sub->isMaximized());
        QCOMPARE(sub->size(), area);

        // A normal window near the area's corner is moved back inside it.
        sub->showNormal();
        // Leaves only 80 x 90 pixels of room at the corner, too little for the zoom editor's
        // frame, so the window has to move and not merely grow.
        sub->move(area.width() - 80, area.height() - 90);
        zoomAt(w, window, 30, 30);
        QVERIFY(insideArea(sub));
    }

    void escapeOnThePictureUndoesAndSelects()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        // Key presses go to the widget with the focus, and there is one only in an active window;
        // being exposed would not be enough here.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        ImageWindow* window = openPicture(w, 40, 30);
        const ostra::Bitmap before = window->image().picture();
        // A line drawn with the Draw tool, then Escape where the focus is.
        QTest::mouseClick(toolButton(w, "tbrEdit", "btnToolDraw"), Qt::LeftButton);
        w.settings().currentFGColor = ostra::edit::rgb(255, 0, 0);
        window->FormActivate();
        QTest::mousePress(window->OstraImage, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseMove(window->OstraImage, QPoint(20, 15));
        QTest::mouseRelease(window->OstraImage, Qt::LeftButton, {}, QPoint(20, 15));
        // Without this check the comparison after Escape would also pass if the line had never
        // been drawn.
        QVERIFY(window->image().picture() != before);
        QWidget* focus = QApplication::focusWidget();
        // The focus may be on the subwindow or on anything inside it. Escape is sent to whichever
        // has it, not straight to the picture, so the route of the key is tested too.
        QVERIFY(focus && (focus == window->subWindow() || window->subWindow()->isAncestorOf(focus)));
        QTest::keyClick(focus, Qt::Key_Escape);
        QVERIFY(window->image().picture() == before);
        // The second effect of the same key press: besides undoing the line, Escape goes back from
        // drawing to selecting.
        QCOMPARE(int(window->image().EditMode), int(ostra::edit::TEditMode::emSelect));
    }

    // The Escape that cancels a dialog reaches the picture only with its release: the
    // edit made before the dialog stays.
    void escapeThatCancelsADialogKeepsTheLastEdit()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        ImageWindow* window = openPicture(w, 40, 30);
        window->subWindow()->setFocus();
        w.action("actColorsNegative")->trigger();
        // The state to protect. The negative is an edit that can be undone, so a stray undo would
        // show as a difference from this copy.
        const ostra::Bitmap negative = window->image().picture();
        bool dialogShown = false;
        // Triggering the command below blocks in the dialog's own event loop. The timer is queued
        // first and fires inside that loop, where it can find the dialog. It sends only the press;
        // the release is delivered later to the picture, as happens when the key is let go after
        // the dialog has closed.
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            dialogShown = dialog != nullptr;
            if (dialog) QTest::keyPress(dialog, Qt::Key_Escape);
        });
        w.action("actEditCanvSize")->trigger();
        // Guards against a command that opened no dialog, in which case the rest would prove
        // nothing.
        QVERIFY(dialogShown);
        // The window system gives the main window back its activation; the offscreen one does not.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus && (focus == window->subWindow() || window->subWindow()->isAncestorOf(focus)));
        QTest::keyRelease(focus, Qt::Key_Escape);
        QVERIFY(window->image().picture() == negative);
        // Escape pressed on the picture still undoes.
        QTest::keyClick(focus, Qt::Key_Escape);
        // Makes sure the undo was ignored above because of the lone release, and not because
        // Escape had stopped working.
        QVERIFY(window->image().picture() != negative);
    }

    void colourButtonsNeedAWindow()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        QVERIFY(!w.fgColorButton()->isEnabled());
        QVERIFY(!w.bkColorButton()->isEnabled());
        ImageWindow* window = openPicture(w, 8, 8);
        QVERIFY(w.fgColorButton()->isEnabled());
        QVERIFY(w.bkColorButton()->isEnabled());
        window->subWindow()->close();
        // The button is polled since the close may take effect through the event loop; once it is
        // off, the second button is expected to be off as well.
        QTRY_VERIFY(!w.fgColorButton()->isEnabled());
        QVERIFY(!w.bkColorButton()->isEnabled());
    }

    void fileGivenAtStartEnablesTheTreeCommands()
    {
        ShellHarness h;
        const QString fsh = h.filesFolder() + "/two.fsh";
        QFile file(fsh);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A 4 x 2 entry with 3 bytes per pixel, which makes 24 bytes of pixel data.
        const auto bytes = shpitest::image({{"one", shpitest::block({0x7F, 0, 4, 2}, 4 * 2 * 3)}});
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        // Closed before the shell starts, so that all bytes are on disk when it reads the file.
        file.close();
        TOstraParent& w = h.start({"ostra", fsh});
        // The file is loaded after start() returns, so the tree is awaited for up to five seconds.
        // The short wait that follows lets the commands catch up with the filled tree.
        QTRY_VERIFY_WITH_TIMEOUT(w.tree()->topLevelItemCount() > 0, 5000);
        QTest::qWait(20);
        // These four need nodes in the tree but no selected one, matching the enabling rule for a
        // listed file.
        for (const char* name : {"actFileClose", "actToolsPalette", "actToolsHex", "actToolsFindGraphic"})
            QVERIFY2(w.action(QString::fromLatin1(name))->isEnabled(), name);
    }

    void fileCloseTurnsTheToolboxToItsFirstPage()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        openPicture(w, 8, 8);
        QTest::mouseClick(toolButton(w, "tbrEdit", "btnToolText"), Qt::LeftButton);
        // Confirms that the toolbox has left its blank page; otherwise the last check could pass
        // without any change.
        QCOMPARE(w.toolbox()->Notebook->currentIndex(), int(TfrmToolbox::Text));
        QTest::mouseClick(toolButton(w, "tbrStandard", "actFileClose"), Qt::LeftButton);
        QCOMPARE(w.toolbox()->Notebook->currentIndex(), int(TfrmToolbox::Blank));
    }

    void windowsAndPanelsShowTheirContentWhole()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.minimumSize(), QSize(600, 400));
        for (const char* name : {"tbrStandard", "tbrEdit", "tbrTools"}) {
            // Qt gives this name to the button a tool bar shows when its actions don't fit. Its
            // being hidden means that every button is visible at the start size.
            auto* overflow = w.toolBar(QString::fromLatin1(name))->findChild<QToolButton*>("qt_toolbar_ext_button");
            QVERIFY2(overflow && !overflow->isVisible(), name);
        }

        // The colour kind of a 24-bit FSH entry of type 125 in the last status panel.
        ImageWindow* window = openPicture(w, 8, 8);
        window->shpiType = 125;
        // The type was set after the window was opened, so activation is run again to fill the
        // status panels from it.
        window->FormActivate();
        QLabel* kind = w.panel(2);
        QCOMPARE(kind->text(), QStringLiteral("RGB 125"));
        QApplication::processEvents();
        // Measures the room inside the label's margins against the text, since a label cuts off
        // what does not fit.
        QVERIFY(kind->contentsRect().width() >= kind->fontMetrics().horizontalAdvance(kind->text()));
    }

    void fixedSizeDialogsShowTheirContentWhole()
    {
        ShellHarness h;
        TOstraParent& w = h.start();
        ostra::TfrmPNGDialog png(&w, w.tahomaInstalled(), QString::fromLatin1(kHomePageAddress), h.prompter);
        ShpiHeaderCopy copy;
        copy.entryHeader = {123, 0, 16, 16, 0, 0, 0, 0};
        FshSaveDialogModel model(copy, false);
        TfrmFSHDialog fsh(model, &w);
        TfrmAssociate associate(h.registry, w.ostraIni(), h.prompter);
        TfrmPreferences preferences(w.settings(), w.toolTipFilter(), w.tahomaInstalled());
        // The type is spelled out because the four dialogs are of different classes and the list
        // could not be deduced from their pointers.
        for (QDialog* dialog : std::initializer_list<QDialog*>{&png, &fsh, &associate, &preferences}) {
            dialog->show();
            // Asked for after show(), when fonts and layout are settled.
            const QSize needed = dialog->minimumSizeHint();
            QVERIFY2(dialog->width() >= needed.width() && dialog->height() >= needed.height(),
                     qPrintable(dialog->windowTitle()));
            dialog->reject();
        }
        // The tab titles of the PNG options are not shortened.
        QTabBar* tabs = png.PageControl1->tabBar();
        // Strictly wider than the text, so there is some padding left; a shortened title would not
        // have it.
        for (int i = 0; i < tabs->count(); ++i)
            QVERIFY(tabs->tabRect(i).width() > tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)));
    }

    void toolBarButtonsShowThemePictures()
    {
        // The pictures come from the installed theme, so a machine without it skips the test and
        // does not fail it.
        if (QStandardPaths::locate(QStandardPaths::GenericDataLocation, "icons/breeze/index.theme").isEmpty())
            QSKIP("the Breeze icon theme is not installed");
        ShellHarness h;
        TOstraParent& w = h.start();
        for (const char* name : {"tbrStandard", "tbrEdit", "tbrTools"})
            for (QAction* act : w.toolBar(QString::fromLatin1(name))->actions()) {
                if (act->isSeparator() || act->objectName().isEmpty()) continue;
                // A theme picture carries its name; a drawn tile has none.
                QVERIFY2(!act->icon().name().isEmpty(), qPrintable(act->objectName()));
                // A name alone does not prove that a picture can be drawn, so one is rendered at
                // 20 x 20.
                QVERIFY2(!act->icon().pixmap(20, 20).isNull(), qPrintable(act->objectName()));
            }
    }

    void helpCommandsSayWhenTheHelpFileIsMissing()
    {
        ShellHarness h;
        const QString helpFile = h.programFolder() + "/" + QString::fromLatin1(kHelpFileName);
        FileHelpService help(helpFile, h.opener, h.prompter);
        // Has to be set before start(), which builds the window from the harness's services.
        h.services.help = &help;
        TOstraParent& w = h.start();
        const QStringList items{"mnu_OstraGraphHelp", "mnu_OstraGraphHelpSearch", "mnu_HowToUseHelp"};
        for (const QString& item : items) w.action(item)->trigger();
        const QString note = QString::fromLatin1(kHelpFileNotInstalled).arg(QDir::toNativeSeparators(helpFile));
        // Each of the three commands gives the same note, with the path in the platform's own
        // separators, and nothing is passed to the opener.
        QCOMPARE(h.prompter.messageTexts(), QStringList(3, note));
        QVERIFY(h.opener.files.isEmpty());

        QFile file(helpFile);
        // An empty file will do, because only its presence is looked at before it is handed to the
        // opener.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        for (const QString& item : items) w.action(item)->trigger();
        QCOMPARE(h.opener.files, QStringList(3, helpFile));
        // Still the three notes from the first round, so no command complained this time. It also
        // shows that the file is looked for at each command and not once at start.
        QCOMPARE(h.prompter.messageTexts().size(), 3);
    }
};

// Supplies main() with a QApplication. The moc file is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(WindowStatesTest)
#include "window_states_qtest.moc"
