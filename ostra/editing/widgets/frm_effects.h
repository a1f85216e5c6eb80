#pragma once
// "Effects": the Gradient and Plasma pages of the background commands.

#include <QDialog>

#include "ostra/editing/core/gradient.h"

class QComboBox;
class QLineEdit;
class QStackedWidget;

namespace platform {
class Prompter;
}

namespace ostra::edit {

class TColorBtn;

// The type box's items are not in the style enumeration's order.
TGradientStyle gradientStyleForItem(int item);
// 45 when the text is not a whole number.
int parseGradientAngle(const QString& text);
// 700 when the text is not a whole number.
int parsePlasmaSmoothness(const QString& text);

class TEffects : public QDialog {
    Q_OBJECT
public:
    enum Page { GradientPage = 0, PlasmaPage = 1 };

    explicit TEffects(platform::Prompter& prompter, QWidget* parent = nullptr);

    QStackedWidget* notebook;
    QComboBox* cbStyle;
    QLineEdit* meAngle;
    TColorBtn* ColorBtn1;
    TColorBtn* ColorBtn2;
    QLineEdit* EdSmoothness;

    TGradientStyle gradientStyle() const;
    int angle() const;
    int smoothness() const;

public slots:
    // A release on a colour button: the colour dialog with its colour.
    void chooseColor(TColorBtn* button);

private:
    platform::Prompter& prompter_;
};

}  // namespace ostra::edit
