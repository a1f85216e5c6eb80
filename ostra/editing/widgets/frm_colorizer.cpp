/*
 * Previews colour offsets on a private image editor, leaving the target untouched. The constructor
 * copies in the target's picture and selection and takes an undo snapshot; a bar move then goes
 * through reapply, which returns to that snapshot before applying one group's offsets. Switching
 * between HSV and RGB takes a new snapshot, so the preview as it stands becomes the base for the
 * other group.
 */
#include "ostra/editing/widgets/frm_colorizer.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cstdlib>

#include "ostra/editing/widgets/dialog_common.h"
#include "ostra/editing/widgets/image_ed_widget.h"

namespace ostra::edit {

TfrmColorizer::TfrmColorizer(const TImageEd& target, platform::Prompter& prompter, platform::ClipboardPort& clipboard,
                             bool tahomaInstalled, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Colorizer"));
    setWindowFlags(Qt::Tool);
    applyDialogFont(*this, tahomaInstalled);
    rd_HSV = new QRadioButton(QStringLiteral("Edit HSV Channels"), this);
    rd_RGB = new QRadioButton(QStringLiteral("Edit RGB Channels"), this);
    auto makeBar = [this](int limit) {
        auto* bar = new QScrollBar(Qt::Horizontal, this);
        // Offsets run both ways around zero. The value is set before the signal is connected, so
        // building the dialog triggers no preview.
        bar->setRange(-limit, limit);
        bar->setPageStep(5);
        bar->setValue(0);
        bar->setMinimumWidth(200);
        return bar;
    };
    sc_Hue = makeBar(359);
    sc_Saturation = makeBar(255);
    sc_Value = makeBar(255);
    sc_Red = makeBar(255);
    sc_Green = makeBar(255);
    sc_Blue = makeBar(255);
    auto makeLabel = [this] { return new QLabel(QStringLiteral("0"), this); };
    lbl_Hue = makeLabel();
    lbl_Saturation = makeLabel();
    lbl_Value = makeLabel();
    lbl_Red = makeLabel();
    lbl_Green = makeLabel();
    lbl_Blue = makeLabel();

    auto* grid = new QGridLayout;
    grid->addWidget(rd_HSV, 0, 0, 1, 3);
    const std::tuple<const char*, QScrollBar*, QLabel*, bool> rows[] = {
        {"H", sc_Hue, lbl_Hue, true},   {"S", sc_Saturation, lbl_Saturation, true}, {"V", sc_Value, lbl_Value, true},
        {"R", sc_Red, lbl_Red, false}, {"G", sc_Green, lbl_Green, false},           {"B", sc_Blue, lbl_Blue, false}};
    int row = 1;
    for (const auto& [caption, bar, label, hsv] : rows) {
        // The RGB radio takes row 4 and the increment moves on, so the R, G and B bars land in
        // rows 5 to 7.
        if (row == 4) grid->addWidget(rd_RGB, row++, 0, 1, 3);
        auto* name = new QLabel(QLatin1String(caption), this);
        grid->addWidget(name, row, 0);
        grid->addWidget(bar, row, 1);
        grid->addWidget(label, row, 2);
        (hsv ? hsvWidgets_ : rgbWidgets_) << name << bar << label;
        connect(bar, &QScrollBar::valueChanged, this, hsv ? &TfrmColorizer::hsvChanged : &TfrmColorizer::rgbChanged);
        ++row;
    }

    // Created without a parent because QScrollArea::setWidget takes ownership below.
    ImageEd1 = new TImageEdWidget(prompter, clipboard);
    TImageEd& p = ImageEd1->model();
    p.Assign(target.picture());
    // reapply depends on this snapshot; without it the first bar move would have no starting
    // picture to return to.
    p.SaveUndo();
    // With no selection in the target, the offsets are previewed on the whole picture.
    if (target.HasSelection) p.copySelectionFrom(target);
    else p.SelectAll();
    ImageEd1->refresh();
    // Disabled, so the mouse and keyboard cannot draw on the preview or change its selection.
    ImageEd1->setEnabled(false);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(ImageEd1);
    scroll->setMinimumSize(200, 150);

    QDialogButtonBox* buttons = addOkCancelButtons(*this, QStringLiteral("Accept"), "btnAccept", QStringLiteral("Cancel"), "btnCancel");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(scroll);
    layout->addWidget(buttons);
    connect(rd_HSV, &QRadioButton::clicked, this, &TfrmColorizer::chooseHsv);
    connect(rd_RGB, &QRadioButton::clicked, this, &TfrmColorizer::chooseRgb);
    // setChecked does not emit clicked, so this start state takes no further snapshot.
    enableGroups(true);
}

TImageEd& TfrmColorizer::preview() { return ImageEd1->model(); }

void TfrmColorizer::enableGroups(bool hsv)
{
    rd_HSV->setChecked(hsv);
    rd_RGB->setChecked(!hsv);
    for (QWidget* w : hsvWidgets_) w->setEnabled(hsv);
    for (QWidget* w : rgbWidgets_) w->setEnabled(!hsv);
}

void TfrmColorizer::reapply(bool hsv)
{
    TImageEd& p = preview();
    // Going back first keeps moves from adding up: saturation dragged from 10 to 20 shows an
    // offset of 20, not 30.
    p.Undo();
    // Set after Undo so that the flag is on when the offsets are applied.
    p.HasSelection = true;
    const std::pair<QScrollBar*, QLabel*> parts[] = {{sc_Hue, lbl_Hue},     {sc_Saturation, lbl_Saturation},
                                                     {sc_Value, lbl_Value}, {sc_Red, lbl_Red},
                                                     {sc_Green, lbl_Green}, {sc_Blue, lbl_Blue}};
    for (const auto& [bar, label] : parts) label->setText(QString::number(bar->value()));
    // Hue goes in without its sign, so -120 and 120 look the same here although the label shows
    // the minus.
    if (hsv) p.ColorizeHSV(std::abs(sc_Hue->value()), sc_Saturation->value(), sc_Value->value());
    else p.ColorizeRGB(sc_Red->value(), sc_Green->value(), sc_Blue->value());
    ImageEd1->refresh();
}

void TfrmColorizer::hsvChanged() { reapply(true); }

void TfrmColorizer::rgbChanged() { reapply(false); }

void TfrmColorizer::chooseHsv()
{
    enableGroups(true);
    // Keeps the RGB changes previewed so far: after red +40, hue moves start from the reddened
    // picture.
    preview().SaveUndo();
}

void TfrmColorizer::chooseRgb()
{
    enableGroups(false);
    preview().SaveUndo();
}

}  // namespace ostra::edit
