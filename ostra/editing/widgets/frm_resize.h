#pragma once
// "Image Size": width and height, or a percentage of the size shown at opening.

#include <QDialog>

class QSpinBox;

namespace ostra::edit {

class TfrmResize : public QDialog {
    Q_OBJECT
public:
    explicit TfrmResize(bool tahomaInstalled, QWidget* parent = nullptr);

    // The operations refuse sizes out of range; the fields take nearly anything.
    QSpinBox* edtWidth;
    QSpinBox* edtHeight;
    QSpinBox* edtPercent;

public slots:
    // On showing: the caller's width and height become the base of the percentage.
    void prepareShow();
    void edtPercentChange(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    int baseWidth_ = 0;
    int baseHeight_ = 0;
};

}  // namespace ostra::edit
