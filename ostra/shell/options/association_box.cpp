/*
 * Maps the three check states to the numbers 0, 1 and 2 and back, so a click can step through them
 * by arithmetic.
 */
#include "ostra/shell/options/association_box.h"

namespace ostra::shell {

AssociationBox::AssociationBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) { setTristate(true); }

int AssociationBox::associationState() const
{
    switch (checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    case Qt::Unchecked: break;
    }
    return 0;
}

void AssociationBox::setAssociationState(int state)
{
    setCheckState(state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

// Replaces QCheckBox's own click order; from 2, (2 + 1) % 3 wraps to 0.
void AssociationBox::nextCheckState() { setAssociationState((associationState() + 1) % 3); }

}  // namespace ostra::shell
