/*
 * Looks up a slot's kind and builds its dialog.
 */
#include "tessel/create/create_dialog_factory.h"

#include "tessel/create/create_dialog.h"

namespace tessel {

QWidget* CreateDialogFactory::create(int slot, MainWindowServices& services) const
{
    const KindSpec* kind = kindSpecOfSlot(slot);
    if (!kind) return nullptr;
    // A slot's first dialog inserts empty cells; std::map keeps this reference valid through later
    // inserts.
    return new CreateDialog(*kind, sourceFiles_[slot], services);
}

}  // namespace tessel
