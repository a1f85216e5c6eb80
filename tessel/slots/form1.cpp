// Construction, the services the create dialogs use, and the image-button and link actions.
#include "tessel/slots/form1.h"

#include "platform/settings_store.h"
#include "platform/shell_opener.h"
#include "tessel/create/create_dialog_factory.h"
#include "tessel/helpers/image_button.h"
#include "tessel/helpers/link_label.h"
#include "tessel/helpers/skip_on_error.h"
#include "tessel/helpers/splice_waiter.h"
#include "tessel/helpers/web_links.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace tessel {
namespace {

constexpr int buttonsPerSlot = 6;
enum SlotButtonRole { SwitchRole = 1, CreateRole, MakeZipRole, RefreshRole, FolderRole, HelpRole };

}  // namespace

Form1::Form1(Form1Environment environment)
    : env_(std::move(environment)), spliceWaiter_(std::make_unique<SpliceWaiter>(env_.processes, this))
{
    if (!env_.endProgram) env_.endProgram = [](int exitCode) { QCoreApplication::exit(exitCode); };
    if (!env_.startWindowDrag) {
        env_.startWindowDrag = [](QWidget* window) {
            if (QWindow* handle = window->windowHandle()) handle->startSystemMove();
        };
    }
    // While a create dialog is open this window is hidden; closing the dialog must
    // bring it back, not end the program.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    buildWindow();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

Form1::~Form1()
{
    // Dialogs have no parent; one still open or awaiting deletion goes with the window.
    for (QPointer<QWidget>& dialog : dialogs_) delete dialog.data();
}

ImageButton* Form1::imageButton(int index) const
{
    const auto found = FBU_.find(index);
    return found == FBU_.end() ? nullptr : found->second;
}

void Form1::setStatus(const QString& text)
{
    LBSS_->setText(text);
}

void Form1::RE(int n)
{
    catalogue_->RE(n);
}

void Form1::FO(int n)
{
    catalogue_->FO(n);
}

void Form1::SW(int n)
{
    switches_->SW(n);
}

void Form1::FBU_Click(int index)
{
    skipOnError([&] {
        if (index == CloseButton) return shutdown(0);
        if (index == MinimiseButton) return showMinimized();
        if (index == CheckInstallButton) return runArchiveSetup();
        if (index < 1 || index > buttonsPerSlot * SlotCount) return;
        const int n = (index - 1) / buttonsPerSlot + 1;
        switch ((index - 1) % buttonsPerSlot + 1) {
        case SwitchRole: return SW(n);
        case CreateRole: return openCreateDialog(n);
        case RefreshRole: return RE(n);
        case FolderRole: return FO(n);
        default: return;  // Make Zip and Help do nothing
        }
    });
}

void Form1::FLB_Click(int index)
{
    // The shell's answer is not looked at: a missing target fails silently.
    skipOnError([&] {
        platform::ShellOpener& opener = env_.opener;
        switch (index) {
        case 0: opener.openFolder(gameRoot()); break;
        case 1: opener.openFolder(env_.paths.inGameRoot(QStringLiteral("data"))); break;
        case 2: opener.openFile(env_.paths.inGameRoot(QStringLiteral("ORVN\\tut\\Parvel.pdf")),
                                  env_.paths.inGameRoot(QStringLiteral("ORVN\\tut"))); break;
        case 3:
        case 4: {
            const QString url = webLinkAddress(env_.settings, index);
            // The address comes from the settings file: nothing but a web page may open.
            if (platform::isWebAddress(url)) opener.openUrl(url);
            break;
        }
        default: break;
        }
    });
}

void Form1::openCreateDialog(int n)
{
    QPointer<QWidget>& dialog = dialogs_[n - 1];
    if (!dialog) dialog = env_.dialogs.create(n, *this);
    if (!dialog) return;
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    hide();
}

void Form1::showMainWindow()
{
    // A dialog closed by the shutdown must not bring the window back.
    if (shuttingDown_ || endedAtOnce_) return;
    show();
    raise();
    activateWindow();
}

void Form1::setSlotRefreshTimer(int slot, bool on)
{
    if (slot < 1 || slot > SlotCount) return;
    QTimer* timer = Timer(slot);
    if (on) timer->start();
    else timer->stop();
}

}  // namespace tessel
