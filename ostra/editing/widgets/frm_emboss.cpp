/*
 * Lets the user pick emboss settings and see them on a reduced picture. Showing the dialog runs
 * prepareShow, which makes a small 24-bit version of the target's picture; a slider change or a
 * click on the check box then runs embossPreview on that version. From the target the dialog only
 * fetches the picture: the chosen values leave through the accessors, which read the sliders and
 * not the text fields.
 */
#include "ostra/editing/widgets/frm_emboss.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ostra/editing/core/effects.h"
#include "ostra/editing/core/preview_fit.h"
#include "ostra/editing/widgets/dialog_common.h"
#include "ostra/editing/widgets/slide_bar.h"
#include "ostra/formats/core/picture_helpers.h"
#include "ostra/formats/qt/qimage_view.h"

namespace ostra::edit {
namespace {

constexpr QSize kPreviewArea(200, 150);

// The range has to be set before the position, because setPosition stores a value only within the
// current limits. A new slider runs from 1 to 10, so a position of 30 would be dropped if it came
// first.
TSlideBar* makeEmbossBar(QWidget* parent, int min, int max, int position)
{
    auto* bar = new TSlideBar(parent);
    bar->setMin(min);
    bar->setMax(max);
    bar->setPosition(position);
    bar->setOrientation(TOrientation::orHorizontal);
    bar->setHandCursor(true);
    bar->setStyle(TBarStyle::bsLowered);
    bar->setThumbStyle(TThumbStyle::tsBar1);
    bar->setTicks(false);
    bar->setThickness(6);  // refused by the slider: the groove stays 1 pixel thick
    bar->setMinimumSize(180, 20);
    return bar;
}

}  // namespace

TfrmEmboss::TfrmEmboss(TImageEd& target, bool tahomaInstalled, QWidget* parent) : QDialog(parent), target_(target)
{
    setWindowTitle(QStringLiteral("Emboss"));
    applyDialogFont(*this, tahomaInstalled);
    PreviewImage = new QLabel(this);
    PreviewImage->setFixedSize(kPreviewArea);
    AzimuthBar = makeEmbossBar(this, 0, 360, 30);
    ElevationBar = makeEmbossBar(this, 0, 180, 45);
    DepthBar = makeEmbossBar(this, 1, 100, 4);
    EdtAzimuth = new QLineEdit(QStringLiteral("30"), this);
    EdtElevation = new QLineEdit(QStringLiteral("45"), this);
    edtDepth = new QLineEdit(QStringLiteral("4"), this);
    chkBumpMap = new QCheckBox(QStringLiteral("Use Image Colors"), this);
    auto* rows = new QGridLayout;
    const std::tuple<const char*, TSlideBar*, QLineEdit*> rowParts[] = {
        {"Light Angle:", AzimuthBar, EdtAzimuth}, {"Elevation Angle:", ElevationBar, EdtElevation},
        {"Emboss Depth:", DepthBar, edtDepth}};
    int row = 0;
    for (const auto& [caption, bar, edit] : rowParts) {
        rows->addWidget(new QLabel(QLatin1String(caption), this), row, 0);
        rows->addWidget(bar, row, 1);
        rows->addWidget(edit, row, 2);
        ++row;
    }
    QDialogButtonBox* buttons = addOkCancelButtons(*this, QStringLiteral("OK"), "btnOk", QStringLiteral("Cancel"), "btnCancel");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PreviewImage);
    layout->addLayout(rows);
    layout->addWidget(chkBumpMap);
    layout->addWidget(buttons);
    // Connected last, so the changed signals sent while the sliders got their starting values
    // reach no slot. The field texts above therefore repeat the starting numbers by hand and must
    // be changed together with them.
    connect(AzimuthBar, &TSlideBar::changed, this, &TfrmEmboss::AzimuthChange);
    connect(ElevationBar, &TSlideBar::changed, this, &TfrmEmboss::ElevationChange);
    connect(DepthBar, &TSlideBar::changed, this, &TfrmEmboss::DepthChange);
    connect(chkBumpMap, &QCheckBox::clicked, this, &TfrmEmboss::embossPreview);
}

// Integer division turns 0..360 degrees into steps 0..6: the starting 30 gives 0, 200 gives 3, and
// just the end position 360 gives 6.
int TfrmEmboss::azimuthForEmboss() const { return AzimuthBar->Position() / 60; }
int TfrmEmboss::elevationForEmboss() const { return ElevationBar->Position(); }
int TfrmEmboss::depth() const { return DepthBar->Position(); }
bool TfrmEmboss::useImageColors() const { return chkBumpMap->isChecked(); }

void TfrmEmboss::showEvent(QShowEvent* event)
{
    prepareShow();
    QDialog::showEvent(event);
}

void TfrmEmboss::prepareShow()
{
    Bitmap source = target_.picture();
    // With an empty picture nothing is prepared, and embossPreview does nothing as long as
    // embossSource_ is empty too.
    if (source.isEmpty()) return;
    source.convertTo(PixelFormat::pf24);
    const PreviewFit fit = fitPreview(kPreviewArea.width(), kPreviewArea.height(), source.width(), source.height());
    // Scaling once here keeps the slider moves cheap, since embossPreview then works on the small
    // picture alone.
    embossSource_ = scaleNearest(source, fit.width, fit.height);
    embossPreview();
}

void TfrmEmboss::embossPreview()
{
    if (embossSource_.isEmpty()) return;
    // Starts again from the plain source each time; embossing the last preview once more would
    // pile one effect on another.
    preview_ = embossSource_;
    EmbossBitmap(preview_, depth(), useImageColors(), azimuthForEmboss(), elevationForEmboss());
    // The pixmap is made from an image with its own pixels, so it does not depend on preview_,
    // which the next call overwrites.
    PreviewImage->setPixmap(QPixmap::fromImage(qimageView(preview_).copy()));
}

void TfrmEmboss::AzimuthChange()
{
    EdtAzimuth->setText(QString::number(AzimuthBar->Position()));
    embossPreview();
}

void TfrmEmboss::ElevationChange()
{
    EdtElevation->setText(QString::number(ElevationBar->Position()));
    embossPreview();
}

void TfrmEmboss::DepthChange()
{
    edtDepth->setText(QString::number(DepthBar->Position()));
    embossPreview();
}

}  // namespace ostra::edit
