/*
 * Shows the import wizard's pages and turns clicks and typed text into calls on the
 * ImportWizardController it owns. Most handlers go through act, which runs a step under
 * runGuarded, copies the controller's state onto the widgets with sync and closes the dialog once
 * the controller says cancelled. The controller's fields are the master copy, so a field's text
 * that never reaches them is overwritten by the next sync. While a job runs, the controller's
 * changed callback drives the same sync, and closing is refused until busy clears.
 */
#include "ostra/shell/tools/import_wizard_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStatusTipEvent>
#include <QVBoxLayout>

#include "ostra/formats/qt/prompter_sink.h"
#include "ostra/formats/qt/qimage_view.h"
#include "ostra/shell/hint.h"
#include "ostra/shell/run_guarded.h"
#include "ostra/shell/tools/fit_image_to_box.h"
#include "platform/platform_profile.h"

namespace ostra::shell {

namespace {

using Page = ImportWizardController::Page;
using Choice = ImportWizardController::Choice;

constexpr const char* kAddFilesHint = "Add Files";

// Labels and patterns alternate between the bars. A new type needs its own pair and a place in the
// combined first pattern. The filter only narrows what the chooser lists; browseImport checks the
// chosen file itself.
constexpr const char* kPictureFilter =
    "All Supported Import Types|*.bmp;*.gif;*.jpg;*.pcx;*.tga;*.png;*.fsh;*.psd;*.dds|Bitmaps (*.bmp)|*.bmp|Zarvo "
    "(*.fsh)|*.fsh|Unysis (*.gif)|*.gif|JPEGs (*.jpg)|*.jpg|ZSoft (*.pcx)|*.pcx|W3 PNG (*.png)|*.png|Truevision "
    "(*.tga)|*.tga|Photoshop (*.psd)|*.psd|Microsoft DirectX (*.dds)|*.dds";
constexpr const char* kAllFiles = "All Files (*.*)|*.*";
// Sync keeps 3 pixels clear on each side for the sunken frame, so a picture gets at most 120 - 6 =
// 114 pixels each way.
constexpr int kPanel8Side = 120;

platform::FileDialogRequest request(const QString& title, const char* filter, bool multipleFiles = false)
{
    platform::FileDialogRequest r;
    r.title = title;
    r.filter = QString::fromLatin1(filter);
    r.multipleFiles = multipleFiles;
    return r;
}

QPushButton* button(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a path field
    // would then click one of them.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// The target file name is copied here, so a later change of the shell state does not reach the
// Batch button. The prompter is held by reference and has to outlive the dialog.
TImpWizard::TImpWizard(ImportWizardController::Environment environment, QWidget* parent)
    : QDialog(parent), controller_(environment), prompter_(environment.prompter), targetFile_(environment.state.targetFileName)
{
    setWindowTitle(QStringLiteral("Import Wizard"));
    QFont font(platform::currentPlatformProfile().tahomaInstalled ? QStringLiteral("Tahoma")
                                                                   : QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    setFont(font);
    build();
    resize(390, 251);
    // Set only after build, because showJobState runs sync, which uses the widget pointers that
    // build fills in.
    controller_.changed = [this] { showJobState(); };
}

TImpWizard::~TImpWizard() = default;

void TImpWizard::build()
{
    pages_ = new QStackedWidget(this);

    auto* intro = new QWidget;
    auto* introLayout = new QVBoxLayout(intro);
    introLayout->addWidget(new QLabel(QStringLiteral("Select the desired Import Action from among the available Choices >>>")));
    auto* group = new QGroupBox(QStringLiteral("Action:"));
    auto* groupLayout = new QVBoxLayout(group);
    chkImp_ = new QRadioButton(QStringLiteral("Import an existing external file into the current open image."));
    chkTarAdd_ = new QRadioButton(QStringLiteral("Add files to an external TAR archive."));
    chkShpi_ = new QRadioButton(QStringLiteral("Create a new SHPI image by combining external FSH files."));
    for (auto* r : {chkImp_, chkTarAdd_, chkShpi_}) groupLayout->addWidget(r);
    introLayout->addWidget(group);
    // These use clicked, which setChecked does not emit, so sync can set the radio buttons without
    // choosing again.
    connect(chkImp_, &QRadioButton::clicked, this, [this] { act([&] { controller_.choose(Choice::Import); }); });
    connect(chkTarAdd_, &QRadioButton::clicked, this, [this] { act([&] { controller_.choose(Choice::AddTar); }); });
    connect(chkShpi_, &QRadioButton::clicked, this, [this] { act([&] { controller_.choose(Choice::MakeShpi); }); });

    auto* import = new QWidget;
    auto* importLayout = new QGridLayout(import);
    auto* panel8 = new QFrame;
    panel8->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel8->setFixedSize(kPanel8Side, kPanel8Side);
    // A child of the frame without a layout, so sync can place it by hand. Scaled contents then
    // stretch the pixmap to the rectangle set there.
    image9_ = new QLabel(panel8);
    image9_->setScaledContents(true);
    panel9_ = new QLabel;
    panel10_ = new QLabel;
    importLayout->addWidget(panel8, 0, 3, 4, 1);
    importLayout->addWidget(panel9_, 0, 0);
    importLayout->addWidget(panel10_, 1, 0);
    importLayout->addWidget(new QLabel(QStringLiteral("Select a Bitmap image to import.")), 2, 0, 1, 3);
    importEdit_ = new QLineEdit;
    importLayout->addWidget(importEdit_, 3, 0);
    auto* browse = button(QStringLiteral("Browse ..."), import);
    importLayout->addWidget(browse, 3, 1);
    batch_ = button(QStringLiteral("Batch"), import);
    importLayout->addWidget(batch_, 3, 2);
    importLayout->addWidget(new QLabel(QStringLiteral("Preview how your Bitmap will appear.")), 4, 0, 1, 3);
    preview_ = button(QStringLiteral("Preview ..."), import);
    importLayout->addWidget(preview_, 5, 0);
    connect(browse, &QPushButton::clicked, this, &TImpWizard::browseImport);
    connect(preview_, &QPushButton::clicked, this, &TImpWizard::previewImport);
    // The opener has to return only after its dialog has closed, because batchClosed follows at
    // once and finishes the wizard.
    connect(batch_, &QPushButton::clicked, this, [this] {
        if (openBatch) openBatch(targetFile_);
        act([&] { controller_.batchClosed(); });
    });
    // textEdited fires for the user's typing only, so the setText in sync does not come back here.
    connect(importEdit_, &QLineEdit::textEdited, this, [this](const QString& t) { controller_.importPath = t; });

    auto* tar = new QWidget;
    auto* tarLayout = new QGridLayout(tar);
    tarLayout->addWidget(new QLabel(QStringLiteral("Specify a new or existing TAR.")), 0, 0, 1, 3);
    tarEdit_ = new QLineEdit;
    tarLayout->addWidget(tarEdit_, 1, 0);
    auto* tarBrowse = button(QStringLiteral("Browse ..."), tar);
    tarLayout->addWidget(tarBrowse, 1, 1);
    useBigf_ = new QRadioButton(QStringLiteral("Use BIGF format"));
    useCofb_ = new QRadioButton(QStringLiteral("Use COFB format"));
    tarLayout->addWidget(useBigf_, 2, 0);
    tarLayout->addWidget(useCofb_, 2, 1);
    tarLayout->addWidget(new QLabel(QStringLiteral("Build a list of files to add to the TAR.")), 3, 0, 1, 3);
    addListSection(tarLayout, tarList_, addTar_, removeTar_);
    // Without tracking, moves arrive only while a mouse button is held. The viewport, not the list
    // itself, receives them, so the filter goes there too.
    tarList_->viewport()->setMouseTracking(true);
    tarList_->viewport()->installEventFilter(this);
    // textChanged also fires for setText, which is how a browsed path reaches setTarPath. The flag
    // holds back the setText inside sync, which would otherwise start a second act and sync within
    // the unfinished one.
    connect(tarEdit_, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!syncing_) act([&] { controller_.setTarPath(t); });
    });
    // One connection serves both formats: the two buttons exclude each other within the page, so
    // picking BIGF switches this one off and stores false.
    connect(useCofb_, &QRadioButton::toggled, this, [this](bool on) { controller_.useCofb = on; });
    connect(tarBrowse, &QPushButton::clicked, this, [this] {
        if (const QStringList chosen = chooseFiles(false); !chosen.isEmpty()) tarEdit_->setText(chosen.first());
    });
    connect(addTar_, &QPushButton::clicked, this, [this] {
        const QStringList chosen = chooseFiles(true);
        act([&] { controller_.addTarFiles(chosen); });
    });
    // The row serves as an index into tarFiles, which works because sync fills the list in that
    // order. With no current entry it is -1.
    connect(removeTar_, &QPushButton::clicked, this, [this] { act([&] { controller_.removeTarFile(tarList_->currentRow()); }); });

    auto* fsh = new QWidget;
    auto* fshLayout = new QGridLayout(fsh);
    fshLayout->addWidget(new QLabel(QStringLiteral("Specify a new FSH file to build")), 0, 0, 1, 3);
    fshEdit_ = new QLineEdit;
    fshLayout->addWidget(fshEdit_, 1, 0);
    auto* fshBrowse = button(QStringLiteral("Browse ..."), fsh);
    fshLayout->addWidget(fshBrowse, 1, 1);
    fshLayout->addWidget(new QLabel(QStringLiteral("Type:")), 2, 0);
    type_ = new QComboBox;
    type_->setEditable(true);
    // Filled before the signal is connected below, so the first entry is not reported. It has to
    // equal the controller's initial shpiType, GIMX, because sync does not set this box.
    type_->addItems({QStringLiteral("GIMX"), QStringLiteral("SPIT")});
    // The line edit exists only once the box is editable, so setEditable has to come first.
    type_->lineEdit()->setMaxLength(4);
    fshLayout->addWidget(type_, 2, 1);
    lzss_ = new QCheckBox(QStringLiteral("Use LZ Compression"));
    fshLayout->addWidget(lzss_, 2, 2);
    fshLayout->addWidget(new QLabel(QStringLiteral("Select other FSH files to add.")), 3, 0, 1, 3);
    QPushButton* shpiAdd = nullptr;
    addListSection(fshLayout, shpiList_, shpiAdd, removeShpi_);
    connect(fshEdit_, &QLineEdit::textEdited, this, [this](const QString& t) { controller_.fshPath = t; });
    connect(type_, &QComboBox::currentTextChanged, this, [this](const QString& t) { controller_.shpiType = t; });
    connect(lzss_, &QCheckBox::toggled, this, [this](bool on) { controller_.lzss = on; });
    connect(fshBrowse, &QPushButton::clicked, this, [this] {
        // Stored straight in the controller, as textEdited would not report a setText; the sync in
        // act then shows the path.
        if (const QStringList chosen = chooseFiles(false); !chosen.isEmpty()) act([&] { controller_.fshPath = chosen.first(); });
    });
    connect(shpiAdd, &QPushButton::clicked, this, [this] {
        const QStringList chosen = chooseFiles(true);
        act([&] { controller_.addShpiFiles(chosen); });
    });
    connect(removeShpi_, &QPushButton::clicked, this,
            [this] { act([&] { controller_.removeShpiFile(shpiList_->currentRow()); }); });

    auto* done = new QWidget;
    auto* doneLayout = new QVBoxLayout(done);
    finished_ = new QLabel(QStringLiteral("Data Processing Complete!"));
    doneLayout->addWidget(finished_);
    auto* hint = new QLabel(QStringLiteral("You may need to reload Files to view your completed work. Press the "
                                           "\"Finished\" Button to Exit or go \"Back\" to request a new Task."));
    hint->setWordWrap(true);
    doneLayout->addWidget(hint);

    // The order has to match the Page enum, because sync uses its value as the index: Intro is 0,
    // AddTar is 2 and Finished is 4.
    for (QWidget* page : {intro, import, tar, fsh, done}) pages_->addWidget(page);

    processing_ = new QLabel(QStringLiteral("Processing......"));
    back_ = button(QStringLiteral("<< &Back"), this);
    next_ = button(QStringLiteral("&Next >>"), this);
    cancel_ = button(QStringLiteral("&Cancel"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(processing_);
    bottom->addStretch();
    for (auto* b : {back_, next_, cancel_}) bottom->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addLayout(bottom);
    connect(back_, &QPushButton::clicked, this, [this] {
        // The hints are reset after the step because pointer moves over the archive list may have
        // replaced its hint with a file name.
        act([&] { controller_.back(); });
        resetHints();
    });
    connect(next_, &QPushButton::clicked, this, [this] { act([&] { controller_.next(); }); });
    // The slot is virtual, so this runs the override below, which refuses while a job runs.
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// The pointers come in by reference because the widgets are created here and the caller connects
// them afterwards. Adding the buttons to the layout moves them from the dialog to the page, so
// disabling the page stack disables them as well.
void TImpWizard::addListSection(QGridLayout* layout, QListWidget*& list, QPushButton*& add, QPushButton*& remove)
{
    list = new QListWidget;
    add = button(QStringLiteral("Add ..."), this);
    remove = button(QStringLiteral("Remove"), this);
    layout->addWidget(list, 4, 0, 2, 1);
    layout->addWidget(add, 4, 1);
    layout->addWidget(remove, 5, 1);
}

QStringList TImpWizard::chooseFiles(bool sources)
{
    const auto chosen = prompter_.openFile(
        request(sources ? QStringLiteral("Open Source File") : QStringLiteral("Open Target File"), kAllFiles, sources));
    return chosen.accepted ? chosen.files : QStringList{};
}

// The order matters: sync shows what the step left behind, and only then is cancelled read, so a
// step can close the dialog just by setting that flag.
void TImpWizard::act(const std::function<void()>& step)
{
    runGuarded(prompter_, step);
    sync();
    if (controller_.cancelled) reject();
}

void TImpWizard::sync()
{
    // Covers the whole copy, because signals fire inside the setters. The toggled handlers are not
    // held back, but they only store the value the controller already has.
    syncing_ = true;
    const auto& c = controller_;
    pages_->setCurrentIndex(static_cast<int>(c.page));
    chkImp_->setEnabled(c.importEnabled);
    for (auto [radio, choice] : {std::pair{chkImp_, Choice::Import}, std::pair{chkTarAdd_, Choice::AddTar},
                                 std::pair{chkShpi_, Choice::MakeShpi}}) {
        // Qt refuses to uncheck the checked button of an exclusive group, so with Choice::None the
        // old mark would stay. Exclusion is lifted for the change and then restored.
        radio->setAutoExclusive(false);
        radio->setChecked(c.choice == choice);
        radio->setAutoExclusive(true);
    }
    // The job lets clicks through; a list or path changed under it would be written wrongly.
    pages_->setEnabled(!c.busy);
    // The bottom buttons lie outside the page stack, so disabling the stack does not reach them
    // and each tests busy itself.
    next_->setEnabled(c.nextEnabled && !c.busy);
    back_->setEnabled(c.backEnabled && !c.busy);
    cancel_->setEnabled(!c.busy);
    cancel_->setText(c.cancelCaption);
    processing_->setVisible(c.processingVisible);
    processing_->setText(c.processingText);
    panel9_->setText(c.targetText);
    // The controller's initial text doubles as the sign that no target is loaded. Changing the
    // wording in one place only would show the picture without a target.
    const bool hasTarget = c.page == Page::Import && c.targetText != QStringLiteral("Error Loading");
    image9_->setVisible(hasTarget && !frontPicture_.isNull());
    if (hasTarget && !frontPicture_.isNull()) {
        const int side = kPanel8Side - 6;
        const FittedImage fitted = fitImageToBox(frontPicture_.width(), frontPicture_.height(), side, side);
        image9_->setGeometry(fitted.rect.translated(3, 3));
        image9_->setPixmap(frontPicture_);
    }
    panel10_->setText(c.sizeText);
    importEdit_->setText(c.importPath);
    batch_->setEnabled(c.batchEnabled);
    preview_->setEnabled(c.previewEnabled);
    tarEdit_->setText(c.tarPath);
    useBigf_->setEnabled(c.formatsEnabled);
    useCofb_->setEnabled(c.formatsEnabled);
    (c.useCofb ? useCofb_ : useBigf_)->setChecked(true);
    tarList_->clear();
    for (const QString& path : c.tarFiles) tarList_->addItem(path);
    removeTar_->setEnabled(c.removeTarEnabled);
    fshEdit_->setText(c.fshPath);
    lzss_->setChecked(c.lzss);
    shpiList_->clear();
    for (const QString& path : c.shpiFiles) shpiList_->addItem(path);
    removeShpi_->setEnabled(c.removeShpiEnabled);
    syncing_ = false;
}

void TImpWizard::showJobState()
{
    sync();
    if (!processing_->isVisible()) return;
    // A changed text only queues a layout request, and a job may hold up the event loop.
    // Activating the layout sizes the label now, and repaint draws it without waiting.
    layout()->activate();
    processing_->repaint();
}

void TImpWizard::setFrontPicture(const Bitmap& picture)
{
    // The copy owns its pixels, so the caller's bitmap may go away afterwards. The picture appears
    // with the next sync.
    frontPicture_ = QPixmap::fromImage(qimageView(picture).copy());
}

void TImpWizard::browseImport()
{
    const auto chosen = prompter_.openFile(request(QStringLiteral("Open Graphics File"), kPictureFilter));
    if (!chosen.accepted || chosen.files.isEmpty()) return;
    const QString path = chosen.files.first();
    runGuarded(prompter_, [&] {
        const int kind = guardedFileKind(prompter_, path, 0);
        static constexpr int kImportable[] = {2, 4, 7, 8, 9, 10, 12, 13, 18, 19};
        // A suffix containing TGA in any letter case passes whatever kind was found, so sky.tga is
        // accepted even if its kind is not in the list. A refused file leaves the earlier
        // importPath as it was.
        const bool accepted = std::find(std::begin(kImportable), std::end(kImportable), kind) != std::end(kImportable) ||
                              QFileInfo(path).suffix().toUpper().contains("TGA");
        if (accepted) {
            controller_.importPath = path;
            controller_.previewEnabled = true;
        }
        else prompter_.message(QStringLiteral("The file type you are attempting to\radd is not recognized."), {},
                               platform::MessageIcon::None, platform::MessageButtons::Ok);
    });
    sync();
}

void TImpWizard::previewImport()
{
    // Declared outside the guarded step so the form can still open, without a picture, when
    // nothing was read.
    std::optional<SourcePicture> picture;
    PrompterSink sink(prompter_);
    runGuarded(prompter_, [&] {
        std::array<std::uint8_t, 256> alpha;
        // A table of its own, so a preview leaves the controller's alphaTable alone.
        alpha.fill(255);
        const QString path = controller_.importPath;
        picture = readImportPicture(path, guardedFileKind(prompter_, path, 0), sink, alpha);
    });
    // The size comes from the front picture, not from the chosen file, which is stretched to it.
    // Without a front picture the label is 100 by 100 and the form 101 by 101.
    const QSize size = frontPicture_.isNull() ? QSize(100, 100) : frontPicture_.size();
    QDialog form(this, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    form.setWindowTitle(QStringLiteral("Import Preview"));
    form.setFixedSize(size + QSize(1, 1));
    auto* image = new QLabel(&form);
    image->setScaledContents(true);
    image->setGeometry(QRect(QPoint(0, 0), size));
    if (picture && !picture->bitmap.isEmpty())
        image->setPixmap(QPixmap::fromImage(qimageView(picture->bitmap).copy()));
    form.exec();
}

void TImpWizard::resetHints()
{
    for (QLineEdit* field : {tarEdit_, fshEdit_, importEdit_}) applyHint(field, QStringLiteral("Specify File"));
    for (QListWidget* list : {tarList_, shpiList_}) applyHint(list, QString::fromLatin1(kAddFilesHint));
}

void TImpWizard::setListHint(const QPoint& position)
{
    const QListWidgetItem* entry = tarList_->itemAt(position);
    if (tarList_->count() == 0)
        applyHint(tarList_, QString::fromLatin1(kAddFilesHint));  // the hint it was shown with
    else
        applyHint(tarList_, entry ? QStringLiteral("|") + QFileInfo(entry->text()).fileName() : QString());
    // Qt sends a widget's status tip only when the pointer enters it.
    QStatusTipEvent tip(tarList_->statusTip());
    // Qt passes the tip up the parent chain as far as the dialog, where the event override hands
    // it to the owner.
    QCoreApplication::sendEvent(tarList_, &tip);
}

bool TImpWizard::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip && parentWidget()) return QCoreApplication::sendEvent(parentWidget(), event);
    return QDialog::event(event);
}

bool TImpWizard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tarList_->viewport() && event->type() == QEvent::MouseMove)
        setListHint(static_cast<QMouseEvent*>(event)->position().toPoint());
    // The move is only observed here; the list still has to receive it for its own handling.
    return QDialog::eventFilter(watched, event);
}

void TImpWizard::showEvent(QShowEvent* event)
{
    // Set before show, so the controller already counts the wizard as shown when its steps run.
    controller_.visible = true;
    act([&] { controller_.show(); });
    resetHints();
    QDialog::showEvent(event);
}

void TImpWizard::reject()
{
    if (!controller_.busy) QDialog::reject();
}

void TImpWizard::closeEvent(QCloseEvent* event)
{
    // Without ignore, Qt would close the window under the running job. Returning early also keeps
    // the working copy from being discarded during the job.
    if (controller_.busy) {
        event->ignore();
        return;
    }
    controller_.importer().discardWorkingCopy();
    QDialog::closeEvent(event);
}

}  // namespace ostra::shell
