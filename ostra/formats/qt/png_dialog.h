#pragma once
// "PNG Properties": the options the shell asks for before it saves a picture as PNG.

#include <QDialog>

#include "ostra/formats/core/png.h"
#include "platform/prompter.h"

class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace ostra {

class TfrmPNGDialog : public QDialog {
    Q_OBJECT
public:
    TfrmPNGDialog(QWidget* mainWindow, bool tahomaInstalled, const QString& homePageAddress,
                  platform::Prompter& prompter);

    QPushButton* btnOK;
    QPushButton* btnCancel;
    QTabWidget* PageControl1;
    QGroupBox* grpCompress;
    QSpinBox* edtCompress;
    QButtonGroup* rgpFilter;
    QButtonGroup* rgpInterlace;
    QLineEdit* edtTitle;
    QLineEdit* edtAuthor;
    QLineEdit* edtCopyright;
    QLineEdit* edtSoftware;
    QLineEdit* edtComment;
    QGroupBox* grpInfo;
    QCheckBox* chkChromo;
    QCheckBox* chkGAMMA;
    QCheckBox* chkAspect;
    QCheckBox* chkDate;
    QGroupBox* grpTransp;
    QFrame* pnlBackgrnd;
    QPushButton* btnSelTransp;
    QCheckBox* chkTransparent;

public slots:
    // Asks for a colour through the prompter; a chosen one colours the panel.
    void btnSelTranspClick();

private:
    QWidget* buildImagePage();
    QWidget* buildIdentificationPage(const QString& homePageAddress);
    QWidget* buildAncillaryPage();
    platform::Prompter& prompter_;
};

// The shell's copy of the dialog's choices into a writer.
void applyPngDialog(const TfrmPNGDialog& dialog, TPNG& png);

}  // namespace ostra
