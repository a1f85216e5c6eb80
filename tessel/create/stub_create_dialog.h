#pragma once
// Stands in for a create dialog that is not built yet: it has the dialog's name as
// caption, DEL, SAVE and close, and stores back the avatar choice it found.

#include "tessel/create/create_dialog_base.h"

namespace tessel {

class StubCreateDialog : public CreateDialogBase {
    Q_OBJECT
public:
    StubCreateDialog(const QString& dialogName, int slot, MainWindowServices& services);

    void Command1();
    void F_A();

protected:
    QString avatarChoice() const override { return avatarChoice_; }

private:
    QString avatarChoice_;
};

}  // namespace tessel
