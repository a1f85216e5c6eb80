/*
 * Builds the tool window's pages and passes each change of a control on to the editor settings
 * and, if there is one, the active image window. Pen size and wand tolerance are written directly.
 * The shape controls share one handler, which has shapeChoice work out a consistent state,
 * corrects the check boxes and lets applyShapeChoice drive a ToolboxShapeTarget. The text page
 * keeps the last font in dialogFont_ for the font dialog and the sample label. The active window
 * is looked up on each event, since it can change between them.
 */
#include "ostra/shell/toolbox/toolbox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "ostra/editing/core/font_data.h"
#include "ostra/shell/window/image_window.h"
#include "ostra/shell/window/ostra_parent.h"
#include "ostra/shell/shell_constants.h"

namespace ostra::shell {

namespace {

QSpinBox* spinEdit(QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    // Shared by pen size, border size and wand tolerance. The small range also means the tolerance
    // fits the 8-bit field it is cast to.
    spin->setRange(1, 8);
    spin->setValue(1);
    return spin;
}

// The shape handler's reach into the active window and the settings.
class ToolboxShapeTarget : public ShapeTarget {
public:
    // The window is looked up once, so a target should serve one change and not be kept;
    // cmbShapesChange makes a new one each time.
    explicit ToolboxShapeTarget(TOstraParent& owner) : owner_(owner), window_(owner.activeImageWindow()) {}
    bool hasImageWindow() const override { return window_ != nullptr; }
    bool isZoomMode() const override { return window_ && window_->isZoomMode(); }
    // There is no null check here: applyShapeChoice reaches the zoom calls only after
    // hasImageWindow and isZoomMode have both returned true.
    bool setZoomTool(int tool) override { return window_->zoomEditor()->model().SetTool(tool); }
    void setZoomFillStyle(int brushStyle) override
    {
        window_->zoomEditor()->model().FillStyle = static_cast<edit::BrushStyle>(brushStyle);
    }
    void warnRoundRectInZoom() override
    {
        owner_.services().prompter->warn(QString::fromLatin1(kNotSupportedInZoomModeBox));
        owner_.action("btnToolDraw")->setChecked(true);
    }
    void applyToSurface(const ShapeChoice& choice) override
    {
        edit::TImageEd& ed = window_->image();
        ed.FillStyle = static_cast<edit::BrushStyle>(choice.brushStyle);
        ed.LineWidth = choice.penWidth;
        ed.LineStyle = static_cast<edit::PenStyle>(choice.penStyle);
    }
    void setSurfaceTool(int tool) override
    {
        if (window_) window_->image().SetTool(tool);
    }
    void storeSettings(const ShapeChoice& choice, bool withTool) override
    {
        EditorSettings& s = owner_.settings();
        s.brushStyle = static_cast<std::uint8_t>(choice.brushStyle);
        s.penWidth = choice.penWidth;
        s.penStyle = static_cast<std::uint8_t>(choice.penStyle);
        // Without withTool the current tool stays as it was, which matters when the zoom editor
        // then refuses the new one.
        if (withTool) s.currentTool = static_cast<std::uint8_t>(choice.tool);
    }

private:
    TOstraParent& owner_;
    ImageWindow* window_;
};

}  // namespace

TfrmToolbox::TfrmToolbox(TOstraParent& owner)
    : QWidget(&owner, Qt::Tool | Qt::WindowStaysOnTopHint), owner_(owner)
{
    setWindowTitle(QString::fromLatin1(kToolboxCaption));
    resize(169, 148);
    QFont toolboxFont = font();
    toolboxFont.setFamily(QStringLiteral("MS Sans Serif"));
    toolboxFont.setPixelSize(11);
    setFont(toolboxFont);
    // Gives the font dialog and the sample a starting font before any canvas font has been read.
    dialogFont_ = toolboxFont;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Notebook = new QStackedWidget(this);
    layout->addWidget(Notebook);

    // Pages must be made in the order of the Page enum, because setPage uses the enum value as the
    // index; this one is Blank, 0.
    makePage(QStringLiteral("No tool has been selected"));

    QWidget* pen = makePage(QStringLiteral("Pen Properties"));
    edtPenSize = spinEdit(pen);
    // The cast holds because makePage gives every page a QFormLayout.
    static_cast<QFormLayout*>(pen->layout())->addRow(QStringLiteral("&Size:"), edtPenSize);

    QWidget* shapes = makePage(QStringLiteral("Shapes Properties"));
    cmbShapes = new QComboBox(shapes);
    // shapeChoice compares these texts literally, so a changed or translated item would fall
    // through to tool 6, the line.
    cmbShapes->addItems({"Line", "Circle", "Rectangle", "Rounded Rectangle"});
    chkShapeFill = new QCheckBox(QStringLiteral("Fill with background color"), shapes);
    edtBorderSize = spinEdit(shapes);
    chkDotBorder = new QCheckBox(QStringLiteral("Dotted Border"), shapes);
    auto* shapesForm = static_cast<QFormLayout*>(shapes->layout());
    shapesForm->addRow(QStringLiteral("&Shape:"), cmbShapes);
    shapesForm->addRow(chkShapeFill);
    shapesForm->addRow(QStringLiteral("&Border Size:"), edtBorderSize);
    shapesForm->addRow(chkDotBorder);

    QWidget* wand = makePage(QStringLiteral("Magic Wand Properties"));
    edtWandTolerance = spinEdit(wand);
    static_cast<QFormLayout*>(wand->layout())->addRow(QStringLiteral("&Tolerance:"), edtWandTolerance);

    QWidget* text = makePage(QStringLiteral("Text Properties"));
    btnSelectFont = new QPushButton(QStringLiteral("Select &Font..."), text);
    btnPlaceText = new QPushButton(QStringLiteral("Place &Text"), text);
    lblExample = new QLabel(QStringLiteral("Example"), text);
    lblExample->setAlignment(Qt::AlignCenter);
    auto* textForm = static_cast<QFormLayout*>(text->layout());
    textForm->addRow(btnSelectFont);
    textForm->addRow(btnPlaceText);
    textForm->addRow(lblExample);

    // valueChanged fires only for valid text: the spin edits' validity check.
    connect(edtPenSize, &QSpinBox::valueChanged, this, &TfrmToolbox::edtPenSizeChange);
    // Connected after the items were added: filling an empty combo box moves its index from -1 to
    // 0, which would run the handler in the middle of construction.
    connect(cmbShapes, &QComboBox::currentIndexChanged, this, &TfrmToolbox::cmbShapesChange);
    // The handler itself calls setChecked on both boxes. That emits toggled but not clicked, so
    // listening to clicked keeps it from calling itself.
    connect(chkShapeFill, &QCheckBox::clicked, this, &TfrmToolbox::cmbShapesChange);
    connect(chkDotBorder, &QCheckBox::clicked, this, &TfrmToolbox::cmbShapesChange);
    connect(edtBorderSize, &QSpinBox::valueChanged, this, &TfrmToolbox::cmbShapesChange);
    connect(edtWandTolerance, &QSpinBox::valueChanged, this, &TfrmToolbox::edtWandToleranceChange);
    connect(btnSelectFont, &QPushButton::clicked, this, &TfrmToolbox::btnSelectFontClick);
    connect(btnPlaceText, &QPushButton::clicked, this, &TfrmToolbox::btnPlaceTextClick);
}

// The caption becomes the first row of the form, and callers add their own rows below it. The
// notebook owns the page.
QWidget* TfrmToolbox::makePage(const QString& caption)
{
    auto* page = new QWidget(Notebook);
    auto* form = new QFormLayout(page);
    auto* title = new QLabel(caption, page);
    title->setAlignment(Qt::AlignCenter);
    form->addRow(title);
    Notebook->addWidget(page);
    return page;
}

void TfrmToolbox::setPage(Page page) { Notebook->setCurrentIndex(page); }

void TfrmToolbox::edtPenSizeChange()
{
    // The settings are written even without a window, so the size is not lost when no picture is
    // open.
    owner_.settings().penWidth = edtPenSize->value();
    if (ImageWindow* window = owner_.activeImageWindow()) window->image().LineWidth = edtPenSize->value();
}

void TfrmToolbox::cmbShapesChange()
{
    // The values follow the member order of ShapeControls: shape, fill, border size, dotted.
    const ShapeChoice choice = shapeChoice(
        {cmbShapes->currentText(), chkShapeFill->isChecked(), edtBorderSize->value(), chkDotBorder->isChecked()});
    chkShapeFill->setEnabled(choice.fillEnabled);
    chkShapeFill->setChecked(choice.fillChecked);
    // With a border size of 3 and dotted ticked, the box is disabled and cleared and the pen
    // becomes solid, 3 wide.
    chkDotBorder->setEnabled(choice.dottedEnabled);
    chkDotBorder->setChecked(choice.dottedChecked);
    // Made after the boxes are corrected, so the controls already match the choice when a zoom
    // warning appears.
    ToolboxShapeTarget target(owner_);
    applyShapeChoice(choice, target);
}

void TfrmToolbox::edtWandToleranceChange()
{
    owner_.settings().tolerance = static_cast<std::uint8_t>(edtWandTolerance->value());
    if (ImageWindow* window = owner_.activeImageWindow())
        window->image().Tolerance = static_cast<std::uint8_t>(edtWandTolerance->value());
}

void TfrmToolbox::btnSelectFontClick()
{
    ImageWindow* window = owner_.activeImageWindow();
    // The dialog opens with the canvas font; the text colour stays the surface's FGColor.
    if (window) dialogFont_ = edit::toQFont(window->image().canvasFont());
    const std::optional<QFont> chosen = owner_.services().prompter->chooseFont(dialogFont_);
    if (chosen && window) {
        dialogFont_ = *chosen;
        // Starts from the current canvas font so that members not set below keep their values.
        edit::FontData font = window->image().canvasFont();
        font.name = chosen->family();
        // QFont reports -1 for the unit it was not set in. A 12-point font gives size 12 and
        // height 0; a 16-pixel font keeps the old size and gets height -16.
        font.size = chosen->pointSize() > 0 ? chosen->pointSize() : font.size;
        font.height = chosen->pixelSize() > 0 ? -chosen->pixelSize() : 0;
        font.style = static_cast<std::uint8_t>((chosen->bold() ? edit::fsBold : 0) |
                                               (chosen->italic() ? edit::fsItalic : 0) |
                                               (chosen->underline() ? edit::fsUnderline : 0) |
                                               (chosen->strikeOut() ? edit::fsStrikeOut : 0));
        font.color = window->image().FGColor;
        window->image().setCanvasFont(font);
    }
    // Runs after a cancelled dialog too, because dialogFont_ may have just been reloaded from the
    // canvas.
    NotebookPageChanged();
}

void TfrmToolbox::NotebookPageChanged()
{
    QFont example = dialogFont_;
    lblExample->setFont(example);
    // The label's height follows the font, with 5 pixels to spare, so a large sample is not cut
    // off.
    lblExample->setFixedHeight(QFontMetrics(example).height() + 5);
}

void TfrmToolbox::btnPlaceTextClick()
{
    const std::optional<QString> text =
        owner_.services().prompter->inputText(windowTitle(), QString::fromLatin1(kEnterTextPrompt), {});
    // Cancel gives no value and OK on an empty field gives an empty text; neither touches the
    // picture.
    if (!text || text->isEmpty()) return;
    if (ImageWindow* window = owner_.activeImageWindow()) {
        window->image().AddText(*text, 0, 0);
        window->OstraImage->refresh();
    }
}

// Unchecks the view action so that it matches the hidden window. Qt marks events that come from
// the window system as spontaneous, and those leave the action checked.
void TfrmToolbox::hideEvent(QHideEvent* event)
{
    // Minimising is not hiding.
    if (!event->spontaneous()) owner_.action("actViewToolBox")->setChecked(false);
    QWidget::hideEvent(event);
}

}  // namespace ostra::shell
