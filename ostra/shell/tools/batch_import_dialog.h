#pragma once
// "Batch Import": picks FSH files by volume and folder, lists them and hands the list
// to the outside batch importer (BatchImportModel).

#include <QDialog>

#include "ostra/shell/tools/batch_import_model.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeView;
class QFileSystemModel;

namespace ostra::shell {

class TOstraPatchGUI : public QDialog {
    Q_OBJECT
public:
    TOstraPatchGUI(platform::Prompter& prompter, platform::ProgramLauncher& launcher, const QString& programFolder,
                   QWidget* parent = nullptr);

    BatchImportModel& model() { return model_; }
    QLineEdit* targetFile() const { return target_; }
    QPushButton* openTargetButton() const { return openTarget_; }
    // Shows the FSH files of a folder in the file list.
    void showFolder(const QString& folder);
    void addSelected(bool all);
    void execute();

private:
    void syncList();
    void saveList();
    void loadList();

    platform::Prompter& prompter_;
    BatchImportModel model_;
    QString folder_;
    QLineEdit* target_ = nullptr;
    QPushButton* openTarget_ = nullptr;
    QComboBox* volumes_ = nullptr;
    QFileSystemModel* folders_ = nullptr;
    QTreeView* folderView_ = nullptr;
    QListWidget* files_ = nullptr;
    QListWidget* fileList_ = nullptr;
    QLabel* processing_ = nullptr;
};

// The importer's process id of the last Execute, for the clean-up at exit (0: none).
qint64& lastBatchImporterPid();

}  // namespace ostra::shell
