#pragma once
// Makes the create dialog of a slot; the main window knows nothing else of them.

#include <QString>
#include <array>
#include <map>

class QWidget;

namespace tessel {

class MainWindowServices;

class CreateDialogFactory {
public:
    virtual ~CreateDialogFactory() = default;

    // A new top-level dialog for the slot, or null for the slots without one (7, 13).
    virtual QWidget* create(int slot, MainWindowServices& services) const;

private:
    // The adboard's and lightning patch's source paths outlive their dialogs.
    mutable std::map<int, std::array<QString, 13>> sourceFiles_;
};

}  // namespace tessel
