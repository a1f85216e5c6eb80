#pragma once
// "Rotate": an angle of -90..90 degrees; OK only, Enter acts as OK, Escape does nothing.

#include <QDialog>

class QSpinBox;

namespace ostra::edit {

class TfrmRotate : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRotate(bool tahomaInstalled, QWidget* parent = nullptr);

    QSpinBox* edtAngle;

public slots:
    void prepareShow();
    // No Cancel and no close box: nothing closes the dialog but OK.
    void reject() override {}

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace ostra::edit
