#include "tessel/create/create_dialog_factory.h"

#include "tessel/create/stub_create_dialog.h"
#include "tessel/slots/slot_table.h"

namespace tessel {

QWidget* CreateDialogFactory::create(int slot, MainWindowServices& services) const
{
    if (slot < 1 || slot > SlotCount) return nullptr;
    const char* dialogName = slotInfo(slot).createDialog;
    if (!dialogName) return nullptr;
    return new StubCreateDialog(QString::fromLatin1(dialogName), slot, services);
}

}  // namespace tessel
