/*
 * Carries a create dialog through its close: closeEvent runs unload, which stores the avatar
 * choice and then shows the main window, once per dialog.
 */
#include "tessel/create/create_dialog_base.h"

#include "platform/settings_store.h"
#include "tessel/create/main_window_services.h"
#include "tessel/helpers/skip_on_error.h"

#include <QCloseEvent>

namespace tessel {

CreateDialogBase::CreateDialogBase(int slot, MainWindowServices& services)
    : QWidget(nullptr), slot_(slot), services_(services)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void CreateDialogBase::announceSetDeleted()
{
    services_.setSlotRefreshTimer(slot_, true);
}

void CreateDialogBase::announceSetSaved()
{
    services_.setSlotRefreshTimer(slot_, false);
}

void CreateDialogBase::closeEvent(QCloseEvent* event)
{
    unload();
    event->accept();
}

void CreateDialogBase::unload()
{
    // A widget can get several close events; later ones skip both steps.
    if (unloaded_) return;
    unloaded_ = true;
    // Guarded apart from the next step, so a failed store still lets the main window return.
    skipOnError([this] { services_.settings().set(QStringLiteral("sig"), avatarChoice()); });
    skipOnError([this] { services_.showMainWindow(); });
}

}  // namespace tessel
