// Main window creation, settings, activation, drops, help and closing.
#include "ostra/shell/window/ostra_parent.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "ostra/editing/widgets/color_btn.h"
#include "ostra/formats/core/core_globals.h"
#include "ostra/shell/shell_constants.h"
#include "ostra/shell/tree/find_dialog.h"
#include "ostra/shell/window/image_window.h"
#include "ostra/shell/window/tool_tip_filter.h"
#include "platform/platform_profile.h"

namespace ostra::shell {

// Entry i gets i in all four of its bytes, so entry 128 is {128, 128, 128, 128}.
void TOstraParent::fillGrayPalette()
{
    auto& palette = coreGlobals().currentPalette;
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<std::uint8_t>(i);
        palette[static_cast<std::size_t>(i)] = {v, v, v, v};
    }
}

TOstraParent::TOstraParent(ShellServices& services, const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), services_(services), sink_(*services.prompter), ostraIni_(OstraIni::inWindowsFolder())
{
    // FormCreate, in its order.
    const platform::PlatformProfile& profile = platform::currentPlatformProfile();
    win9x_ = !profile.windowsVersion.ntFamily;
    screenBitsPerPixel_ = profile.screenBitsPerPixel;
    tahomaInstalled_ = profile.tahomaInstalled;
    QFont windowFont = font();
    windowFont.setFamily(tahomaInstalled_ ? QStringLiteral("Tahoma") : QStringLiteral("MS Sans Serif"));
    setFont(windowFont);
    setAcceptDrops(true);
    fillGrayPalette();
    setWindowTitle(QString::fromLatin1(kTitleText));
    // Argument 0 is the program itself. The path is only stored here, and firstActivation opens it
    // once the window is up.
    pendingOpenPath_ = arguments.size() > 1 ? arguments[1] : QString();

    toolTipFilter_ = new ToolTipFilter(this);
    // Installed on the application, the filter sees the events of every widget. It must exist
    // before readSettings, which passes it the tool tip setting.
    qApp->installEventFilter(toolTipFilter_);
    // The order matters: readSettings looks up actions and tool bars and writes to the colour
    // buttons, so these must exist by then. widenForToolBars in turn depends on the visibility and
    // window size that readSettings restores.
    buildFrame();
    buildActions();
    buildMenus();
    buildToolBars();
    buildColourButtons();
    readSettings();
    widenForToolBars();
    rebuildRecentMenus();
    UpdateActionStates();

    buildToolForms();
}

TOstraParent::~TOstraParent()
{
    // The children's recent lists save before the main list, so the main list wins.
    for (QMdiSubWindow* child : mdi_->findChildren<QMdiSubWindow*>()) {
        // Without this, the child's destroyed signal would call back into a main window that is
        // itself being torn down.
        child->disconnect(this);
        delete child;
    }
    mdi_->disconnect(this);
    recentFiles_.reset();
}

void TOstraParent::buildFrame()
{
    setMinimumSize(600, 400);
    resize(649, 516);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setHandleWidth(4);
    splitter->setChildrenCollapsible(false);
    tree_ = new ShellTree(splitter);
    tree_->setMinimumWidth(40);
    mdi_ = new QMdiArea(splitter);
    mdi_->setAcceptDrops(false);
    // Drops are taken by the viewport, and the event filter installed on it passes them to the
    // same handlers the main window uses.
    mdi_->viewport()->setAcceptDrops(true);
    mdi_->viewport()->installEventFilter(this);
    splitter->addWidget(tree_);
    splitter->addWidget(mdi_);
    // Only the MDI side has a stretch factor, so a wider window gives its extra room to the
    // pictures and not to the tree.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({190, 455});
    setCentralWidget(splitter);

    static constexpr int kPanelWidths[] = {400, 150, 50};
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(this);
        panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The last panel grows with its text ("RGB 125", "P42 LZ").
        if (i == 2)
            panels_[i]->setMinimumWidth(kPanelWidths[i]);
        else
            panels_[i]->setFixedWidth(kPanelWidths[i]);
        statusBar()->addPermanentWidget(panels_[i], i == 2 ? 1 : 0);
    }
    tree_->setFocus();

    connect(tree_, &ShellTree::nodePressed, this, [this](Qt::MouseButton button, const QPoint& position) {
        pickNode(button, position);
    });
    connect(tree_, &ShellTree::nodeReleased, this, [this](Qt::MouseButton button) {
        if (button == Qt::RightButton) action("actToolsFindGraphic")->trigger();
        scheduleActionStates();
    });
    connect(tree_, &ShellTree::treeKeyPressed, this, [this](QKeyEvent* event) { treeKey(event); });
    connect(tree_, &QTreeWidget::itemSelectionChanged, this, &TOstraParent::scheduleActionStates);
    // The paste commands depend on whether the clipboard holds an image, so a clipboard change
    // needs a new computation too.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &TOstraParent::scheduleActionStates);
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        // The signal comes with a null pointer when no child is active. An image window updates
        // the action states at the end of FormActivate, so only the other cases schedule an
        // update.
        if (auto* window = sub ? qobject_cast<ImageWindow*>(sub->widget()) : nullptr)
            window->FormActivate();
        else
            scheduleActionStates();
    });
}

void TOstraParent::readSettings()
{
    const StartupSettings start = readStartupSettings(ostraIni_.read());
    settings_ = start.editor;
    // Without a stored window position, the size set in buildFrame stays.
    if (start.window) {
        move(start.window->left, start.window->top);
        // The normal size is set before the minimized or maximized state, so that the window has
        // it to return to. States 1 and 2 are the numbers writeSettings stores.
        resize(start.window->width, start.window->height);
        if (start.window->state == 1) setWindowState(Qt::WindowMinimized);
        if (start.window->state == 2) setWindowState(Qt::WindowMaximized);
    }
    action("actColorsPasteTransp")->setChecked(settings_.pasteTransparent);
    toolTipFilter_->setShowToolTips(settings_.showToolTips);
    // The list is created here and not earlier because its length is one of the settings just
    // read.
    recentFiles_ = std::make_unique<RecentFileList>(*services_.recentFiles, settings_.filesInMRUList);
    toolBar("tbrStandard")->setVisible(start.toolBars.command);
    toolBar("tbrEdit")->setVisible(start.toolBars.edit);
    toolBar("tbrTools")->setVisible(start.toolBars.tools);
    fgColor_->CurrColor = settings_.currentFGColor;
    bkColor_->CurrColor = settings_.currentBKColor;
    coreGlobals().shpiShowMipMaps = settings_.showMipMaps;
    coreGlobals().shpiDisplayTransparent = settings_.displayTransparent;
    action("MnuCmdBar")->setChecked(start.toolBars.command);
    action("MnuEditBar")->setChecked(start.toolBars.edit);
    action("MnuToolsBar")->setChecked(start.toolBars.tools);
}

void TOstraParent::widenForToolBars()
{
    // The Standard bar has its own row; Edit and Tools share the next one.
    auto widthOf = [this](const char* name) {
        const QToolBar* bar = toolBar(QString::fromLatin1(name));
        // isHidden tells whether the bar was hidden on purpose. isVisible would be false for all
        // the bars here, as the main window is not shown yet.
        return bar->isHidden() ? 0 : bar->sizeHint().width();
    };
    // The wider row decides. With Standard at 500, Edit at 400 and Tools at 300, the window needs
    // 700, so a width of 649 grows to 700 if the screen has the room. A window that is already
    // wider is left alone.
    const int rows = std::max(widthOf("tbrStandard"), widthOf("tbrEdit") + widthOf("tbrTools"));
    int needed = rows;
    if (const QScreen* shown = screen()) needed = std::min(needed, shown->availableGeometry().width());
    if (width() < needed) resize(needed, height());
}

void TOstraParent::writeSettings()
{
    ExitValues values;
    values.editor = settings_;
    // The position includes the frame while the size does not, which matches move and resize in
    // readSettings. Mixing them up would shift or grow the window at each start.
    values.window.top = frameGeometry().top();
    values.window.left = frameGeometry().left();
    values.window.height = height();
    values.window.width = width();
    values.window.state = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    values.toolBars.command = !toolBar("tbrStandard")->isHidden();
    values.toolBars.edit = !toolBar("tbrEdit")->isHidden();
    values.toolBars.tools = !toolBar("tbrTools")->isHidden();
    // The folder may not exist yet, and writing a file does not create it.
    QDir().mkpath(QFileInfo(ostraIni_.path()).absolutePath());
    ostraIni_.write([&](platform::IniFile& ini) { writeExitSettings(ini, values); });
}

bool TOstraParent::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::StatusTip:
        // The long part of a hint goes to panel 0, not over the panels.
        panels_[0]->setText(static_cast<QStatusTipEvent*>(event)->tip());
        // Returning here keeps QMainWindow from showing the tip in the status bar itself.
        return true;
    case QEvent::WindowActivate: firstActivation(); break;
    case QEvent::Show:
        // Under a display without a window manager nothing activates the window.
        QTimer::singleShot(0, this, [this] { firstActivation(); });
        break;
    default: break;
    }
    return QMainWindow::event(event);
}

// Opens the file named on the command line, once. It can be reached from both the activation and
// the show event, whichever comes first.
void TOstraParent::firstActivation()
{
    if (pendingOpenPath_.isEmpty()) return;
    const QString path = pendingOpenPath_;
    // Cleared before the file is opened, so an activation that arrives during the open finds
    // nothing left to do.
    pendingOpenPath_.clear();
    OpenGraphicFile(path);
    UpdateActionStates();
}

void TOstraParent::dragEnterEvent(QDragEnterEvent* event)
{
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) {
            event->acceptProposedAction();
            return;
        }
}

// Opens the first local file of the drop and ignores the rest. dragEnterEvent accepts on the same
// test, so a drag of web links alone is refused from the start.
void TOstraParent::dropEvent(QDropEvent* event)
{
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) {
            event->acceptProposedAction();
            services_.prompter->beep();
            openDroppedFile(url.toLocalFile());
            return;
        }
}

// Handles two kinds of watched object: the frames of image windows, for their close, and the MDI
// viewport, for drags and drops.
bool TOstraParent::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close) {
        auto* sub = qobject_cast<QMdiSubWindow*>(watched);
        if (auto* window = sub ? qobject_cast<ImageWindow*>(sub->widget()) : nullptr) {
            if (!window->closeQuery()) {
                event->ignore();
                // The event is consumed as well as ignored, so the frame never starts to close.
                return true;
            }
            // FormClose: the zoom editor hands its picture back and re-enables the
            // menus before the window goes; then the panels and caption are reset.
            window->closeZoomEditor();
            emptyStatusPanels();
            resetCaption();
            scheduleActionStates();
            // Letting the event through makes the frame carry out the close.
            return false;
        }
    }
    if (watched == mdi_->viewport()) {
        if (event->type() == QEvent::DragEnter) {
            dragEnterEvent(static_cast<QDragEnterEvent*>(event));
            return true;
        }
        if (event->type() == QEvent::Drop) {
            dropEvent(static_cast<QDropEvent*>(event));
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TOstraParent::openDroppedFile(const QString& path)
{
    // The path is used whole.
    OpenGraphicFile(path);
    const int kind = state_.currentFileKind;
    // Setting the current item does not send a node press, so pickNode is called to do what a left
    // click would.
    if (kind == 2 || kind == 4) {
        tree_->setCurrentItem(tree_->itemAtAbsolute(0));
        pickNode(Qt::LeftButton, {});
    } else if (kind == 3 || kind == 6) {
        tree_->setCurrentItem(tree_->itemAtAbsolute(0));
        pickNode(Qt::LeftButton, {});
        // These kinds need two picks: item 0 first, then item 1 after the tree has been expanded.
        // Kinds outside both branches leave the tree's selection alone.
        tree_->expandAll();
        tree_->setCurrentItem(tree_->itemAtAbsolute(1));
        pickNode(Qt::LeftButton, {});
    }
}

// A missing file is removed from the list, the menus are rebuilt and the user is told. The file
// that is already open is not loaded again.
void TOstraParent::recentFileClicked(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        recentFiles_->remove(path);
        rebuildRecentMenus();
        services_.prompter->message(QString::fromLatin1(kFileNoLongerExists), {}, platform::MessageIcon::None,
                                    platform::MessageButtons::Ok);
        return;
    }
    if (path == state_.currentFileName) return;
    OpenGraphicFile(path);
    // setChecked does not emit triggered, so this only shows the button as pressed.
    action("btnToolSelect")->setChecked(true);
    UpdateActionStates();
}

void TOstraParent::emptyStatusPanels()
{
    for (QLabel* panel : panels_) panel->clear();
}

void TOstraParent::resetCaption() { setWindowTitle(QString::fromLatin1(kTitleText)); }

// Works in two passes, so a refusal at the last window finds all the earlier ones still open.
// Settings are written only once nothing can stop the close any more.
void TOstraParent::closeEvent(QCloseEvent* event)
{
    // Each image window's close query first; one refusal keeps the editor open.
    const auto children = mdi_->subWindowList();
    for (QMdiSubWindow* child : children) {
        auto* window = qobject_cast<ImageWindow*>(child->widget());
        if (window && !window->closeQuery()) {
            event->ignore();
            return;
        }
    }
    // Then the children go without their own close handling.
    for (QMdiSubWindow* child : children) {
        // With the filter gone, deleting the child cannot ask the save question a second time.
        child->removeEventFilter(this);
        child->disconnect(this);
        delete child;
    }
    // This file is removed only after the last point at which a window can refuse, since the
    // editor goes on running after a refusal.
    if (!state_.pakCopyPath.isEmpty() && QFile::exists(state_.pakCopyPath)) QFile::remove(state_.pakCopyPath);
    writeSettings();
    // The find dialog is created on first use and may not exist, hence the test.
    if (findDialog_) findDialog_->close();
    palEd_->close();
    palWiz2_->close();
    event->accept();
}

QMdiSubWindow* TOstraParent::addChild(QWidget* content)
{
    QMdiSubWindow* sub = mdi_->addSubWindow(content);
    // Closing the frame deletes it, and the destroyed signal connected below then brings the
    // action states up to date.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(content->windowTitle());
    sub->show();
    connect(sub, &QObject::destroyed, this, [this] { scheduleActionStates(); });
    return sub;
}

ImageWindow* TOstraParent::activeImageWindow() const
{
    return qobject_cast<ImageWindow*>(currentChildContent());
}

ImageWindow* TOstraParent::createImageWindow()
{
    auto* window = new ImageWindow(*this);
    QMdiSubWindow* sub = addChild(window);
    sub->installEventFilter(this);
    // Qt calls the filter installed last first, so the window sees events before the main window
    // does. It consumes only Escape releases, and a Close event still reaches the main window's
    // filter.
    sub->installEventFilter(window);
    return window;
}

QWidget* TOstraParent::currentChildContent() const
{
    // The current child is kept when the program loses the focus, whereas the active one may then
    // be null.
    QMdiSubWindow* sub = mdi_->currentSubWindow();
    return sub ? sub->widget() : nullptr;
}

// The dialog is created and connected on the first call only. Later calls return the same one, so
// a search runs once for each request.
FindDialog* TOstraParent::findDialog()
{
    if (!findDialog_) {
        findDialog_ = new FindDialog(this);
        connect(findDialog_, &FindDialog::findNext, this, [this](const QString& text, bool matchCase, bool down) {
            if (!findInTree(*tree_, text, matchCase, down))
                services_.prompter->message(QString::fromLatin1(kTextNotFound), {}, platform::MessageIcon::None,
                                            platform::MessageButtons::Ok);
        });
    }
    return findDialog_;
}

}  // namespace ostra::shell
