#pragma once
// "Import Wizard": the pages of ImportWizardController on a stacked widget.

#include <QDialog>
#include <QPixmap>
#include <QString>
#include <memory>

#include "ostra/shell/tools/import_wizard_controller.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace ostra::shell {

class TImpWizard : public QDialog {
    Q_OBJECT
public:
    TImpWizard(ImportWizardController::Environment environment, QWidget* parent = nullptr);
    ~TImpWizard() override;

    ImportWizardController& controller() { return controller_; }
    QPushButton* nextButton() const { return next_; }
    QPushButton* backButton() const { return back_; }
    QLineEdit* importEdit() const { return importEdit_; }
    QLabel* targetPanel() const { return panel9_; }
    QLabel* sizePanel() const { return panel10_; }
    QLabel* finishedLabel() const { return finished_; }
    QLabel* processingLabel() const { return processing_; }
    QLineEdit* tarEdit() const { return tarEdit_; }
    QRadioButton* tarAddChoice() const { return chkTarAdd_; }
    QRadioButton* cofbButton() const { return useCofb_; }
    QListWidget* tarList() const { return tarList_; }
    QPushButton* addTarButton() const { return addTar_; }
    QPushButton* removeTarButton() const { return removeTar_; }
    QLineEdit* fshEdit() const { return fshEdit_; }
    QListWidget* shpiList() const { return shpiList_; }

    // BtnBrowseBMPClick: the chosen file when its kind can be imported.
    void browseImport();
    // Image9: the picture of the image window focused last, fitted into the page's box
    // once the page has a target.
    void setFrontPicture(const Bitmap& picture);
    QLabel* previewImage() const { return image9_; }
    // BtnPreviewClick: the chosen file in a modal "Import Preview" form.
    void previewImport();

    // Opens the "Batch Import" dialog for a target file; set by the opener.
    std::function<void(const QString& target)> openBatch;

    // Escape and Cancel; ignored while a job runs.
    void reject() override;

protected:
    // A dialog's status tips stop at the dialog; they go on to the owner's status bar.
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    // The hints of the fields and lists as every show and Back leaves them.
    void resetHints();
    // The archive list's hint follows the pointer: "|" and the file name of the entry
    // under it, none off the entries; an empty list keeps its hint.
    void setListHint(const QPoint& position);
    void sync();
    // While a job runs: the controls follow the controller and the label repaints at once.
    void showJobState();
    void act(const std::function<void()>& step);
    // A list with its Add and Remove buttons, rows 4 and 5 of a page.
    void addListSection(QGridLayout* layout, QListWidget*& list, QPushButton*& add, QPushButton*& remove);
    // TargetOpen (one file) or SourceOpen (several); empty when cancelled.
    QStringList chooseFiles(bool sources);

    ImportWizardController controller_;
    platform::Prompter& prompter_;
    QString targetFile_;
    QStackedWidget* pages_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLabel* processing_ = nullptr;
    QRadioButton* chkImp_ = nullptr;
    QRadioButton* chkTarAdd_ = nullptr;
    QRadioButton* chkShpi_ = nullptr;
    QLabel* image9_ = nullptr;
    QPixmap frontPicture_;
    QLabel* panel9_ = nullptr;
    QLabel* panel10_ = nullptr;
    QLineEdit* importEdit_ = nullptr;
    QPushButton* batch_ = nullptr;
    QPushButton* preview_ = nullptr;
    QLineEdit* tarEdit_ = nullptr;
    QRadioButton* useBigf_ = nullptr;
    QRadioButton* useCofb_ = nullptr;
    QListWidget* tarList_ = nullptr;
    QPushButton* addTar_ = nullptr;
    QPushButton* removeTar_ = nullptr;
    QLineEdit* fshEdit_ = nullptr;
    QComboBox* type_ = nullptr;
    QCheckBox* lzss_ = nullptr;
    QListWidget* shpiList_ = nullptr;
    QPushButton* removeShpi_ = nullptr;
    QLabel* finished_ = nullptr;
    bool syncing_ = false;
};

}  // namespace ostra::shell
