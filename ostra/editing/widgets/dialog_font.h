#pragma once
// The font of the adjustment dialogs: "Tahoma" when installed, else "MS Sans Serif".

#include <QWidget>

namespace ostra::edit {

void applyDialogFont(QWidget& dialog, bool tahomaInstalled);

}  // namespace ostra::edit
