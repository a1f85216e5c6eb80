/*
 * Gives dialogs a common font and a button row already wired to accept and reject. The caller
 * still has to put the returned row into its layout.
 */
#include "ostra/editing/widgets/dialog_common.h"

#include <QDialogButtonBox>
#include <QPushButton>

namespace ostra::edit {

void applyDialogFont(QWidget& dialog, bool tahomaInstalled)
{
    // Starting from the dialog's own font keeps its size and weight; only the family changes.
    QFont font = dialog.font();
    font.setFamily(tahomaInstalled ? QStringLiteral("Tahoma") : QStringLiteral("MS Sans Serif"));
    dialog.setFont(font);
}

QDialogButtonBox* addOkCancelButtons(QDialog& dialog, const QString& okText, const char* okName,
                                     const QString& cancelText, const char* cancelName)
{
    // The dialog is the parent and so deletes the row.
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(okText, QDialogButtonBox::AcceptRole)->setObjectName(QLatin1String(okName));
    buttons->addButton(cancelText, QDialogButtonBox::RejectRole)->setObjectName(QLatin1String(cancelName));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

}  // namespace ostra::edit
