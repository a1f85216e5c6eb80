/*
 * Builds a dialog in which a colour is picked from a picture, changed with scroll bars and applied
 * to the recolour model. A click on the picture passes through the event filter to pick(), which
 * puts the model's colour into the bars. Moving a bar redraws the preview and enables Update;
 * Update changes the model and enables Save; Save hands the model to onSave. The enabled state of
 * the Save button is also the record of unsaved changes, which cancelClick() reads.
 */
#include "ostra/shell/tools/true_color_workbench.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QVBoxLayout>

#include "ostra/formats/qt/qimage_view.h"

namespace ostra::shell {

namespace {

QPixmap pixmapOf(const Bitmap& bitmap)
{
    // copy() gives the image pixels of its own, so the pixmap does not depend on how long the
    // bitmap lives.
    return QPixmap::fromImage(qimageView(bitmap).copy());
}

}  // namespace

TfrmPalWiz::TfrmPalWiz(platform::Prompter& prompter, Workbench workbench, TrueColorLayout layout, QWidget* parent)
    : QDialog(parent), prompter_(prompter), workbench_(workbench), model_(layout, workbench)
{
    const bool transparency = workbench == Workbench::Transparency;
    setWindowTitle(QStringLiteral("Palette Workbench"));
    setToolTip(QStringLiteral("Click on a color to select it"));
    view_ = new QLabel;
    // Top-left alignment makes a position in the label equal to a position in the picture, which
    // pick() relies on.
    view_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A QLabel has no clicked signal, so mouse releases on the picture are caught in
    // eventFilter().
    view_->installEventFilter(this);
    auto* scroll = new QScrollArea;
    scroll->setWidget(view_);
    scroll->setWidgetResizable(true);
    scroll->setStatusTip(QStringLiteral("Click on image to select a color"));
    scroll->installEventFilter(this);

    auto* bars = new QGridLayout;
    const char* names[] = {"Red:", "Green:", "Blue:", "Opacity:"};
    for (int i = 0; i < 4; ++i) {
        bars->addWidget(new QLabel(QString::fromLatin1(names[i])), i, 0);
        bars_[std::size_t(i)] = new QScrollBar(Qt::Horizontal);
        bars_[std::size_t(i)]->setPageStep(16);
        values_[std::size_t(i)] = new QLabel(QStringLiteral("0"));
        bars->addWidget(bars_[std::size_t(i)], i, 1);
        bars->addWidget(values_[std::size_t(i)], i, 2);
        // The number label follows every change of value, including those made by setBars(). The
        // preview and the Update button react only while settingBars_ is off, so that filling in a
        // picked colour does not look like an edit.
        connect(bars_[std::size_t(i)], &QScrollBar::valueChanged, this, [this, i](int value) {
            values_[std::size_t(i)]->setText(QString::number(value));
            if (settingBars_) return;
            drawPreview();
            update_->setEnabled(true);
        });
    }
    preview_ = new QLabel;
    preview_->setFixedSize(48, 48);
    preview_->setToolTip(QStringLiteral("Opacity preview"));
    bars->addWidget(preview_, 0, 3, 4, 1);

    cancel_ = new QPushButton(QStringLiteral("Cancel"));
    reset_ = new QPushButton(QStringLiteral("Reset All"));
    update_ = new QPushButton(QStringLiteral("Update"));
    save_ = new QPushButton(transparency ? QStringLiteral("Save ") : QStringLiteral("Save Color Information"));
    cancel_->setStatusTip(QStringLiteral("Cancel"));
    reset_->setStatusTip(QStringLiteral("Reset All"));
    update_->setStatusTip(QStringLiteral("Update"));
    save_->setStatusTip(transparency ? QStringLiteral("Save ") : QStringLiteral("Save Color Information"));
    cancel_->setToolTip(QStringLiteral("Close the Palette Wordbench"));
    reset_->setToolTip(QStringLiteral("Set entire image to non-transparent"));
    update_->setToolTip(transparency ? QStringLiteral("Update the image with your changes")
                                     : QStringLiteral("Update the Workbench palette with your changes"));
    save_->setToolTip(transparency ? QStringLiteral("Save your changes back to the current Image")
                                   : QStringLiteral("Save your changes back to the current FSH"));
    auto* buttons = new QHBoxLayout;
    for (auto* b : {cancel_, reset_, update_, save_}) {
        // Auto-default buttons in a QDialog react to Enter; switching that off keeps a stray key
        // from resetting or saving.
        b->setAutoDefault(false);
        b->installEventFilter(this);
        buttons->addWidget(b);
    }
    connect(cancel_, &QPushButton::clicked, this, &TfrmPalWiz::cancelClick);
    connect(reset_, &QPushButton::clicked, this, &TfrmPalWiz::resetClick);
    connect(update_, &QPushButton::clicked, this, &TfrmPalWiz::updateClick);
    connect(save_, &QPushButton::clicked, this, &TfrmPalWiz::saveClick);

    status_ = new QStatusBar;
    status_->setSizeGripEnabled(false);
    auto* layoutBox = new QVBoxLayout(this);
    layoutBox->addWidget(scroll, 1);
    layoutBox->addLayout(bars);
    layoutBox->addLayout(buttons);
    layoutBox->addWidget(status_);
    resize(275, 396);

    const LayoutRanges ranges = layoutRanges(layout, workbench);
    for (int i = 0; i < 3; ++i) bars_[std::size_t(i)]->setRange(0, ranges.colorMax);
    bars_[3]->setRange(0, ranges.opacityMax);
    bars_[3]->setEnabled(ranges.opacityEnabled);
}

// The model takes the picture first, because the view and the bars are both filled from it. Both
// buttons are switched off at the end, so a new picture starts with nothing to apply and nothing
// to save.
void TfrmPalWiz::load(const Bitmap& picture)
{
    model_.load(picture);
    renderView();
    LayoutColor first = model_.pickedColor();
    // The entry workbench starts a 565 picture with opacity 1, whatever the picked colour holds;
    // the scroll bar still clamps it to its range.
    if (model_.layout() == TrueColorLayout::L565 && workbench_ == Workbench::EntryColors) first.opacity = 1;
    setBars(first);
    // setBars() leaves the opacity bar alone for 888, so picking a colour does not replace this
    // text with a number.
    if (model_.layout() == TrueColorLayout::L888) values_[3]->setText(QStringLiteral("N/A"));
    drawPreview();
    update_->setEnabled(false);
    save_->setEnabled(false);
}

LayoutColor TfrmPalWiz::barColor() const
{
    return {bars_[0]->value(), bars_[1]->value(), bars_[2]->value(), bars_[3]->value()};
}

void TfrmPalWiz::setBars(const LayoutColor& color)
{
    // The flag stays on while the values go in one after another. Without it each step would draw
    // a half-set colour and enable Update.
    settingBars_ = true;
    bars_[0]->setValue(color.r);
    bars_[1]->setValue(color.g);
    bars_[2]->setValue(color.b);
    if (model_.layout() != TrueColorLayout::L888) bars_[3]->setValue(color.opacity);
    settingBars_ = false;
}

void TfrmPalWiz::renderView()
{
    // With no picture loaded the view keeps what it shows.
    if (model_.realImage().isEmpty()) return;
    view_->setPixmap(pixmapOf(model_.transparencyView()));
}

void TfrmPalWiz::drawPreview()
{
    preview_->setPixmap(pixmapOf(colorPreview(model_.layout(), workbench_, barColor(), preview_->width(), preview_->height())));
}

void TfrmPalWiz::pick(int x, int y)
{
    // The label grows with the scroll area and can be larger than its picture, so a click may land
    // beyond the edge. In a picture 64 pixels wide, x is accepted from 0 to 63.
    if (model_.layout() == TrueColorLayout::None || x < 0 || y < 0 || x >= model_.realImage().width() ||
        y >= model_.realImage().height())
        return;
    setBars(model_.pick(x, y));
    drawPreview();
    // A freshly picked colour is not an edit yet; Update waits until a bar moves.
    update_->setEnabled(false);
}

void TfrmPalWiz::updateClick()
{
    if (model_.layout() == TrueColorLayout::None) return;
    model_.update(barColor());
    save_->setEnabled(true);
    renderView();
}

void TfrmPalWiz::resetClick()
{
    // A reset counts as an edit without a check whether any pixel changed, so Cancel asks about it
    // too.
    save_->setEnabled(true);
    model_.resetAll();
    renderView();
}

void TfrmPalWiz::saveClick()
{
    // An empty std::function tests false, so a missing onSave is handled like a failed save.
    const bool saved = onSave && onSave(model_);
    // A refused or failed save keeps the edits unsaved: Save stays, and Cancel still asks.
    if (!saved) return;
    save_->setEnabled(false);
    // Only the transparency variant closes after saving; the entry workbench stays open for
    // further changes.
    if (workbench_ == Workbench::Transparency) accept();
}

void TfrmPalWiz::cancelClick()
{
    if (save_->isEnabled() &&
        prompter_.askYesNo(QStringLiteral("Current changes not saved. \n\nSave now?"), platform::MessageIcon::Warning)) {
        saveClick();
        // A save that wrote nothing keeps the workbench open with its edits; No closes it.
        if (save_->isEnabled()) return;
    }
    reject();
}

bool TfrmPalWiz::eventFilter(QObject* watched, QEvent* event)
{
    // Releasing any mouse button picks, and the position is relative to the label, not to the
    // dialog.
    if (watched == view_ && event->type() == QEvent::MouseButtonRelease) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        pick(at.x(), at.y());
    }
    // A QDialog has no status bar of its own to show status tips, so they are copied to status_
    // when the mouse enters a watched widget. A widget without a tip, such as the picture label,
    // leaves the last message standing.
    if (event->type() == QEvent::Enter)
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && !widget->statusTip().isEmpty())
            status_->showMessage(widget->statusTip());
    // The events go on to their widgets after this; the filter itself swallows nothing, so buttons
    // and scrolling keep working.
    return QDialog::eventFilter(watched, event);
}

}  // namespace ostra::shell
