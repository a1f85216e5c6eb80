#pragma once
// The option dialogs of saving ("ICON Properties", "JPEG Properties", "SHPI
// Properties") and the Qt side of the option seam, which also runs the codec's
// "PNG Properties" dialog.

#include <QDialog>

#include "ostra/shell/save/fsh_save_dialog_model.h"
#include "ostra/shell/save/save_context.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace ostra::shell {

class TICODialog : public QDialog {
    Q_OBJECT
public:
    explicit TICODialog(QWidget* parent = nullptr);
    IcoOptions options() const;

    QRadioButton* btn16x16;
    QRadioButton* btn32x32;
    QRadioButton* btn64x64;
    QRadioButton* btn16Colors;
    QRadioButton* btn256Colors;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
};

class TfrmJPEGDialog : public QDialog {
    Q_OBJECT
public:
    explicit TfrmJPEGDialog(QWidget* mainWindow);
    JpegOptions options() const;

    QSpinBox* edtQuality;
    QCheckBox* chkProgress;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};

// A thin view over FshSaveDialogModel: user changes go to the model, which runs
// its handlers; every control is then redrawn from the model without signals.
class TfrmFSHDialog : public QDialog {
    Q_OBJECT
public:
    TfrmFSHDialog(FshSaveDialogModel& model, QWidget* mainWindow);

    // Shows the model's state in every control.
    void refresh();

    QComboBox* ed_ID;
    QLineEdit* ed_Size;
    QLineEdit* ed_Objects;
    QLineEdit* ed_Label;
    QComboBox* cbo_Type;
    QLineEdit* ed_XCoord;
    QLineEdit* ed_YCoord;
    QLineEdit* ed_Mipmaps;
    QCheckBox* chk_Packed;
    QButtonGroup* formatButtons;
    QButtonGroup* paletteButtons;
    QButtonGroup* transparencyButtons;
    QButtonGroup* rgpCompress;
    QPushButton* btn_Save;
    QPushButton* btn_Cancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    FshSaveDialogModel& model_;
    bool shown_ = false;
};

class QtSaveOptionsPrompter : public SaveOptionsPrompter {
public:
    QtSaveOptionsPrompter(QWidget* mainWindow, bool tahomaInstalled, QString homePageAddress, platform::Prompter& prompter)
        : mainWindow_(mainWindow), tahomaInstalled_(tahomaInstalled), homePage_(std::move(homePageAddress)), prompter_(prompter)
    {
    }
    std::optional<IcoOptions> askIco() override;
    std::optional<JpegOptions> askJpeg() override;
    bool askPng(TPNG& png) override;
    bool askFsh(FshSaveDialogModel& model) override;

private:
    QWidget* mainWindow_;
    bool tahomaInstalled_;
    QString homePage_;
    platform::Prompter& prompter_;
};

}  // namespace ostra::shell
