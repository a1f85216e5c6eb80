/*
 * Builds the PNG options dialog and copies its choices into a PNG writer. The constructor
 * assembles three tab pages through one builder each, adds the Ok and Cancel buttons and fixes the
 * size last, when the layout can measure its contents. Widgets are reached through the dialog's
 * public pointers, and Qt's parent links own them. After the dialog is accepted, applyPngDialog
 * reads the compression, filter, interlace and chunk controls; it relies on radio button ids being
 * positions in their lists.
 */
#include "ostra/formats/qt/png_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ostra/formats/qt/dialog_size.h"

namespace ostra {

namespace {

// Sets the object name and returns the same pointer with its own type, so a widget can be created,
// named and stored in one expression.
template <class Widget>
Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(name);
    return widget;
}

// A titled box of radio buttons whose group ids are their positions, the first chosen.
QGroupBox* radioBox(const QString& title, const QStringList& choices, QButtonGroup* group, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(0);
    for (int i = 0; i < choices.size(); ++i) {
        auto* button = new QRadioButton(choices[i], box);
        // The position becomes the id that checkedId returns later: "Paeth", fifth in the filter
        // list, has id 4.
        group->addButton(button, i);
        layout->addWidget(button);
    }
    // Needs at least one choice, since button(0) is null in an empty group. The preselection also
    // means checkedId does not give -1 for these boxes.
    group->button(0)->setChecked(true);
    return box;
}

// Sets the Window colour for the active, inactive and disabled states alike, so a disabled panel
// shows the same colour. It is visible because the panel fills its own background.
void setPanelColor(QFrame* panel, const QColor& color)
{
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, color);
    panel->setPalette(palette);
}

}  // namespace

TfrmPNGDialog::TfrmPNGDialog(QWidget* mainWindow, bool tahomaInstalled, const QString& homePageAddress,
                             platform::Prompter& prompter)
    : QDialog(mainWindow,
              Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      prompter_(prompter)
{
    setWindowTitle("PNG Properties");
    QFont dialogFont = font();
    // The font is chosen before the size is fixed, because the size hint depends on the width of
    // the texts in it.
    dialogFont.setFamily(tahomaInstalled ? "Tahoma" : "MS Sans Serif");
    setFont(dialogFont);

    // The page builders return widgets without a parent; addTab makes the tab widget their owner.
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    PageControl1->addTab(buildImagePage(), "Image");
    PageControl1->addTab(buildIdentificationPage(homePageAddress), "Identification");
    PageControl1->addTab(buildAncillaryPage(), "Ancillary Chunks");

    btnOK = named(new QPushButton("Ok", this), "btnOK");
    btnOK->setDefault(true);
    btnCancel = named(new QPushButton("Cancel", this), "btnCancel");
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    // Tab titles are never shortened; the dialog grows for them instead.
    PageControl1->setElideMode(Qt::ElideNone);
    PageControl1->setUsesScrollButtons(false);
    // Takes the larger value on each axis: a minimum hint of 260 x 190 gives a dialog of 260 x
    // 203. It has to follow the layout and tab settings, which decide that hint.
    fixDialogSize(*this, {244, 203});

    // Uses the final size, so it comes after fixDialogSize. With the main window's centre at (500,
    // 400) and a dialog of 244 x 203, whose own centre is (121, 101), the corner goes to (379,
    // 299).
    if (mainWindow) move(mainWindow->geometry().center() - rect().center());
}

QWidget* TfrmPNGDialog::buildImagePage()
{
    auto* page = new QWidget;
    grpCompress = named(new QGroupBox("Compression", page), "grpCompress");
    edtCompress = named(new QSpinBox(grpCompress), "edtCompress");
    // The spin box keeps the level within 1 to 9, so applyPngDialog cannot pass on 0.
    edtCompress->setRange(1, 9);
    edtCompress->setValue(6);
    (new QVBoxLayout(grpCompress))->addWidget(edtCompress);

    // A button group is not a widget and takes no room in the layout; the page is its parent just
    // to delete it.
    rgpFilter = named(new QButtonGroup(page), "rgpFilter");
    auto* filterBox = radioBox("Data Filter", {"None", "Sub", "Up", "Average", "Paeth"}, rgpFilter, page);
    rgpInterlace = named(new QButtonGroup(page), "rgpInterlace");
    auto* interlaceBox = radioBox("Interlace", {"None", "Adam7"}, rgpInterlace, page);

    auto* left = new QVBoxLayout;
    left->addWidget(grpCompress);
    left->addWidget(interlaceBox);
    left->addStretch();
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(left);
    layout->addWidget(filterBox);
    return page;
}

QWidget* TfrmPNGDialog::buildIdentificationPage(const QString& homePageAddress)
{
    auto* page = new QWidget;
    auto* layout = new QFormLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    edtTitle = named(new QLineEdit(page), "edtTitle");
    edtAuthor = named(new QLineEdit(page), "edtAuthor");
    edtCopyright = named(new QLineEdit(page), "edtCopyright");
    edtSoftware = named(new QLineEdit("OstraGraph (" + homePageAddress + ")", page), "edtSoftware");
    edtSoftware->setReadOnly(true);
    edtSoftware->setEnabled(false);
    edtComment = named(new QLineEdit(page), "edtComment");
    layout->addRow("Title:", edtTitle);
    layout->addRow("Author:", edtAuthor);
    layout->addRow("Copyright:", edtCopyright);
    layout->addRow("Software:", edtSoftware);
    layout->addRow("Comment:", edtComment);
    return page;
}

QWidget* TfrmPNGDialog::buildAncillaryPage()
{
    auto* page = new QWidget;
    grpInfo = named(new QGroupBox("Include Information for:", page), "grpInfo");
    chkChromo = named(new QCheckBox("Chromaticity ", grpInfo), "chkChromo");
    chkGAMMA = named(new QCheckBox("GAMMA", grpInfo), "chkGAMMA");
    chkAspect = named(new QCheckBox("Aspect Ratio ", grpInfo), "chkAspect");
    chkDate = named(new QCheckBox("Date/Time", grpInfo), "chkDate");
    auto* info = new QVBoxLayout(grpInfo);
    info->setContentsMargins(4, 2, 4, 2);
    info->setSpacing(0);
    for (QCheckBox* box : {chkChromo, chkGAMMA, chkAspect, chkDate}) info->addWidget(box);

    grpTransp = named(new QGroupBox("Background", page), "grpTransp");
    // Disabling the box disables its children too, the check box included. The panel and the
    // button are also disabled by themselves below, so enabling the box alone would not wake them.
    grpTransp->setEnabled(false);
    pnlBackgrnd = named(new QFrame(grpTransp), "pnlBackgrnd");
    // Without this the palette colour set by setPanelColor would not be painted, as a child widget
    // normally lets its parent's background through.
    pnlBackgrnd->setAutoFillBackground(true);
    pnlBackgrnd->setFrameShape(QFrame::Panel);
    pnlBackgrnd->setMinimumSize(24, 24);
    setPanelColor(pnlBackgrnd, Qt::white);
    pnlBackgrnd->setEnabled(false);
    btnSelTransp = named(new QPushButton("Select ", grpTransp), "btnSelTransp");
    btnSelTransp->setEnabled(false);
    chkTransparent = named(new QCheckBox("Transparent", grpTransp), "chkTransparent");
    connect(btnSelTransp, &QPushButton::clicked, this, &TfrmPNGDialog::btnSelTranspClick);
    auto* transparency = new QVBoxLayout(grpTransp);
    transparency->setContentsMargins(4, 2, 4, 2);
    transparency->addWidget(pnlBackgrnd);
    transparency->addWidget(btnSelTransp);
    transparency->addWidget(chkTransparent);

    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(grpInfo);
    layout->addWidget(grpTransp);
    return page;
}

void TfrmPNGDialog::btnSelTranspClick()
{
    // The panel's palette is the only store of the chosen colour, so it is read back from there as
    // the starting value. A cancelled choice comes back empty and leaves the panel unchanged.
    const QColor current = pnlBackgrnd->palette().color(QPalette::Window);
    if (const auto chosen = prompter_.chooseColor(current)) setPanelColor(pnlBackgrnd, *chosen);
}

void applyPngDialog(const TfrmPNGDialog& dialog, TPNG& png)
{
    png.CompressionLevel = dialog.edtCompress->value();
    // The id is the position in the filter list, 0 for "None" to 4 for "Paeth"; reordering the
    // list in buildImagePage would change what is written here.
    png.Filter = static_cast<std::uint8_t>(dialog.rgpFilter->checkedId());
    // Id 1 is "Adam7", the second choice of the interlace box.
    png.Interlace = dialog.rgpInterlace->checkedId() == 1;
    png.WriteGamma = dialog.chkGAMMA->isChecked();
    png.WriteChromaticity = dialog.chkChromo->isChecked();
    png.WriteTime = dialog.chkDate->isChecked();
    png.WriteAspect = dialog.chkAspect->isChecked();
}

}  // namespace ostra
