/*
 * Lets the user gather .fsh files from several folders into one list and start an import of them
 * into a target file. The left side browses: a volume sets the root of the folder tree, and a
 * clicked folder fills the file list. The list of files to import belongs to model_; the handlers
 * change the model first and then call syncList to redraw the right-hand list from it. Execute
 * passes the target to the model and, once a process has started, records its id and closes the
 * dialog.
 */
#include "ostra/shell/tools/batch_import_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>

#include "ostra/shell/run_guarded.h"

namespace ostra::shell {

namespace {

QPushButton* button(const QString& text, const QString& hint)
{
    auto* b = new QPushButton(text);
    b->setToolTip(hint);
    // In a dialog, push buttons are auto-default, so Enter in the target field would otherwise
    // press one of them.
    b->setAutoDefault(false);
    return b;
}

// Shared by saving and loading lists; the suffix is the txt extension for names typed without one.
platform::FileDialogRequest textFiles(const char* filter)
{
    platform::FileDialogRequest r;
    r.filter = QString::fromLatin1(filter);
    r.defaultSuffix = QStringLiteral("txt");
    return r;
}

}  // namespace

// The id lives in a function-level static so that it outlasts the dialog. It is 0 until an import
// has started, and the returned reference serves for both reading and writing.
qint64& lastBatchImporterPid()
{
    static qint64 pid = 0;
    return pid;
}

TOstraPatchGUI::TOstraPatchGUI(platform::Prompter& prompter, platform::ProgramLauncher& launcher,
                               const QString& programFolder, QWidget* parent)
    : QDialog(parent), prompter_(prompter), model_(prompter, launcher, programFolder)
{
    setWindowTitle(QStringLiteral("Batch Import"));
    setFont(QFont(QStringLiteral("MS Sans Serif")));
    auto* grid = new QGridLayout(this);
    // Widgets here are created without a parent; adding them to the dialog's layout gives them
    // one, and with it an owner.
    target_ = new QLineEdit;
    openTarget_ = button(QStringLiteral("..."), QStringLiteral("Change Target File"));
    grid->addWidget(new QLabel(QStringLiteral("Target:")), 0, 0);
    grid->addWidget(target_, 0, 1, 1, 2);
    grid->addWidget(openTarget_, 0, 3);

    volumes_ = new QComboBox;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) volumes_->addItem(volume.rootPath());
    folders_ = new QFileSystemModel(this);
    // Leaves folders alone in the tree, as files appear in the separate list, and drops the . and
    // .. entries.
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    folders_->setRootPath(QString());
    folderView_ = new QTreeView;
    folderView_->setModel(folders_);
    // Column 0 is the name; size, type and date are hidden.
    for (int column = 1; column < folders_->columnCount(); ++column) folderView_->hideColumn(column);
    grid->addWidget(new QLabel(QStringLiteral("Path:")), 1, 0);
    grid->addWidget(volumes_, 1, 1);
    grid->addWidget(folderView_, 2, 0, 1, 2);

    files_ = new QListWidget;
    files_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->addWidget(new QLabel(QStringLiteral("Fsh Files:")), 3, 0);
    grid->addWidget(files_, 4, 0, 1, 2);

    auto* moves = new QVBoxLayout;
    auto* select = button(QStringLiteral(">"), QStringLiteral("Add Selected"));
    auto* deselect = button(QStringLiteral("<"), QStringLiteral("Remove Select"));
    auto* selectAll = button(QStringLiteral(">>"), QStringLiteral("Add All"));
    auto* removeAll = button(QStringLiteral("<<"), QStringLiteral("Remove All"));
    for (auto* b : {select, deselect, selectAll, removeAll}) moves->addWidget(b);
    grid->addLayout(moves, 4, 2);

    fileList_ = new QListWidget;
    fileList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->addWidget(new QLabel(QStringLiteral("Files to Import:")), 3, 3);
    grid->addWidget(fileList_, 4, 3);

    auto* save = button(QStringLiteral("Save"), QStringLiteral("Save Selected Files to File List"));
    auto* load = button(QStringLiteral("Load"), QStringLiteral("Load a File List"));
    auto* executeButton = button(QStringLiteral("Execute"), QStringLiteral("Copy Files to Target"));
    auto* cancel = button(QStringLiteral("Cancel"), QStringLiteral("Cancel"));
    processing_ = new QLabel(QStringLiteral("Processing please wait ..."));
    processing_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    processing_->hide();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(processing_);
    bottom->addStretch();
    for (auto* b : {save, load, executeButton, cancel}) bottom->addWidget(b);
    grid->addLayout(bottom, 5, 0, 1, 4);
    // The wizard's size for it: 25 pixels right of the target button, 50 below the content.
    const QMargins margins = grid->contentsMargins();
    grid->setContentsMargins(margins.left(), margins.top(), 25, 50);

    // Choosing a volume just moves the root of the tree. The file list and folder_ keep the
    // previous folder until another one is clicked.
    connect(volumes_, &QComboBox::currentTextChanged, this,
            [this](const QString& root) { folderView_->setRootIndex(folders_->index(root)); });
    connect(folderView_, &QTreeView::clicked, this,
            [this](const QModelIndex& index) { showFolder(folders_->filePath(index)); });
    connect(select, &QPushButton::clicked, this, [this] { addSelected(false); });
    connect(selectAll, &QPushButton::clicked, this, [this] { addSelected(true); });
    connect(deselect, &QPushButton::clicked, this, [this] {
        QList<int> rows;
        // Row numbers can serve as model positions because syncList fills the widget in the
        // model's order. They are all collected first, since syncList clears the widget and its
        // selection.
        for (const QModelIndex& index : fileList_->selectionModel()->selectedRows()) rows << index.row();
        model_.remove(rows);
        syncList();
    });
    connect(removeAll, &QPushButton::clicked, this, [this] {
        model_.removeAll();
        syncList();
    });
    connect(save, &QPushButton::clicked, this, &TOstraPatchGUI::saveList);
    connect(load, &QPushButton::clicked, this, &TOstraPatchGUI::loadList);
    connect(openTarget_, &QPushButton::clicked, this, [this] {
        platform::FileDialogRequest request;
        request.filter = QStringLiteral("All Files|*.*");
        const auto chosen = prompter_.openFile(request);
        // A cancelled dialog keeps the target that was already typed or chosen.
        if (chosen.accepted && !chosen.files.isEmpty()) target_->setText(chosen.files.first());
    });
    connect(executeButton, &QPushButton::clicked, this, &TOstraPatchGUI::execute);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The volumes were added before the signal was connected, so the first one has to be applied
    // by hand.
    if (volumes_->count() > 0) folderView_->setRootIndex(folders_->index(volumes_->currentText()));
}

void TOstraPatchGUI::showFolder(const QString& folder)
{
    // The list shows bare file names, so addSelected needs this folder to rebuild the full paths.
    folder_ = folder;
    files_->clear();
    QDir dir(folder);
    // QDir matches name filters without regard to case by default, so PICTURE.FSH is listed too.
    dir.setNameFilters({QStringLiteral("*.fsh")});
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    files_->addItems(dir.entryList());
}

void TOstraPatchGUI::addSelected(bool all)
{
    QStringList paths;
    // Paths are gathered in the order shown, which is by name. With all set, the selection is
    // ignored.
    for (int row = 0; row < files_->count(); ++row)
        if (all || files_->item(row)->isSelected()) paths << QDir(folder_).filePath(files_->item(row)->text());
    model_.add(paths);
    syncList();
}

void TOstraPatchGUI::syncList()
{
    // Rebuilding from scratch keeps the widget identical to the model whatever the model did with
    // the change, at the cost of the current selection.
    fileList_->clear();
    fileList_->addItems(model_.fileList());
}

void TOstraPatchGUI::saveList()
{
    const auto chosen = prompter_.saveFile(textFiles("Text Files (*.txt)|*.txt"));
    // An accepted answer without a file is treated like a cancel, because first() must not be
    // called on an empty list.
    if (!chosen.accepted || chosen.files.isEmpty()) return;
    runGuarded(prompter_, [&] { model_.save(chosen.files.first()); });
}

void TOstraPatchGUI::loadList()
{
    const auto chosen = prompter_.openFile(textFiles("Text Files|*.txt"));
    if (!chosen.accepted || chosen.files.isEmpty()) return;
    model_.load(chosen.files.first());
    // The list is redrawn from the model, so it shows what the model holds after loading rather
    // than the raw file.
    syncList();
}

void TOstraPatchGUI::execute()
{
    processing_->show();
    const bool started = model_.execute(target_->text());
    processing_->hide();
    // If nothing was started, the dialog stays open with its list and target intact, and the last
    // recorded process id is not overwritten.
    if (!started) return;
    lastBatchImporterPid() = model_.startedPid();
    // Accepted tells the caller that an import is running; the Cancel button ends in Rejected.
    done(QDialog::Accepted);
}

}  // namespace ostra::shell
