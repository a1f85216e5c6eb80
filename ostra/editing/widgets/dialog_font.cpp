/*
 * Switches a dialog to one of two font families, keeping its current size and style.
 */
#include "ostra/editing/widgets/dialog_font.h"

namespace ostra::edit {

void applyDialogFont(QWidget& dialog, bool tahomaInstalled)
{
    QFont font = dialog.font();
    font.setFamily(tahomaInstalled ? QStringLiteral("Tahoma") : QStringLiteral("MS Sans Serif"));
    dialog.setFont(font);
}

}  // namespace ostra::edit
