/*
 * Asks for a whole-number rotation angle, which the caller reads from edtAngle; each showing
 * starts again at 0.
 */
#include "ostra/editing/widgets/frm_rotate.h"

#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ostra/editing/widgets/dialog_common.h"

namespace ostra::edit {

TfrmRotate::TfrmRotate(bool tahomaInstalled, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Rotate"));
    // Leaves a title bar without a close button, in keeping with reject doing nothing.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    applyDialogFont(*this, tahomaInstalled);
    auto* group = new QGroupBox(QStringLiteral("Rotation Angle:"), this);
    edtAngle = new QSpinBox(group);
    edtAngle->setRange(-90, 90);
    (new QVBoxLayout(group))->addWidget(edtAngle);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName("btnOk");
    // The default button is what makes Enter confirm the dialog.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(ok);
}

void TfrmRotate::showEvent(QShowEvent* event)
{
    prepareShow();
    QDialog::showEvent(event);
}

// Runs on showing, so an angle set by the caller beforehand is replaced by 0.
void TfrmRotate::prepareShow() { edtAngle->setValue(0); }

}  // namespace ostra::edit
