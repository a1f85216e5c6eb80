/*
 * Adjusts brightness and contrast with a live preview. Showing the dialog fetches the target's
 * picture into sliderSource_; a slider change stores its value and has rebuildPreview work out the
 * preview from that source. OK hands the two stored values to the target, while Cancel leaves
 * without calling the operation.
 */
#include "ostra/editing/widgets/frm_slider.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ostra/editing/core/effects.h"
#include "ostra/editing/core/preview_fit.h"
#include "ostra/editing/widgets/dialog_common.h"
#include "ostra/editing/widgets/slide_bar.h"
#include "ostra/formats/qt/qimage_view.h"
#include "platform/prompter.h"

namespace ostra::edit {
namespace {

constexpr QSize kPreviewArea(435, 156);

// The range comes before the position because a new slider covers 1..10 and would refuse 0.
TSlideBar* makeAdjustmentBar(QWidget* parent)
{
    auto* bar = new TSlideBar(parent);
    bar->setMin(-100);
    bar->setMax(100);
    bar->setOrientation(TOrientation::orHorizontal);
    bar->setHandCursor(true);
    bar->setPosition(0);
    bar->setStyle(TBarStyle::bsLowered);
    bar->setThumbStyle(TThumbStyle::tsDiamond2);
    bar->setThickness(3);
    bar->setTicks(false);
    bar->setMinimumSize(200, 20);
    return bar;
}

}  // namespace

TfrmSlider::TfrmSlider(TImageEd& target, platform::Prompter& prompter, bool tahomaInstalled, QWidget* parent)
    : QDialog(parent), target_(target), prompter_(prompter)
{
    setWindowTitle(QStringLiteral("Contrast / Brightness"));
    applyDialogFont(*this, tahomaInstalled);
    PreviewImage = new QLabel(this);
    PreviewImage->setFixedSize(kPreviewArea);
    PreviewImage->setAlignment(Qt::AlignCenter);
    brightnessBar = makeAdjustmentBar(this);
    contrastBar = makeAdjustmentBar(this);
    brightnessLabel = new QLabel(QStringLiteral("0"), this);
    contrastLabel = new QLabel(QStringLiteral("0"), this);
    auto* rows = new QGridLayout;
    rows->addWidget(new QLabel(QStringLiteral("Brightness:"), this), 0, 0);
    rows->addWidget(brightnessBar, 0, 1);
    rows->addWidget(brightnessLabel, 0, 2);
    rows->addWidget(new QLabel(QStringLiteral("Contrast:"), this), 1, 0);
    rows->addWidget(contrastBar, 1, 1);
    rows->addWidget(contrastLabel, 1, 2);
    QDialogButtonBox* buttons = addOkCancelButtons(*this, QStringLiteral("OK"), "btnOk", QStringLiteral("Cancel"), "btnCancel");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PreviewImage);
    layout->addLayout(rows);
    layout->addWidget(buttons);
    connect(brightnessBar, &TSlideBar::changed, this, &TfrmSlider::BrightnessChange);
    connect(contrastBar, &TSlideBar::changed, this, &TfrmSlider::ContrastChange);
}

void TfrmSlider::showEvent(QShowEvent* event)
{
    prepareShow();
    QDialog::showEvent(event);
}

void TfrmSlider::prepareShow()
{
    // The slider values are not reset here, so a dialog shown again previews the fresh picture
    // with the settings it last had.
    sliderSource_ = target_.picture();
    if (sliderSource_.isEmpty()) {
        prompter_.message(QStringLiteral("No Bitmap"), {}, platform::MessageIcon::None, platform::MessageButtons::Ok);
        return;
    }
    rebuildPreview();
}

void TfrmSlider::rebuildPreview()
{
    if (sliderSource_.isEmpty()) return;
    // Each rebuild starts from the unadjusted source, so values replace one another instead of
    // adding up: brightness 20 followed by 30 shows 30, not 50.
    preview_ = sliderSource_;
    // The adjustment runs for 24-bit pictures only; one in another format is previewed as it is.
    // Contrast is passed before brightness, the reverse of the order on screen.
    if (preview_.format() == PixelFormat::pf24) AdjustBrightnessContrast(preview_, ContrastValue, BrightnessValue);
    // The preview keeps the full picture; the label shows it scaled into the fitted box.
    const PreviewFit fit = fitPreview(kPreviewArea.width(), kPreviewArea.height(), preview_.width(), preview_.height());
    PreviewImage->setPixmap(QPixmap::fromImage(qimageView(preview_).scaled(fit.width, fit.height)));
}

void TfrmSlider::BrightnessChange()
{
    brightnessLabel->setText(QString::number(brightnessBar->Position()));
    // Stored before the rebuild, because rebuildPreview and accept read this field and not the
    // slider.
    BrightnessValue = brightnessBar->Position();
    rebuildPreview();
}

void TfrmSlider::ContrastChange()
{
    contrastLabel->setText(QString::number(contrastBar->Position()));
    ContrastValue = contrastBar->Position();
    rebuildPreview();
}

void TfrmSlider::accept()
{
    // Applied before the dialog closes, so the target is already changed when exec returns to the
    // caller. The arguments are again contrast first.
    target_.BrightnessContrast(ContrastValue, BrightnessValue);
    QDialog::accept();
}

}  // namespace ostra::edit
