/*
 * Collects the settings of a gradient or a plasma effect, each on its own page of one stack,
 * without drawing anything itself. The caller brings the wanted page to the front, runs the dialog
 * and reads the typed getters, which turn missing or malformed text into defaults, so OK is never
 * refused. The two colours are read from the buttons, which chooseColor updates.
 */
#include "ostra/editing/widgets/frm_effects.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "ostra/editing/widgets/color_btn.h"
#include "platform/prompter.h"

namespace ostra::edit {

TGradientStyle gradientStyleForItem(int item)
{
    // The order must match the entries of cbStyle, since the list index selects the style: item 4,
    // "Rectangle", gives gsRectangle. An empty choice, -1, gives gsVertical.
    static constexpr TGradientStyle kStyles[] = {
        TGradientStyle::gsVertical,  TGradientStyle::gsVertCenter, TGradientStyle::gsHorizontal,
        TGradientStyle::gsHorizCenter, TGradientStyle::gsRectangle, TGradientStyle::gsElliptic,
        TGradientStyle::gsRadial1,   TGradientStyle::gsRadial2};
    return item >= 0 && item < 8 ? kStyles[item] : TGradientStyle::gsVertical;
}

int parseGradientAngle(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // Surrounding spaces are accepted, so " 90 " gives 90. Empty text, "4.5" or a number too large
    // for int gives 45. The value is not limited to a full turn: 720 stays 720.
    return ok ? value : 45;
}

int parsePlasmaSmoothness(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 700;
}

TEffects::TEffects(platform::Prompter& prompter, QWidget* parent) : QDialog(parent), prompter_(prompter)
{
    setWindowTitle(QStringLiteral("Effects"));
    setWindowFlags(Qt::Tool);
    notebook = new QStackedWidget(this);

    auto* gradient = new QWidget(notebook);
    gradient->setObjectName("Gradient");
    cbStyle = new QComboBox(gradient);
    cbStyle->addItems({"Vertical", "VertCenter", "Horizontal", "HorizCenter", "Rectangle", "Elliptic", "Radial1", "Radial2"});
    cbStyle->setCurrentIndex(1);
    meAngle = new QLineEdit(QStringLiteral("45"), gradient);
    ColorBtn1 = new TColorBtn(gradient);
    ColorBtn1->CurrColor = rgb(255, 0, 0);
    ColorBtn1->CurrIndex = 0;
    ColorBtn1->setFixedSize(39, 20);
    ColorBtn2 = new TColorBtn(gradient);
    // Only the index is set here; the end colour keeps the button's default, white.
    ColorBtn2->CurrIndex = 0;
    ColorBtn2->setFixedSize(39, 20);
    auto* gradientForm = new QFormLayout(gradient);
    gradientForm->addRow(QStringLiteral("Type:"), cbStyle);
    gradientForm->addRow(QStringLiteral("Degrees:"), meAngle);
    gradientForm->addRow(QStringLiteral("Start Color:"), ColorBtn1);
    gradientForm->addRow(QStringLiteral("End Color:"), ColorBtn2);
    notebook->addWidget(gradient);

    auto* plasma = new QWidget(notebook);
    plasma->setObjectName("Plasma");
    // Starts empty, so smoothness() returns 700 until a number is typed.
    EdSmoothness = new QLineEdit(plasma);
    (new QFormLayout(plasma))->addRow(QStringLiteral("Smoothness:"), EdSmoothness);
    notebook->addWidget(plasma);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName("btnOK");
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole)->setObjectName("btnCancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(notebook);
    layout->addWidget(buttons);
    // Acts on the release, when the button has already returned to its raised look.
    for (TColorBtn* button : {ColorBtn1, ColorBtn2})
        connect(button, &TColorBtn::mouseUp, this, [this, button] { chooseColor(button); });
}

TGradientStyle TEffects::gradientStyle() const { return gradientStyleForItem(cbStyle->currentIndex()); }
int TEffects::angle() const { return parseGradientAngle(meAngle->text()); }
int TEffects::smoothness() const { return parsePlasmaSmoothness(EdSmoothness->text()); }

void TEffects::chooseColor(TColorBtn* button)
{
    // A cancelled prompt gives no value and leaves the old colour in place.
    if (const std::optional<QColor> chosen = prompter_.chooseColor(toQColor(button->CurrColor)))
        button->CurrColor = fromQColor(*chosen);
    // CurrColor is a plain field, so the new colour shows only after this call.
    button->update();
}

}  // namespace ostra::edit
