/*
 * Shows a palette as a grid of swatches and lets the user recolour single entries of the active
 * picture. The inner panel forwards painting and mouse events to the form, which holds the
 * palette, the selected index and its colour. An edit goes into the picture at once, not on OK, so
 * the form copies the picture's colour table when it is shown and Cancel puts that copy back. The
 * caller fills in the public palette fields before showing the form.
 */
#include "ostra/shell/toolbox/color_picker.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "ostra/formats/core/palettizer.h"
#include "ostra/shell/shell_constants.h"

namespace ostra::shell {

// Keeps no state of its own: the form paints and reacts, and names this class a friend because
// paintPanel is private.
class ColorPanel : public QWidget {
public:
    // With 256 colours this size gives cells of 358 / 16 - 4 = 18 by 272 / 16 - 4 = 13 pixels.
    explicit ColorPanel(TPaletteForm& form) : QWidget(&form), form_(form) { setFixedSize(358, 272); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        form_.paintPanel(painter);
    }
    void mousePressEvent(QMouseEvent* event) override { form_.pressAt(event->position().toPoint()); }
    // Qt delivers a press before the double-click, so pressAt has already selected the entry that
    // editEntry changes.
    void mouseDoubleClickEvent(QMouseEvent*) override { form_.editEntry(); }

private:
    TPaletteForm& form_;
};

TPaletteForm::TPaletteForm(QWidget* parent, PictureAccess picture, ColorChooser chooseColor, MessageSink& sink,
                           bool tahomaInstalled)
    : QDialog(parent), picture_(std::move(picture)), chooseColor_(std::move(chooseColor)), sink_(sink)
{
    setWindowTitle(QString::fromLatin1(kColorPickerCaption));
    QFont pickerFont = font();
    pickerFont.setFamily(tahomaInstalled ? QStringLiteral("Tahoma") : QStringLiteral("MS Sans Serif"));
    setFont(pickerFont);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    colorPanel_ = new ColorPanel(*this);
    layout->addWidget(colorPanel_);
    auto* group = new QGroupBox(this);
    auto* groupLayout = new QHBoxLayout(group);
    label1_ = new QLabel(QStringLiteral("Index: 0"), group);
    label2_ = new QLabel(QStringLiteral("RGB: (0,0,0)"), group);
    groupLayout->addWidget(label1_);
    groupLayout->addWidget(label2_);
    groupLayout->addWidget(new QLabel(QStringLiteral("Dbl-Click to Change"), group));
    layout->addWidget(group);
    auto* buttons = new QHBoxLayout();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TPaletteForm::okClick);
    connect(cancel, &QPushButton::clicked, this, &TPaletteForm::cancelClick);
}

// Worked out anew on each call from the panel size and NumColors, so painting and hit testing
// share one geometry.
PaletteGrid TPaletteForm::grid() const { return paletteGrid(colorPanel_->width(), colorPanel_->height(), NumColors); }

void TPaletteForm::SetLabels()
{
    label1_->setText(QStringLiteral("Index: %1").arg(PalIndex));
    label2_->setText(QStringLiteral("RGB: (%1,%2,%3)")
                         .arg(edit::redOf(PalColor))
                         .arg(edit::greenOf(PalColor))
                         .arg(edit::blueOf(PalColor)));
}

void TPaletteForm::showEvent(QShowEvent* event)
{
    // PalIndex and PalColor are public and may have been set since the labels were last written.
    SetLabels();
    const Bitmap* picture = picture_();
    // This is a copy, so later edits to the picture leave it alone; without a picture it is empty,
    // and then Cancel restores nothing.
    tableAtShow_ = picture ? std::optional(picture->colorTable()) : std::nullopt;
    QDialog::showEvent(event);
}

void TPaletteForm::paintPanel(QPainter& painter)
{
    // An empty palette leaves just the white background.
    if (Palette.empty()) return;
    const PaletteGrid g = grid();
    int x = 2, y = 2;
    for (int i = 0; i < NumColors; ++i) {
        // The selected swatch is marked by a white frame. The initial PalIndex of 300 lies outside
        // a 256-colour grid, so at first no swatch is marked.
        const QColor frame = i == PalIndex ? QColor(Qt::white) : palette().color(QPalette::Button);
        painter.fillRect(QRect(x - 2, y - 2, g.cellWidth + 4, g.cellHeight + 4), frame);
        // A palette shorter than NumColors is filled up with default entries, which avoids reading
        // past its end.
        const LogPaletteEntry e = i < static_cast<int>(Palette.size()) ? Palette[static_cast<std::size_t>(i)]
                                                                       : LogPaletteEntry{};
        painter.setPen(Qt::black);
        painter.setBrush(QColor(e.r, e.g, e.b));
        // A one-pixel pen makes drawRect cover one pixel more than the given size, hence the - 1.
        painter.drawRect(QRect(x, y, g.cellWidth - 1, g.cellHeight - 1));
        // After entry 15 the next swatch starts a new row: x returns to 2 and y goes from 2 to 2 +
        // 13 + 4 = 19.
        if (i % 16 == 15) {
            x = 2;
            y += g.cellHeight + 4;
        } else {
            x += g.cellWidth + 4;
        }
    }
}

void TPaletteForm::pressAt(const QPoint& position)
{
    lastClickPoint_ = position;
    // With 22 by 17 pixel steps, a press at (30, 20) is column 1, row 1, which is entry 17.
    const std::optional<int> index = hitIndex(grid(), position.x(), position.y());
    if (!index) return;
    PalIndex = *index;
    if (*index < static_cast<int>(Palette.size())) {
        const LogPaletteEntry& e = Palette[static_cast<std::size_t>(*index)];
        PalColor = edit::rgb(e.r, e.g, e.b);
    }
    colorPanel_->update();
    SetLabels();
}

void TPaletteForm::applyToPicture(const LogPalette& palette)
{
    Bitmap* picture = picture_();
    // The picture is looked up at every use, and there may be none; the edit then stays in Palette
    // alone.
    if (!picture) return;
    TPalettizer palettizer(sink_);
    palettizer.ApplyPalette(*picture, palette);
}

void TPaletteForm::editEntry()
{
    // Rejects the initial index of 300 and any index beyond a short or empty palette.
    if (PalIndex < 0 || PalIndex >= static_cast<int>(Palette.size())) return;
    LogPaletteEntry& entry = Palette[static_cast<std::size_t>(PalIndex)];
    // The dialog starts from the entry itself, and its Cancel changes nothing.
    const std::optional<QColor> chosen = chooseColor_(QColor(entry.r, entry.g, entry.b));
    if (!chosen) return;
    entry = {static_cast<std::uint8_t>(chosen->red()), static_cast<std::uint8_t>(chosen->green()),
             static_cast<std::uint8_t>(chosen->blue()), 0};
    PalColor = edit::rgb(entry.r, entry.g, entry.b);
    applyToPicture(Palette);
    // An 8-bit picture's table is read back so the grid shows what the palettizer really stored.
    // The assignment can invalidate entry, which is why PalColor is taken before it.
    if (const Bitmap* picture = picture_(); picture && picture->format() == PixelFormat::pf8)
        Palette = toLogPalette(picture->colorTable());
    colorPanel_->update();
    SetLabels();
}

bool TPaletteForm::pictureChanged() const
{
    const Bitmap* picture = picture_();
    // Compares whole tables, so a colour changed and then changed back counts as unchanged.
    return picture && tableAtShow_ && picture->colorTable() != *tableAtShow_;
}

void TPaletteForm::okClick() { done(QDialog::Accepted); }

void TPaletteForm::cancelClick()
{
    // The picture gets back the very table it had: re-applying the palette through
    // the palettizer would pad a shorter table to 256 entries and so change a
    // picture that was left alone.
    if (Bitmap* picture = picture_(); picture && tableAtShow_) picture->setColorTable(*tableAtShow_);
    done(QDialog::Rejected);
}

}  // namespace ostra::shell
