/*
 * Shows an entry's picture and its 256-colour palette in a dialog and turns clicks, control
 * movements and file choices into edits of model_. An edit goes through the model first, then
 * showCurrentColor copies the selected entry into the controls, and refresh redraws the views and
 * sets the buttons. Spin and bar movements stay in the controls until updateClick hands them to
 * the model. showCurrentColor enables Update and refresh never disables it, so a handler that
 * wants it off must say so after showCurrentColor. The file buttons do nothing until
 * setFileContext has been called.
 */
#include "ostra/shell/tools/palette_workbench_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "ostra/editing/widgets/cursor_table.h"
#include "ostra/formats/qt/event_pump.h"
#include "ostra/formats/qt/qimage_view.h"
#include "ostra/formats/qt/status_dialogue.h"
#include "ostra/shell/run_guarded.h"
#include "ostra/shell/tools/palette_files.h"

namespace ostra::shell {

// Keeps a reference, not a copy: the palette must live as long as the grid paints, and a changed
// colour appears at the next repaint.
PaletteSwatchGrid::PaletteSwatchGrid(const Palette256& palette, QWidget* parent) : QWidget(parent), palette_(palette)
{
    setFixedSize(256, 256);
    // Without tracking, Qt sends move events only while a button is held, and hovering would
    // report nothing.
    setMouseTracking(true);
}

void PaletteSwatchGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    for (int i = 0; i < 256; ++i) {
        const ColorEntry& c = palette_[std::size_t(i)];
        // Swatch 37 is column 5, row 2, so it is drawn at (80, 32); the sixteenth pixel each way
        // stays black as the grid line.
        painter.fillRect((i % 16) * 16, (i / 16) * 16, 15, 15, QColor(c.r, c.g, c.b));
    }
}

void PaletteSwatchGrid::mouseMoveEvent(QMouseEvent* event)
{
    emit hovered(indexAt(event->position().toPoint()));
}

void PaletteSwatchGrid::mouseReleaseEvent(QMouseEvent* event)
{
    // The grabbed release may lie outside the grid.
    const QPoint at = event->position().toPoint();
    // Unchecked, a release at (300, 10) would give 300 / 16 = 18, a real swatch that the pointer
    // is not on.
    if (rect().contains(at)) emit released(indexAt(at));
}

PaletteOpacityView::PaletteOpacityView(QWidget* parent) : QLabel(parent)
{
    // The picture's first pixel must sit at the top left of contentsRect(), because the mouse
    // handlers convert positions on that assumption.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMouseTracking(true);
}

void PaletteOpacityView::mouseMoveEvent(QMouseEvent* event)
{
    // Widget position to picture pixel, one to one. The result can lie outside the picture;
    // pictureIndexAt answers -1 for that.
    emit hovered(event->position().toPoint() - contentsRect().topLeft());
}

void PaletteOpacityView::mousePressEvent(QMouseEvent* event)
{
    emit pressed(event->position().toPoint() - contentsRect().topLeft());
}

TfrmPalEd::TfrmPalEd(platform::Prompter& prompter, QWidget* parent) : QDialog(parent), prompter_(prompter)
{
    setWindowTitle(QStringLiteral("Palette Workbench v3.0"));
    grid_ = new PaletteSwatchGrid(model_.workPalette);
    // Slots 4 and 5 are filled here, before setAlphaFillTool asks for their cursors.
    edit::CursorTable::application().load(4, QStringLiteral("DROPPER"));
    edit::CursorTable::application().load(5, QStringLiteral("PAINT"));
    image2_ = new PaletteOpacityView;
    connect(image2_, &PaletteOpacityView::hovered, this, [this](const QPoint& pixel) {
        const int index = pictureIndexAt(pixel);
        if (index >= 0) status_->setText(QStringLiteral("Color: %1").arg(index));
    });
    connect(image2_, &PaletteOpacityView::pressed, this, &TfrmPalEd::previewPressed);
    status_ = new QLabel;
    connect(grid_, &PaletteSwatchGrid::hovered, this,
            [this](int index) { status_->setText(QStringLiteral("Color: %1").arg(index)); });
    connect(grid_, &PaletteSwatchGrid::released, this, &TfrmPalEd::gridReleased);

    auto* pick = pick_ = new QToolButton;
    pick->setText(QStringLiteral("Pick Color"));
    pick->setToolTip(QStringLiteral("Click Image to the right to select new color"));
    auto* fill = new QToolButton;
    fill->setText(QStringLiteral("Alpha Fill"));
    fill->setToolTip(QStringLiteral("Fill colors with new opacity value"));
    fill->setPopupMode(QToolButton::MenuButtonPopup);
    auto* menu = new QMenu(fill);
    const char* items[] = {"Opacity = &255", "Opacity = &0", "Opacity = &Custom ..."};
    for (int i = 0; i < 3; ++i) {
        // The actions are wired to triggered, which setChecked does not emit, so chooseFill can
        // set the ticks without calling itself again.
        fillItems_[std::size_t(i)] = menu->addAction(QString::fromLatin1(items[i]));
        fillItems_[std::size_t(i)]->setCheckable(true);
        connect(fillItems_[std::size_t(i)], &QAction::triggered, this, [this, i] { chooseFill(i); });
    }
    fill->setMenu(menu);
    for (auto* tool : {pick, fill}) tool->setCheckable(true);
    // Auto-exclusive buttons under one parent uncheck each other; the reset button is not
    // checkable and stays out of this.
    pick->setAutoExclusive(true);
    fill->setAutoExclusive(true);
    pick->setChecked(true);
    // clicked does not fire on setChecked, so code that checks a tool button itself must also call
    // setAlphaFillTool, as showEntry does.
    connect(pick, &QToolButton::clicked, this, [this] { setAlphaFillTool(false); });
    connect(fill, &QToolButton::clicked, this, [this] { setAlphaFillTool(true); });
    auto* reset = new QToolButton;
    reset->setText(QStringLiteral("Opacity Rest"));
    reset->setToolTip(QStringLiteral("Reset all palette opacity values to fully opaque"));
    connect(reset, &QToolButton::clicked, this, &TfrmPalEd::opacityResetClick);

    auto* controls = new QGridLayout;
    const char* names[] = {"Red:", "Green:", "Blue:", "Opacity:"};
    for (int i = 0; i < 4; ++i) {
        controls->addWidget(new QLabel(QString::fromLatin1(names[i])), i, 0);
        auto* bar = new QScrollBar(Qt::Horizontal);
        bar->setRange(0, 255);
        bar->setPageStep(16);
        bar->setMinimumWidth(160);
        scrolls_[std::size_t(i)] = bar;
        controls->addWidget(bar, i, 1);
        // The bar and the spin of a channel both report to colorChange with the same index, which
        // keeps the pair in step.
        connect(bar, &QScrollBar::valueChanged, this, [this, i](int value) { colorChange(i, value); });
        spins_[std::size_t(i)] = new QSpinBox;
        spins_[std::size_t(i)]->setRange(0, 255);
        controls->addWidget(spins_[std::size_t(i)], i, 2);
        connect(spins_[std::size_t(i)], &QSpinBox::valueChanged, this, [this, i](int value) { colorChange(i, value); });
    }
    colorPreview_ = new QLabel(QStringLiteral("255"));
    colorPreview_->setFixedSize(89, 76);
    colorPreview_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    colorPreview_->setAlignment(Qt::AlignCenter);
    // Without the filled background, the Window colour set by showPreviewColor would not be
    // painted.
    colorPreview_->setAutoFillBackground(true);
    QFont captionFont(QStringLiteral("MS Sans Serif"));
    captionFont.setPixelSize(15);
    captionFont.setBold(true);
    colorPreview_->setFont(captionFont);
    controls->addWidget(colorPreview_, 0, 3, 4, 1);
    auto* exit = new QPushButton(QStringLiteral("Cancel"));
    update_ = new QPushButton(QStringLiteral("Update"));
    undo_ = new QPushButton(QStringLiteral("Undo"));
    saveToImage_ = new QPushButton(QStringLiteral("Save Palette"));
    exit->setToolTip(QStringLiteral("Close the Palette Wordbench"));
    update_->setToolTip(QStringLiteral("Update the Workbench palette with your changes"));
    undo_->setToolTip(QStringLiteral("Restore last edited color"));
    saveToImage_->setToolTip(QStringLiteral("Save your changes back to the current FSH"));
    auto* saveToFile = new QPushButton(QStringLiteral("Save to File"));
    auto* import = new QPushButton(QStringLiteral("Import"));
    saveToFile->setToolTip(QStringLiteral("Save Palette as a MS-RIFF or Ostra FSH file"));
    import->setToolTip(QStringLiteral("Apply colors from a palette file"));
    connect(saveToFile, &QPushButton::clicked, this, &TfrmPalEd::savePaletteToFileClick);
    connect(import, &QPushButton::clicked, this, &TfrmPalEd::importPaletteClick);
    auto* buttons = new QHBoxLayout;
    for (auto* b : {exit, update_, undo_, saveToImage_, saveToFile, import}) {
        // Push buttons in a QDialog are auto-default; left so, Enter in a spin box could click one
        // of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    connect(exit, &QPushButton::clicked, this, &TfrmPalEd::reject);
    connect(update_, &QPushButton::clicked, this, &TfrmPalEd::updateClick);
    connect(undo_, &QPushButton::clicked, this, &TfrmPalEd::undoClick);
    connect(saveToImage_, &QPushButton::clicked, this, &TfrmPalEd::saveToImageClick);

    auto* tools = new QVBoxLayout;
    for (auto* t : {pick, fill, reset}) tools->addWidget(t);
    tools->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(grid_);
    top->addLayout(tools);
    top->addWidget(image2_, 1);
    // Installing the layout on the dialog makes the widgets its children, so the dialog deletes
    // them.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(controls);
    layout->addLayout(buttons);
    layout->addWidget(status_);
    resize(566, 458);
    setMouseTracking(true);
}

void TfrmPalEd::mouseMoveEvent(QMouseEvent*) { status_->clear(); }

void TfrmPalEd::showEntry(const Bitmap& picture, const Palette256& palette)
{
    model_.show(picture, palette);
    // show() stores the palette but leaves the picture's own colour table alone, so the two are
    // joined here.
    model_.applyWorkPalette();
    pick_->setChecked(true);
    setAlphaFillTool(false);
    chooseFill(0);
    showCurrentColor();
    // Must follow showCurrentColor, which has just enabled the button although nothing has been
    // edited yet.
    update_->setEnabled(false);
    refresh();
}

void TfrmPalEd::showCurrentColor()
{
    const ColorEntry& c = model_.workPalette[std::size_t(model_.currentIndex)];
    for (int i = 0; i < 4; ++i) {
        // Picks the channels in the order of the controls: red, green, blue, opacity.
        const int value = std::array<int, 4>{c.r, c.g, c.b, c.x}[std::size_t(i)];
        // Both controls are silenced: otherwise each setValue would run colorChange and draw a
        // preview mixed from old and new channels.
        const QSignalBlocker blockSpin(spins_[std::size_t(i)]);
        const QSignalBlocker blockBar(scrolls_[std::size_t(i)]);
        spins_[std::size_t(i)]->setValue(value);
        scrolls_[std::size_t(i)]->setValue(value);
    }
    colorPreview_->setText(QString::number(model_.currentIndex));
    showPreviewColor();
    // As the controls' own change would.
    update_->setEnabled(true);
}

void TfrmPalEd::showPreviewColor()
{
    // Reads the controls rather than the model, so a colour still waiting for Update is already
    // visible.
    const QColor color(spins_[0]->value(), spins_[1]->value(), spins_[2]->value());
    QPalette colors = colorPreview_->palette();
    colors.setColor(QPalette::Window, color);
    // A colour of (200, 30, 0) gets a caption of (55, 225, 255).
    colors.setColor(QPalette::WindowText, QColor(255 - color.red(), 255 - color.green(), 255 - color.blue()));
    colorPreview_->setPalette(colors);
}

void TfrmPalEd::colorChange(int index, int value)
{
    // Setting the partner control would otherwise call back into this method. The model is not
    // touched here.
    const QSignalBlocker blockSpin(spins_[std::size_t(index)]);
    const QSignalBlocker blockBar(scrolls_[std::size_t(index)]);
    spins_[std::size_t(index)]->setValue(value);
    scrolls_[std::size_t(index)]->setValue(value);
    showPreviewColor();
    update_->setEnabled(true);
}

void TfrmPalEd::refresh()
{
    // This line can switch Update on but not off, because an enabled button keeps itself enabled.
    update_->setEnabled(model_.palUpdateEnabled || update_->isEnabled());
    undo_->setEnabled(model_.undoEnabled);
    saveToImage_->setEnabled(model_.saveToImageEnabled);
    grid_->update();
    // The rendered bitmap is a temporary that ends with this statement; copy() gives the image
    // pixels of its own first.
    if (!model_.image1.isEmpty()) image2_->setPixmap(QPixmap::fromImage(qimageView(model_.renderOpacityView()).copy()));
}

void TfrmPalEd::setAlphaFillTool(bool on)
{
    alphaFill_ = on;
    image2_->setCursor(edit::CursorTable::application().cursor(on ? 5 : 4));
}

int TfrmPalEd::pictureIndexAt(const QPoint& pixel) const
{
    const Bitmap& picture = model_.image1;
    // The format and the bounds are tested before scanLine, since the lookup below takes one byte
    // as one pixel.
    if (picture.format() != PixelFormat::pf8 || pixel.x() < 0 || pixel.y() < 0 || pixel.x() >= picture.width() ||
        pixel.y() >= picture.height())
        return -1;
    return picture.scanLine(pixel.y())[pixel.x()];
}

void TfrmPalEd::gridReleased(int index)
{
    // The palette has 256 entries, so a larger index is refused before it can become currentIndex.
    if (index > 255) return;
    model_.currentIndex = index;
    // Selecting a swatch is not an edit: the button's state is saved around showCurrentColor,
    // which would enable it.
    const bool updateWas = update_->isEnabled();
    showCurrentColor();
    update_->setEnabled(updateWas);
    refresh();
}

void TfrmPalEd::previewPressed(const QPoint& pixel)
{
    const int index = pictureIndexAt(pixel);
    if (index < 0) return;
    // The fill selects the index itself and leaves an undo record; picking just moves the
    // selection.
    if (alphaFill_)
        model_.alphaFill(index);
    else
        model_.currentIndex = index;
    showCurrentColor();
    // The fill is an Update of its own.
    if (alphaFill_) update_->setEnabled(false);
    refresh();
}

void TfrmPalEd::updateClick()
{
    // The spins are limited to 0..255, so the cast loses nothing.
    const auto v = [&](int i) { return static_cast<std::uint8_t>(spins_[std::size_t(i)]->value()); };
    // ColorEntry is initialised as blue, green, red, opacity, the reverse of the first three
    // controls: spins 10, 20, 30, 255 give {30, 20, 10, 255}.
    model_.update(model_.currentIndex, {v(2), v(1), v(0), v(3)});
    update_->setEnabled(false);
    refresh();
}

void TfrmPalEd::undoClick()
{
    model_.undo();
    // Undo moves the selection to the restored entry, so the controls have to be loaded again.
    showCurrentColor();
    refresh();
}

void TfrmPalEd::opacityResetClick()
{
    model_.resetOpacities();
    // Reloads the opacity, now 255, and drops any values in the controls that were not yet
    // applied.
    showCurrentColor();
    update_->setEnabled(false);
    refresh();
}

void TfrmPalEd::chooseFill(int which)
{
    if (which == 0) model_.fillOpacity = 255;
    if (which == 1) model_.fillOpacity = 0;
    if (which == 2) {
        const std::optional<QString> typed = prompter_.inputText(
            QStringLiteral("Opacity Fill Value"), QStringLiteral("Enter a number between 0 and 255"),
            QString::number(model_.fillOpacity));
        // On Cancel there is no value and the earlier fill opacity stays.
        if (typed) model_.fillOpacity = PaletteWorkbenchModel::parseFillOpacity(*typed);
    }
    // A click toggles a checkable action, so choosing the ticked item again would untick it; the
    // loop leaves just the chosen one ticked.
    for (int i = 0; i < 3; ++i) fillItems_[std::size_t(i)]->setChecked(i == which);
}

bool TfrmPalEd::saveToImageClick()
{
    // A failed write returns before the flags are cleared, so paletteChanged still makes reject
    // ask. An empty std::function must not be called, hence the first test.
    if (onSavePalette && !onSavePalette(model_)) return false;
    model_.saveToImageEnabled = false;
    model_.paletteChanged = false;
    refresh();
    return true;
}

void TfrmPalEd::setFileContext(MessageSink& sink, ShpiHeaderCopy& header, bool fourBitEntry)
{
    // Only the addresses are kept: the sink and the header copy must outlive any use of the file
    // buttons.
    sink_ = &sink;
    header_ = &header;
    fourBitEntry_ = fourBitEntry;
}

void TfrmPalEd::importPaletteClick()
{
    if (!sink_) return;
    platform::FileDialogRequest request;
    request.title = QStringLiteral("Open Palette");
    request.filter = QStringLiteral("Microsoft RIFF Palettes|*.pal|PaintShop Pro Palettes|*.pal");
    request.defaultSuffix = QStringLiteral("pal");
    const auto chosen = prompter_.openFile(request);
    if (!chosen.accepted || chosen.files.isEmpty()) return;
    runGuarded(prompter_, [&] {
        // On false the model is unchanged, so the controls, with any values not yet applied, are
        // left alone.
        if (!importPaletteFile(*sink_, chosen.files.first(), model_, fourBitEntry_, qtEventPump(), qtProgressFactory()))
            return;
        showCurrentColor();
        // The imported palette is already in the model, so there is nothing for Update to apply.
        update_->setEnabled(false);
        refresh();
    });
}

void TfrmPalEd::savePaletteToFileClick()
{
    if (!sink_) return;
    platform::FileDialogRequest request;
    request.title = QStringLiteral("Save Palette");
    request.filter =
        QStringLiteral("Microsoft RIFF Palettes|*.pal|Ostra Palettes|*.fsh|Paint Shop Pro Palettes|*.pal");
    request.defaultSuffix = QStringLiteral("pal");
    // An Ostra palette is an SHPI file: a name typed without a suffix gets "fsh".
    request.typeChanged = [](int filterIndex) { return QString::fromLatin1(filterIndex == 2 ? "fsh" : "pal"); };
    const auto chosen = prompter_.saveFile(request);
    if (!chosen.accepted || chosen.files.isEmpty()) return;
    runGuarded(prompter_, [&] {
        // The filter index counts from 1, so 2 is the Ostra entry of the list above.
        if (chosen.filterIndex == 2) {
            // The preset comes before the question so that the dialog opens on it and the user's
            // changes survive.
            presetPaletteFileHeader(*header_);
            if (askPaletteFileHeader && !askPaletteFileHeader(*header_)) return;
        }
        savePaletteFile(*sink_, prompter_, chosen.files.first(), chosen.filterIndex, model_, *header_);
    });
}

void TfrmPalEd::reject()
{
    // The tests run in order: an unchanged palette closes without a question, No closes and drops
    // the edits, and Yes closes unless the save returns false.
    if (model_.paletteChanged &&
        prompter_.askYesNo(QStringLiteral("Changes to palette not saved. Save now?"), platform::MessageIcon::Question) &&
        !saveToImageClick())
        return;
    QDialog::reject();
}

}  // namespace ostra::shell
