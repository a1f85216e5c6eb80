#pragma once
// A three-state box of the association dialog: 0 unchecked (give the extension
// back), 1 checked (make the editor its program), 2 grey (leave it). A click cycles
// 0 → 1 → 2 → 0.

#include <QCheckBox>

namespace ostra::shell {

class AssociationBox : public QCheckBox {
    Q_OBJECT
public:
    AssociationBox(const QString& text, QWidget* parent = nullptr);

    int associationState() const;
    // Values other than 1 and 2 set 0.
    void setAssociationState(int state);

protected:
    void nextCheckState() override;
};

}  // namespace ostra::shell
