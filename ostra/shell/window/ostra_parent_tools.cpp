// The tool buttons, the colour buttons, the toolbox and the colour picker.
#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

#include "ostra/editing/widgets/color_btn.h"
#include "ostra/shell/toolbox/color_picker.h"
#include "ostra/shell/window/image_window.h"
#include "ostra/shell/hint.h"
#include "ostra/shell/window/ostra_parent.h"
#include "ostra/shell/toolbox/toolbox.h"

namespace ostra::shell {

namespace {

// Wand, Shapes and Zoom act on a press of any button; tool buttons report no
// right presses, so this filter catches the presses.
class PressFilter : public QObject {
public:
    // The handler runs inside the press itself, before the button has reacted to it. It must not
    // be empty, since calling an empty std::function throws.
    PressFilter(QObject* parent, std::function<void()> onPress) : QObject(parent), onPress_(std::move(onPress)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress) onPress_();
        // False lets the event go on to the button, which still shows the press and triggers its
        // action on release.
        return false;
    }

private:
    std::function<void()> onPress_;
};

// These numbers go to SetTool of the image and of the zoom editor's model, and into
// settings_.currentTool, where plainToolClick narrows them to one byte; a new number must stay
// within 0 to 255.
constexpr int emSelect = 0, emPen = 2, emFill = 4, emDropper = 5, emWand = 10, emZoom = 11, emFreeSelect = 12;

}  // namespace

void TOstraParent::buildColourButtons()
{
    QToolBar* edit = toolBar("tbrEdit");
    fgColor_ = new edit::TColorBtn(edit);
    bkColor_ = new edit::TColorBtn(edit);
    fgColor_->setObjectName(QStringLiteral("fg_Color"));
    bkColor_->setObjectName(QStringLiteral("bk_Color"));
    fgColor_->CurrColor = edit::kBlack;
    bkColor_->CurrColor = edit::kWhite;
    for (auto [button, hint] : {std::pair{fgColor_, "FG Color|Click to set foreground color"},
                                std::pair{bkColor_, "BG Color|Click to set background color"}}) {
        button->setFixedSize(43, 22);
        applyHint(button, QString::fromLatin1(hint));
        edit->addWidget(button);
    }
    // The window is looked up at click time, so one connection serves whichever window is then
    // active; with none open the click does nothing.
    connect(fgColor_, &edit::TColorBtn::mouseUp, this, [this] {
        if (ImageWindow* window = activeImageWindow()) window->Fg_ColorClick();
    });
    connect(bkColor_, &edit::TColorBtn::mouseUp, this, [this] {
        if (ImageWindow* window = activeImageWindow()) window->Bk_ColorClick();
    });
}

void TOstraParent::buildToolForms()
{
    // The picker gets functions instead of a bitmap, so the target is that of the window active
    // when the picker asks. A null result means no window is active.
    colorPicker_ = new TPaletteForm(
        this,
        [this]() -> Bitmap* {
            ImageWindow* window = activeImageWindow();
            if (!window) return nullptr;
            return &window->paletteTarget();
        },
        [this](const QColor& initial) { return services_.prompter->chooseColor(initial); }, sink_, tahomaInstalled_);
    colorPickerRunner_ = [](TPaletteForm& picker) { return picker.exec(); };
    // Hidden placeholders that the palette workbenches will fill.
    palEd_ = new QWidget(this, Qt::Window);
    palEd_->setWindowTitle(QStringLiteral("Palette Workbench v3.0"));
    palWiz2_ = new QWidget(this, Qt::Window);
    palWiz2_->setWindowTitle(QStringLiteral("Palette Workbench"));
    toolbox_ = new TfrmToolbox(*this);
    toolbox_->hide();
    // toggled also fires when code calls setChecked, so the toolbox follows the check mark however
    // it changes. The toolbox must already exist, because the handler uses it without a null
    // check.
    connect(action("actViewToolBox"), &QAction::toggled, this, [this](bool checked) {
        if (checked)
            toolbox_->show();
        else
            toolbox_->hide();
    });
    wireToolButtons();
}

bool TOstraParent::isZoomMode() const
{
    const ImageWindow* window = activeImageWindow();
    return window && window->isZoomMode();
}

// The plain tools and Text act when their action triggers, Shapes and Zoom on the press alone.
// Wand has both: for a left click wandPress runs first and wandClick follows on release.
void TOstraParent::wireToolButtons()
{
    const std::tuple<const char*, int, int> plain[] = {{"btnToolSelect", emSelect, TfrmToolbox::Blank},
                                                       {"btnToolFreeHand", emFreeSelect, TfrmToolbox::Blank},
                                                       {"btnToolDropper", emDropper, TfrmToolbox::Blank},
                                                       {"btnToolDraw", emPen, TfrmToolbox::Pen},
                                                       {"btnToolFill", emFill, TfrmToolbox::Blank}};
    for (const auto& [name, tool, page] : plain) {
        const QString button = QString::fromLatin1(name);
        // The captures are copies because the table and the loop's references are gone by the time
        // the button is clicked.
        connect(action(button), &QAction::triggered, this,
                [this, button, tool, page] { plainToolClick(button, tool, page); });
    }
    connect(action("btnToolWand"), &QAction::triggered, this, &TOstraParent::wandClick);
    connect(action("btnToolText"), &QAction::triggered, this, &TOstraParent::textClick);
    const std::pair<const char*, void (TOstraParent::*)()> pressed[] = {
        {"btnToolWand", &TOstraParent::wandPress},
        {"btnToolShapes", &TOstraParent::shapesPress},
        {"btnToolZoom", &TOstraParent::zoomPress}};
    for (const auto& [name, handler] : pressed) {
        // widgetForAction gives null for an action that is not on the bar, and the next line uses
        // the result unchecked; these three actions must therefore be on tbrEdit before this runs.
        QWidget* widget = toolBar("tbrEdit")->widgetForAction(action(QString::fromLatin1(name)));
        // The button owns its filter as a child, so both go together and nothing has to remove the
        // filter.
        widget->installEventFilter(new PressFilter(widget, [this, h = handler] { (this->*h)(); }));
    }
}

void TOstraParent::plainToolClick(const QString& button, int tool, int page)
{
    action(button)->setChecked(true);
    ImageWindow* window = activeImageWindow();
    // In zoom mode the zoom editor's model is asked first. If it refuses 4 (fill), the click ends
    // here with the toolbox page, the stored tool and the image unchanged; if it refuses 2 (pen),
    // the code below still stores 2 and passes it to the image.
    if (window && window->isZoomMode()) {
        const bool accepted = window->zoomEditor()->model().SetTool(tool);
        // The surface always gets the pen; other refusals end the click.
        if (!accepted && tool != emPen) return;
    }
    toolbox_->setPage(static_cast<TfrmToolbox::Page>(page));
    // Stored even when no window is open, so the choice does not depend on having an image.
    settings_.currentTool = static_cast<std::uint8_t>(tool);
    if (window) {
        edit::TImageEd& ed = window->image();
        // Free selection starts with the old selection dropped, while fill and pen go back to a
        // solid style; the other tools leave these fields as they are.
        if (tool == emFreeSelect) ed.HasSelection = false;
        if (tool == emFill) ed.FillStyle = edit::BrushStyle::Solid;
        if (tool == emPen) ed.LineStyle = edit::PenStyle::Solid;
        ed.SetTool(tool);
        window->OstraImage->refresh();
    }
    UpdateActionStates();
}

// Runs on the press, with or without zoom mode. The tolerance handler is called directly after the
// page switch, although nobody has edited the value.
void TOstraParent::wandPress()
{
    settings_.currentTool = emWand;
    if (ImageWindow* window = activeImageWindow()) window->image().SetTool(emWand);
    toolbox_->setPage(TfrmToolbox::Wand);
    toolbox_->edtWandToleranceChange();
}

void TOstraParent::wandClick()
{
    action("btnToolWand")->setChecked(true);
    // In zoom mode only the editor's model is told here, and its answer is ignored; the action
    // states are refreshed only outside zoom mode.
    if (ImageWindow* window = activeImageWindow(); window && window->isZoomMode())
        window->zoomEditor()->model().SetTool(emWand);
    else
        UpdateActionStates();
}

void TOstraParent::textClick()
{
    action("btnToolText")->setChecked(true);
    // In zoom mode the model gets free select (12) in place of a text tool, and the return leaves
    // the toolbox page as it was.
    if (ImageWindow* window = activeImageWindow(); window && window->isZoomMode()) {
        window->zoomEditor()->model().SetTool(emFreeSelect);
        return;
    }
    toolbox_->setPage(TfrmToolbox::Text);
    toolbox_->NotebookPageChanged();
    UpdateActionStates();
}

// No tool number is stored or passed on here, unlike in zoomPress; what follows from the press is
// left to the toolbox's cmbShapesChange.
void TOstraParent::shapesPress()
{
    action("btnToolShapes")->setChecked(true);
    toolbox_->setPage(TfrmToolbox::Shapes);
    toolbox_->cmbShapesChange();
}

void TOstraParent::zoomPress()
{
    action("btnToolZoom")->setChecked(true);
    toolbox_->setPage(TfrmToolbox::Blank);
    // Only an open window's image gets the zoom tool, but the setting below is stored in either
    // case.
    if (ImageWindow* window = activeImageWindow()) window->image().SetTool(emZoom);
    settings_.currentTool = emZoom;
}

}  // namespace ostra::shell
