#pragma once
// What the adjustment dialogs share: their font ("Tahoma" when installed, else
// "MS Sans Serif") and their OK and Cancel row.

#include <QDialog>

class QDialogButtonBox;

namespace ostra::edit {

void applyDialogFont(QWidget& dialog, bool tahomaInstalled);

// An accepting and a rejecting button (captions and object names as given),
// wired to the dialog's accept() and reject().
QDialogButtonBox* addOkCancelButtons(QDialog& dialog, const QString& okText, const char* okName,
                                     const QString& cancelText, const char* cancelName);

}  // namespace ostra::edit
