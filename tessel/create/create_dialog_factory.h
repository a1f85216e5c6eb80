#pragma once
// Makes the create dialog of a slot; the main window knows nothing else of them.

class QWidget;

namespace tessel {

class MainWindowServices;

class CreateDialogFactory {
public:
    virtual ~CreateDialogFactory() = default;

    // A new top-level dialog for the slot, or null for the slots without one (7, 13).
    virtual QWidget* create(int slot, MainWindowServices& services) const;
};

}  // namespace tessel
