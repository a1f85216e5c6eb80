/*
 * Asks for a new image size, either directly or as a percentage. The caller fills in width and
 * height before showing; prepareShow takes them as the base, and edtPercentChange computes both
 * fields from that base.
 */
#include "ostra/editing/widgets/frm_resize.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ostra/editing/widgets/dialog_common.h"
#include "ostra/formats/core/round_half_even.h"

namespace ostra::edit {

TfrmResize::TfrmResize(bool tahomaInstalled, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Image Size"));
    // A title bar without the default system buttons.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    applyDialogFont(*this, tahomaInstalled);
    edtWidth = new QSpinBox(this);
    edtHeight = new QSpinBox(this);
    for (QSpinBox* box : {edtWidth, edtHeight}) {
        box->setRange(0, 999999);
        box->setValue(300);
    }
    edtPercent = new QSpinBox(this);
    edtPercent->setRange(0, 1000);
    edtPercent->setSingleStep(5);
    edtPercent->setValue(100);
    // Four characters are enough for the largest value, 1000. The inner editor is looked up as a
    // child because QSpinBox gives no public access to it.
    edtPercent->findChild<QLineEdit*>()->setMaxLength(4);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Width:"), edtWidth);
    form->addRow(QStringLiteral("Height:"), edtHeight);
    form->addRow(QStringLiteral("By Percent:"), edtPercent);
    QDialogButtonBox* buttons = addOkCancelButtons(*this, QStringLiteral("OK"), "btn_Ok", QStringLiteral("Cancel"), "btn_Cancel");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(edtPercent, &QSpinBox::textChanged, this, &TfrmResize::edtPercentChange);
}

void TfrmResize::showEvent(QShowEvent* event)
{
    prepareShow();
    QDialog::showEvent(event);
}

void TfrmResize::prepareShow()
{
    // Read before the percentage is reset: going back to 100 can run edtPercentChange, which would
    // otherwise overwrite the caller's size from the previous base.
    baseWidth_ = edtWidth->value();
    baseHeight_ = edtHeight->value();
    edtPercent->setValue(100);
    edtWidth->setValue(baseWidth_);
    edtHeight->setValue(baseHeight_);
}

void TfrmResize::edtPercentChange(const QString& text)
{
    if (text.isEmpty()) return;
    bool ok = false;
    const int percent = text.toInt(&ok);
    if (!ok) return;
    // Computed from the base and not from the current field, so successive percentages do not
    // multiply. With a base of 200, 50 gives 100 and a following 25 gives 50. The spin box limits
    // larger results to 999999.
    edtWidth->setValue(int(roundHalfEven(percent / 100.0 * baseWidth_)));
    edtHeight->setValue(int(roundHalfEven(percent / 100.0 * baseHeight_)));
}

}  // namespace ostra::edit
