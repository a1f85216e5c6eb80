/*
 * Lets the user choose an image depth and, for 4 or 8 bits, a palette depth and a reduction
 * method. Each show runs prepareShow, which turns the picture's depth into a list entry and then
 * calls imageDepthChange, which in turn calls paletteDepthChange for indexed depths. The same two
 * slots answer the user's own choices, so the colour counts and enabled controls follow one path.
 * The caller reads the result from the public widgets and reductionMethodIndex().
 */
#include "ostra/editing/widgets/frm_color_depth.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstdint>

#include "ostra/editing/widgets/dialog_common.h"
#include "platform/prompter.h"

namespace ostra::edit {
namespace {

// Colours of a depth: 16 bits count as 15, 32 as 24.
QString colorsOfBits(int bits)
{
    // So 16 bits give 32768 colours and 32 bits give 16777216, the same as 24; 8 bits give 256.
    const int counted = bits == 16 ? 15 : (bits == 32 ? 24 : bits);
    return QString::number(std::int64_t(1) << counted);
}

}  // namespace

// Never returns DeviceDependent or Custom; a caller that needs those must pass them to the dialog
// itself. A format value outside the listed ones ends as Invalid.
DepthKind depthKindOf(const Bitmap& picture)
{
    switch (picture.format()) {
    case PixelFormat::pf1: return DepthKind::Bits1;
    case PixelFormat::pf4: return DepthKind::Bits4;
    case PixelFormat::pf8: return DepthKind::Bits8;
    case PixelFormat::pf15: return DepthKind::Bits15;
    case PixelFormat::pf16: return DepthKind::Bits16;
    case PixelFormat::pf24: return DepthKind::Bits24;
    case PixelFormat::pf32: return DepthKind::Bits32;
    }
    return DepthKind::Invalid;
}

TfrmColorDepth::TfrmColorDepth(DepthKind depth, platform::Prompter& prompter, bool tahomaInstalled,
                               int screenBitsPerPixel, QWidget* parent)
    : QDialog(parent), depth_(depth), prompter_(prompter), screenBitsPerPixel_(screenBitsPerPixel)
{
    setWindowTitle(QStringLiteral("Color Depth"));
    // CustomizeWindowHint drops the default title bar buttons, so only the title is asked for and
    // the dialog is left through its own buttons.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    applyDialogFont(*this, tahomaInstalled);

    auto* imageGroup = new QGroupBox(QStringLiteral(" Image Depth: "), this);
    ImageDepth = new QComboBox(imageGroup);
    ImageDepth->addItems({"4", "8", "16", "24", "32"});
    // Both lists start with nothing chosen, and stay so when prepareShow gives up early on an
    // unsupported depth.
    ImageDepth->setCurrentIndex(-1);
    ImageColors = new QLabel(imageGroup);
    ImageColors->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* imageForm = new QFormLayout(imageGroup);
    imageForm->addRow(QStringLiteral("Color Bits:"), ImageDepth);
    imageForm->addRow(QStringLiteral("Colors:"), ImageColors);

    auto* paletteGroup = new QGroupBox(QStringLiteral(" Palette Depth: "), this);
    PaletteDepth = new QComboBox(paletteGroup);
    // Entry n stands for n + 1 bits; the slots rely on this when they set the index to bits - 1.
    PaletteDepth->addItems({"1", "2", "3", "4", "5", "6", "7", "8"});
    PaletteDepth->setCurrentIndex(-1);
    PaletteColors = new QLabel(paletteGroup);
    PaletteColors->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* paletteBitsLabel = new QLabel(QStringLiteral("Color Bits:"), paletteGroup);
    auto* paletteColorsLabel = new QLabel(QStringLiteral("Colors:"), paletteGroup);
    auto* paletteForm = new QFormLayout(paletteGroup);
    paletteForm->addRow(paletteBitsLabel, PaletteDepth);
    paletteForm->addRow(paletteColorsLabel, PaletteColors);

    ReductionMethod = new QGroupBox(QStringLiteral("  Color Reduction Method:  "), this);
    reductionChoice = new QButtonGroup(this);
    auto* methods = new QVBoxLayout(ReductionMethod);
    const char* const kMethods[] = {"Color Quantatization", "Floyd-Steinberg Dithering"};
    for (int i = 0; i < 2; ++i) {
        auto* radio = new QRadioButton(QLatin1String(kMethods[i]), ReductionMethod);
        // The id is what reductionMethodIndex() returns: 0 for the first method, 1 for dithering.
        reductionChoice->addButton(radio, i);
        methods->addWidget(radio);
    }
    reductionChoice->button(0)->setChecked(true);
    paletteWidgets_ = {PaletteDepth, PaletteColors, paletteBitsLabel, paletteColorsLabel, ReductionMethod};

    QDialogButtonBox* buttons = addOkCancelButtons(*this, QStringLiteral("OK"), "btnOk", QStringLiteral("Cancel"), "btnCancel");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(imageGroup);
    layout->addWidget(paletteGroup);
    layout->addWidget(ReductionMethod);
    layout->addWidget(buttons);
    // activated fires only for the user's choices, not for setCurrentIndex, so the slots can
    // correct the lists without calling themselves, and code that sets an index must call the slot
    // itself.
    connect(ImageDepth, &QComboBox::activated, this, &TfrmColorDepth::imageDepthChange);
    connect(PaletteDepth, &QComboBox::activated, this, &TfrmColorDepth::paletteDepthChange);
}

// Still gives the checked method while the group is greyed, so the caller must look at the image
// depth to know whether it applies.
int TfrmColorDepth::reductionMethodIndex() const { return reductionChoice->checkedId(); }

void TfrmColorDepth::showEvent(QShowEvent* event)
{
    // Done before the base handler so the start values are in place first. Showing the dialog
    // again resets earlier choices to the picture's depth.
    prepareShow();
    QDialog::showEvent(event);
}

void TfrmColorDepth::setPaletteControlsEnabled(bool enabled)
{
    for (QWidget* w : paletteWidgets_) w->setEnabled(enabled);
}

void TfrmColorDepth::prepareShow()
{
    QString imageBits;
    switch (depth_) {
    case DepthKind::DeviceDependent: imageBits = QString::number(screenBitsPerPixel_); break;
    case DepthKind::Bits1:
        prompter_.error(QStringLiteral("Images with bit depths of 1 not supported"));
        return;
    case DepthKind::Bits4: imageBits = "4"; break;
    case DepthKind::Bits8: imageBits = "8"; break;
    case DepthKind::Bits15:
    case DepthKind::Bits16: imageBits = "16"; break;
    case DepthKind::Bits24: imageBits = "24"; break;
    case DepthKind::Bits32: imageBits = "32"; break;
    case DepthKind::Custom:
        prompter_.warn(QStringLiteral("The current image has\r\nan unknown color depth."));
        return;
    case DepthKind::Invalid: prompter_.error(QStringLiteral("Invalid Image Format.")); return;
    }
    const int index = ImageDepth->findText(imageBits);
    if (index < 0) return;  // a screen depth outside the list: nothing chosen
    ImageDepth->setCurrentIndex(index);
    imageDepthChange();
    // True-colour pictures show the 8-bit palette a reduction would start from, greyed.
    PaletteDepth->setCurrentIndex(std::min(7, imageBits.toInt() - 1));
    PaletteColors->setText(colorsOfBits(PaletteDepth->currentIndex() + 1));
    // Comes after imageDepthChange, which enables the group for 4 and 8 bits: the method stays
    // greyed until the user picks an indexed image depth.
    ReductionMethod->setEnabled(false);
}

void TfrmColorDepth::imageDepthChange()
{
    const int bits = ImageDepth->currentText().toInt();
    ImageColors->setText(colorsOfBits(bits));
    const bool indexed = bits == 4 || bits == 8;
    setPaletteControlsEnabled(indexed);
    // For 16 bits and up the palette lists keep their last values, only greyed.
    if (!indexed) return;
    PaletteDepth->setCurrentIndex(bits - 1);
    paletteDepthChange();
}

void TfrmColorDepth::paletteDepthChange()
{
    const int imageBits = ImageDepth->currentText().toInt();
    int bits = PaletteDepth->currentText().toInt();
    // A palette cannot be deeper than the image: with a 4-bit image, choosing 6 is put back to 4
    // and the label shows 16.
    if (bits > imageBits) {
        bits = imageBits;
        PaletteDepth->setCurrentIndex(bits - 1);
    }
    PaletteColors->setText(colorsOfBits(bits));
}

}  // namespace ostra::edit
