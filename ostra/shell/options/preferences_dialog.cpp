/*
 * Builds the Options dialog in code and moves values between its controls and the editor settings.
 * The first show fills the controls from the settings reference given at construction; readBack
 * later copies them into the settings its caller passes and into the core globals. Between the
 * two, edits stay in the controls, except for the click handlers connected at the end of the
 * constructor. The dialog keeps references to the settings and the tool tip filter, so both must
 * outlive it.
 */
#include "ostra/shell/options/preferences_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ostra/editing/widgets/dialog_common.h"

#include "ostra/formats/core/core_globals.h"
#include "ostra/formats/qt/dialog_size.h"
#include "ostra/shell/window/tool_tip_filter.h"

namespace ostra::shell {

namespace {

// Upper limit of both default side boxes; the lower one is 1, so a side of 0 cannot be entered.
constexpr int kLargestSide = 32768;

// The parent owns the box. Setting the range also clamps the value, so a box with minimum 1 starts
// at 1, not at QSpinBox's usual 0.
QSpinBox* spinBox(int minimum, int maximum, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setRange(minimum, maximum);
    return box;
}

}  // namespace

// The window flags ask for a title bar without the usual title bar buttons. Controls start with
// this dialog as parent; adding the size controls to the group box's layout makes the group box
// their parent instead.
TfrmPreferences::TfrmPreferences(EditorSettings& settings, ToolTipFilter& toolTips, bool tahomaInstalled,
                                 QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), settings_(settings), toolTips_(toolTips)
{
    setWindowTitle(QStringLiteral("Options"));
    edit::applyDialogFont(*this, tahomaInstalled);

    SaveWindowPos = new QCheckBox(QStringLiteral("Save &Window Position"), this);
    ShowToolTips = new QCheckBox(QStringLiteral("Show Tool &Tips"), this);
    AutoColorDepth = new QCheckBox(QStringLiteral("Auto-Convert Color &Depth"), this);
    AutoPNGCvrt = new QCheckBox(QStringLiteral("Auto-Convert &PNG to 32 Bpp"), this);
    ShowMipMaps = new QCheckBox(QStringLiteral("Show DXTC MipMaps"), this);
    ShowTransparency = new QCheckBox(QStringLiteral("Show Transparent"), this);
    // The count is kept as a byte; sides as the shared picture cap allows.
    MRUFiles = spinBox(0, 255, this);
    defHeight = spinBox(1, kLargestSide, this);
    defWidth = spinBox(1, kLargestSide, this);
    DuplicateActive = new QCheckBox(QStringLiteral("Use &current picture size"), this);

    auto* panel2 = new QGridLayout;
    panel2->addWidget(SaveWindowPos, 0, 0);
    panel2->addWidget(ShowToolTips, 1, 0);
    panel2->addWidget(ShowTransparency, 2, 0);
    panel2->addWidget(AutoColorDepth, 0, 1);
    panel2->addWidget(AutoPNGCvrt, 1, 1);
    panel2->addWidget(ShowMipMaps, 2, 1);

    auto* panel3 = new QHBoxLayout;
    auto* mruLabel = new QLabel(QStringLiteral("Files in &recently used list:"), this);
    // The buddy gives the label's & shortcut a target: the key moves the focus to the spin box.
    mruLabel->setBuddy(MRUFiles);
    panel3->addWidget(mruLabel);
    panel3->addWidget(MRUFiles);
    panel3->addStretch();

    auto* panel1 = new QGroupBox(QStringLiteral("Default Image Size"), this);
    auto* sizeLayout = new QGridLayout(panel1);
    auto* heightLabel = new QLabel(QStringLiteral("&Height:"), panel1);
    heightLabel->setBuddy(defHeight);
    auto* widthLabel = new QLabel(QStringLiteral("&Width:"), panel1);
    widthLabel->setBuddy(defWidth);
    sizeLayout->addWidget(heightLabel, 0, 0);
    sizeLayout->addWidget(defHeight, 0, 1);
    sizeLayout->addWidget(widthLabel, 1, 0);
    sizeLayout->addWidget(defWidth, 1, 1);
    sizeLayout->addWidget(DuplicateActive, 2, 0, 1, 2);

    auto* btnOK = new QPushButton(QStringLiteral("&OK"), this);
    // Enter presses OK by default; Escape ends in reject, as Cancel does, through QDialog.
    btnOK->setDefault(true);
    auto* btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* panel4 = new QHBoxLayout;
    panel4->addStretch();
    panel4->addWidget(btnOK);
    panel4->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panel2);
    layout->addLayout(panel3);
    layout->addWidget(panel1);
    layout->addStretch();
    layout->addLayout(panel4);
    fixDialogSize(*this, {kClientWidth, kClientHeight});

    // clicked comes from the user's action and not from setChecked, so FormActivate can fill the
    // boxes without running these handlers. What they change takes effect before OK, and nothing
    // in this class takes it back on Cancel.
    connect(ShowToolTips, &QCheckBox::clicked, this, [this](bool on) { toolTips_.setShowToolTips(on); });
    const auto copyAutoColorDepth = [this] { settings_.autoColorDepth = AutoColorDepth->isChecked(); };
    connect(AutoColorDepth, &QCheckBox::clicked, this, copyAutoColorDepth);
    connect(AutoPNGCvrt, &QCheckBox::clicked, this, copyAutoColorDepth);
}

// The controls are filled on the first show alone. Hiding and showing the same dialog again keeps
// the user's edits, but also does not pick up settings changed meanwhile.
void TfrmPreferences::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!activated_) FormActivate();
    activated_ = true;
}

// setValue clamps to the box's range: a stored width of 0 appears as 1 and one of 40000 as 32768,
// and readBack then writes the clamped number.
void TfrmPreferences::FormActivate()
{
    SaveWindowPos->setChecked(settings_.saveWindowSize);
    ShowToolTips->setChecked(settings_.showToolTips);
    AutoColorDepth->setChecked(settings_.autoColorDepth);
    AutoPNGCvrt->setChecked(settings_.autoPNGCnvrt);
    ShowMipMaps->setChecked(settings_.showMipMaps);
    ShowTransparency->setChecked(settings_.displayTransparent);
    MRUFiles->setValue(settings_.filesInMRUList);
    defHeight->setValue(settings_.defaultHeight);
    defWidth->setValue(settings_.defaultWidth);
    DuplicateActive->setChecked(settings_.spawnToActive);
}

// Needs a dialog that was shown once: before that the boxes are unchecked, the file count is 0 and
// the sides are 1, and those values would replace the settings.
void TfrmPreferences::readBack(EditorSettings& settings) const
{
    settings.saveWindowSize = SaveWindowPos->isChecked();
    settings.showToolTips = ShowToolTips->isChecked();
    // The box's range of 0 to 255 fits the byte, so the cast loses nothing.
    settings.filesInMRUList = static_cast<std::uint8_t>(MRUFiles->value());
    settings.defaultWidth = defWidth->value();
    settings.defaultHeight = defHeight->value();
    settings.spawnToActive = DuplicateActive->isChecked();
    settings.autoColorDepth = AutoColorDepth->isChecked();
    settings.autoPNGCnvrt = AutoPNGCvrt->isChecked();
    settings.displayTransparent = ShowTransparency->isChecked();
    // The file layer reads its own copy of this flag; setting and global must change together, as
    // for the mipmap flag below.
    coreGlobals().shpiDisplayTransparent = settings.displayTransparent;
    settings.showMipMaps = ShowMipMaps->isChecked();
    coreGlobals().shpiShowMipMaps = settings.showMipMaps;
}

}  // namespace ostra::shell
