#pragma once
// Fixed-size dialogs: the designed size, grown where the content needs more room
// (another font, longer texts), so no control or title is cut.

#include <QSize>
#include <QWidget>

namespace ostra {

// Call once the dialog's layout holds all its controls.
inline void fixDialogSize(QWidget& dialog, QSize designed)
{
    dialog.setFixedSize(designed.expandedTo(dialog.minimumSizeHint()));
}

}  // namespace ostra
