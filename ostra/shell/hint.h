#pragma once
// "Short|Long": the short part becomes the tool tip, the long part (the whole hint
// when it has no "|") the status tip, which the main window shows in panel 0.

#include <QString>

namespace ostra::shell {

template <typename Target>  // a QAction or a QWidget
void applyHint(Target* target, const QString& hint)
{
    const qsizetype bar = hint.indexOf('|');
    target->setToolTip(bar < 0 ? hint : hint.left(bar));
    target->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

}  // namespace ostra::shell
