// The command vocabulary of the main window: actions, menus, tool bars, the
// enabling rule and the Window, View and Help commands.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "ostra/editing/widgets/color_btn.h"
#include "ostra/shell/tree/find_dialog.h"
#include "ostra/shell/window/image_window.h"
#include "ostra/shell/hint.h"
#include "ostra/shell/window/ostra_parent.h"
#include "ostra/shell/shell_constants.h"

namespace ostra::shell {

namespace {

// The tile drawn when the icon theme has no picture: a small tile with a short label.
QIcon labelIcon(const QString& label, const QColor& colour)
{
    // The tile is 20 by 20 pixels, the icon size that buildToolBars sets on each bar, so the label
    // is drawn at the size it is shown.
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(colour.darker(160));
    // The half-pixel offset puts the one-pixel outline on pixel centres: the rectangle runs from
    // 0.5 to 19.5, so the line fills pixels 0 and 19 whole instead of being smeared over two
    // pixels or cut off at the edge.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 19, 19), 3, 3);
    QFont font = painter.font();
    // Three-character labels such as "New" or "[ ]" drop to 7 pixels to fit the tile; one or two
    // characters such as "X" or "Op" get 10.
    font.setPixelSize(label.size() > 2 ? 7 : 10);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 20, 20), Qt::AlignCenter, label);
    return QIcon(pixmap);
}

// One row of kActions. The theme name is read only when icon is set, so a row gives both or
// neither. A null hint makes buildActions pass an empty string, and makeAction then leaves the
// action's default tool tip alone.
struct ActionSpec {
    const char* name;
    const char* caption;
    const char* category;
    const char* hint;
    const char* icon;   // label of the tool-bar tile, or nullptr
    const char* theme;  // the icon theme's name for the picture
};

// Tile colours by command group. kEditColour also serves the drawing tools of kTools, which do not
// go through colourOf.
const QColor kFileColour(60, 110, 170), kEditColour(80, 140, 80), kColorsColour(170, 90, 40),
    kToolsColour(120, 80, 150), kHelpColour(90, 90, 90);

// Picks the tile colour for a category. Effects share the colour of Colors, and Window and View
// share that of Tools. Help has no test of its own: it gets the grey by falling through, as would
// a category not named here.
QColor colourOf(const QString& category)
{
    if (category == "File") return kFileColour;
    if (category == "Edit") return kEditColour;
    if (category == "Colors" || category == "Effects") return kColorsColour;
    if (category == "Tools" || category == "Window" || category == "View") return kToolsColour;
    return kHelpColour;
}

// The name is the key by which menus, tool bars and applyStates find an action, so renaming a row
// means changing each of those lists too; a name that is not found gives a null pointer. The
// category does more than pick a colour: applyStates enables and disables the "Colors" and
// "Effects" rows as groups, so moving a row to another category changes when it is enabled.
constexpr ActionSpec kActions[] = {
    {"actFileNew", "&New...", "File", "New|Create a new image", "New", "document-new"},
    {"actFileOpen", "&Open...", "File", "Open|Opens an existing file", "Op", "document-open"},
    {"actFileSave", "&Save", "File", "Save|Save current image", "Sv", "document-save"},
    {"actFileSaveAs", "Save &As...", "File", "Save As|Saves the active file with a new name", "SA", "document-save-as"},
    {"actFileClose", "&Close", "File", "Close File|Close the current file and all associated images", "Cl",
     "document-close"},
    {"actFileExtract", "&Extract", "File", "Extract|Extract the selected from a TAR-file", "Ex", "archive-extract"},
    {"actFilePrint", "&Print", "File", nullptr, nullptr, nullptr},
    {"actFileExit", "E&xit", "File", "Exit|Quits the application", "X", "application-exit"},
    {"actEditUndo", "&Undo", "Edit", "Undo", "Un", "edit-undo"},
    {"actEditCut", "Cu&t", "Edit", "Cut", "Ct", "edit-cut"},
    {"actEditCopy", "&Copy", "Edit", "Copy", "Cp", "edit-copy"},
    {"actEditPasteImage", "&Paste As New Image", "Edit", "Paste as new image", "PI", "edit-paste"},
    {"actEditPasteSelection", "Paste As New &Selection", "Edit", "Paste as new selection", "PS", "special_paste"},
    {"actEditSelAll", "Select A&ll", "Edit", "Select All", nullptr, nullptr},
    {"actEditCrop", "C&rop", "Edit", "Crop", "Cr", "transform-crop"},
    {"actEditCanvSize", "Canvas Si&ze", "Edit", "Canvas Size", "CS", "transform-crop-and-resize"},
    {"actEditResample", "Resa&mple", "Edit", "Resample", "Rs", "transform-scale"},
    {"actColorsColorizer", "Colori&zer...", "Colors", "Colorizer", "Cz", "colorfx"},
    {"actColorsGrayScale", "&Gray Scale", "Colors", "Gray Scale", "Gy", "color-mode-black-white"},
    {"actColorsNegative", "&Negative", "Colors", "Negative", "Ng", "color-mode-invert-image"},
    {"actColorsLoadPalette", "&Load Palette...", "Colors", "Load Palette", nullptr, nullptr},
    {"actColorsSavePalette", "&Save Palette...", "Colors", "Save Palette", nullptr, nullptr},
    {"actColorsEditTransp", "&Edit Transparency...", "Colors", "Edit Transparency|Open the Transparency Editor",
     nullptr, nullptr},
    {"actColorsPasteTransp", "&Paste Transparency", "Colors",
     "Paste Transparency|Toggle the current paste transparency mode", nullptr, nullptr},
    {"actColorsCount", "&Count Colors Used", "Colors", "Colors Count", nullptr, nullptr},
    {"actColorsDepth24", "Increase to &24 bpp", "Colors", "Convert-24Bpp|Convert color depth to 24 bits per pixel",
     "24", "depth8to16"},
    {"actColorsDepth8", "Decrease to 8 bpp", "Colors", "Convert-8Bpp|Convert color depth to 8 bits per pixel", "8",
     "depth16to8"},
    {"actColorsDepth", "&Advanced...", "Colors", "Color Depth", nullptr, nullptr},
    {"actColorsReplace", "Color &Replace", "Colors", "Color Replace", nullptr, nullptr},
    {"actEffectsBackGrad", "&Gradient", "Effects", nullptr, nullptr, nullptr},
    {"actEffectsBackPlasma", "&Plasma", "Effects", nullptr, nullptr, nullptr},
    {"actEffectsBrightContr", "Contrast/Brightness...", "Effects", nullptr, nullptr, nullptr},
    {"actEffectsConAntialias", "&Anti-Alias", "Effects", nullptr, nullptr, nullptr},
    {"actEffectsConBlur", "&Blur", "Effects", nullptr, nullptr, nullptr},
    {"actEffectsConBlurHoriz", "B&lur Horiz", "Effects", nullptr, nullptr, nullptr},
    {"actEffectsConContour", "&Contour", "Effects", nullptr, nullptr, nullptr},
    {"actEffectsConEdge", "&Edge", "Effects", nullptr, nullptr, nullptr},
    {"actEffectsConEdges", "E&dges", "Effects", nullptr, nullptr, nullptr},
    {"actEffectsConFurry", "Fu&rry", "Effects", nullptr, nullptr, nullptr},
    {"actEffectsConFuzzy", "Fu&zzy", "Effects", nullptr, nullptr, nullptr},
    {"actEffectsConGaussian", "&Gaussian", "Effects", nullptr, nullptr, nullptr},
    {"actEffectsConPolarize", "&Polarize", "Effects", nullptr, nullptr, nullptr},
    {"actEffectsConSharpen", "&Sharpen", "Effects", nullptr, nullptr, nullptr},
    {"actEffectsConShatter", "Sha&tter", "Effects", nullptr, nullptr, nullptr},
    {"actEffectsConSoften", "So&ften", "Effects", nullptr, nullptr, nullptr},
    {"actEffectsEmboss", "&Emboss...", "Effects", nullptr, nullptr, nullptr},
    {"actEffectsFlipHoriz", "Flip &Horizontally", "Effects", nullptr, nullptr, nullptr},
    {"actEffectsFlipVert", "Flip &Vertically", "Effects", nullptr, nullptr, nullptr},
    {"actEffectsRotate", "&Rotate...", "Effects", nullptr, nullptr, nullptr},
    {"actToolsImport", "&Import Wizard...", "Tools", "Import Wizard|Open the Import Wizard", "IW", "archive-insert"},
    {"actToolsPalette", "&Palette Workbench...", "Tools", "Palette Workbench|Open the Palette Workbench", "PW",
     "color-management"},
    {"actToolsHex", "&Hex Viewer...", "Tools", "Hex View|View the current file as Hexadecimal", "Hx",
     "application-octet-stream"},
    {"actToolsFindGraphic", "Find &Graphic...", "Tools", nullptr, "Fd", "edit-find"},
    {"actToolsAssociate", "&File Associations ...", "Tools", "Open the File Associations Dialog", nullptr, nullptr},
    {"actToolsOptions", "&Options ...", "Tools", "Open the Options Dialog", nullptr, nullptr},
    {"actWindowTileH", "Tile &Horizontally", "Window", "Tile Horizontal", nullptr, nullptr},
    {"actWindowTileV", "&Tile Vertically", "Window", "Tile Vertical", nullptr, nullptr},
    {"actWindowCascade", "&Cascade", "Window", "Cascade", nullptr, nullptr},
    {"actWindowArrange", "&Arrange Icons", "Window", nullptr, nullptr, nullptr},
    {"actWindowClose", "C&lose", "Window", "Close|Close the currently active image window", nullptr, nullptr},
    {"actWindowCloseAll", "Close A&ll", "Window", nullptr, nullptr, nullptr},
    {"actHelpVesk", "&Ostra Graphics Editor Homepage", "Help", "Visit the Ostra Graphics Editor Homepage", "WW",
     "go-home"},
    {"actHelpAbout", "&About...", "Help", "View version information", "?", "help-about"},
    {"actViewToolBox", "Tool &Box", "View", nullptr, "TB", "tools"},
    {"MnuCmdBar", "&Command Bar", "View", nullptr, nullptr, nullptr},
    {"MnuEditBar", "&Edit Bar", "View", nullptr, nullptr, nullptr},
    {"MnuToolsBar", "&Tools Bar", "View", nullptr, nullptr, nullptr},
    {"mnu_OstraGraphHelp", "Ostra Graphics Editor Help &Overview", "Help", "View the Ostra Graphics Editor Help File",
     nullptr, nullptr},
    {"mnu_OstraGraphHelpSearch", "&Search the OstraGraph Help Topics", "Help",
     "Search in the Ostra Graphics Editor Help Topics", nullptr, nullptr},
    {"mnu_HowToUseHelp", "&How to use Windows Help", "Help", "Display Help on how to use the Windows Help System",
     nullptr, nullptr},
};

// One row of kTools. There is no caption or category here: buildActions takes the text from the
// tool tip and gives each row the category "Tool".
struct ToolSpec {
    const char* name;
    const char* hint;
    const char* icon;
    const char* theme;
};

// The order of the rows is the order of the buttons on the Edit bar, because buildToolBars walks
// this table.
constexpr ToolSpec kTools[] = {
    {"btnToolSelect", "Select|Select a rectangular region to edit", "[ ]", "select-rectangular"},
    {"btnToolFreeHand", "Free Select|Freehand select a region to edit", "FS", "edit-select-lasso"},
    {"btnToolWand", "Magic Wand|Select by color similarity / Right-click to set tolerance", "MW", "edit-select"},
    {"btnToolDropper", "Get Color|Get an image's color at the cursor", "GC", "color-picker"},
    {"btnToolDraw", "Draw|Freehand drawing / Right-click to set thickness", "Dr", "draw-freehand"},
    {"btnToolFill", "Fill|Fill image area with Foreground or Background color", "Fl", "color-fill"},
    {"btnToolText", "Add Text|Add text to current image", "T", "draw-text"},
    {"btnToolShapes", "Shapes|Right-click to choose shape to draw", "Sh", "shapes"},
    {"btnToolZoom", "Zoom", "Zm", "zoom-in"},
};

}  // namespace

// Creates an action owned by the window and registers it in actions_ under its name. Names must be
// unique: a second action with the same name would replace the first in the map, and later lookups
// would reach only the new one. The category is kept as a property, which applyStates reads back.
QAction* TOstraParent::makeAction(const QString& name, const QString& caption, const QString& category,
                                  const QString& hint, const QKeySequence& shortcut)
{
    auto* act = new QAction(caption, this);
    act->setObjectName(name);
    act->setProperty("category", category);
    if (!hint.isEmpty()) applyHint(act, hint);
    if (!shortcut.isEmpty()) act->setShortcut(shortcut);
    actions_[name] = act;
    return act;
}

// Returns null for an unknown name. It uses find because operator[] would add an empty entry,
// which the loop over actions_ in applyStates would then dereference. Most callers here use the
// result without a test, so their names must be registered ones.
QAction* TOstraParent::action(const QString& name) const
{
    const auto found = actions_.find(name);
    return found == actions_.end() ? nullptr : found->second;
}

// Knows the menus made through the addMenu helper of buildMenus, including submenus such as
// "itmConvolve". The Reopen and drop-down menus are held in members instead and are not found
// here.
QMenu* TOstraParent::menu(const QString& name) const
{
    const auto found = menus_.find(name);
    return found == menus_.end() ? nullptr : found->second;
}

// Returns null until buildToolBars has registered the bar under that name.
QToolBar* TOstraParent::toolBar(const QString& name) const
{
    const auto found = toolBars_.find(name);
    return found == toolBars_.end() ? nullptr : found->second;
}

// Builds the actions from the two tables and connects those handled in this function. It must run
// after mdi_ is created, since mdi_ is the receiver of the cascade connection, and before
// buildMenus and buildToolBars, which look the actions up by name.
void TOstraParent::buildActions()
{
    for (const ActionSpec& spec : kActions) {
        QAction* act = makeAction(QString::fromLatin1(spec.name), QString::fromLatin1(spec.caption),
                                  QString::fromLatin1(spec.category),
                                  spec.hint ? QString::fromLatin1(spec.hint) : QString());
        // The drawn tile is only the fallback: fromTheme returns it when the icon theme has no
        // picture of that name. Rows without a label get no icon at all, which suits commands that
        // appear in menus only.
        if (spec.icon)
            act->setIcon(QIcon::fromTheme(QString::fromLatin1(spec.theme),
                                          labelIcon(QString::fromLatin1(spec.icon), colourOf(spec.category))));
    }
    // The table has no shortcut column, so the shortcuts are added by name. Ctrl+V belongs to
    // pasting as a new image; pasting as a selection has no shortcut here.
    action("actFileOpen")->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    action("actFileSave")->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    action("actEditUndo")->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    action("actEditCut")->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    action("actEditCopy")->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    action("actEditPasteImage")->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
    action("actEditSelAll")->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    // A checkable action passes its new state with the triggered signal, which the tool bar
    // toggles below rely on.
    for (const char* checkable : {"actColorsPasteTransp", "actViewToolBox", "MnuCmdBar", "MnuEditBar", "MnuToolsBar"})
        action(checkable)->setCheckable(true);

    // The exclusive group keeps one tool checked at a time: checking Draw unchecks Select.
    // applyStates also uses the group to enable or disable the tools together.
    toolGroup_ = new QActionGroup(this);
    toolGroup_->setExclusive(true);
    for (const ToolSpec& spec : kTools) {
        QAction* act = makeAction(QString::fromLatin1(spec.name), QString(), QStringLiteral("Tool"),
                                  QString::fromLatin1(spec.hint));
        // The tool was created with an empty caption, so its text is taken from the tool tip. This
        // works only after makeAction has applied the hint.
        act->setText(act->toolTip());
        act->setCheckable(true);
        act->setIcon(
            QIcon::fromTheme(QString::fromLatin1(spec.theme), labelIcon(QString::fromLatin1(spec.icon), kEditColour)));
        toolGroup_->addAction(act);
    }
    // Gives the group its starting choice. setChecked does not emit triggered, so nothing
    // connected to that signal runs here.
    action("btnToolSelect")->setChecked(true);

    // Exit goes through close, so it passes the same closeEvent as the window's own close button.
    connect(action("actFileExit"), &QAction::triggered, this, &QWidget::close);
    connect(action("actWindowTileH"), &QAction::triggered, this, [this] { tile(Qt::Vertical); });
    connect(action("actWindowTileV"), &QAction::triggered, this, [this] { tile(Qt::Horizontal); });
    connect(action("actWindowCascade"), &QAction::triggered, mdi_, &QMdiArea::cascadeSubWindows);
    connect(action("actWindowArrange"), &QAction::triggered, this, &TOstraParent::arrangeIcons);
    // With no current child nothing is closed, but the states are still computed again.
    connect(action("actWindowClose"), &QAction::triggered, this, [this] {
        if (QMdiSubWindow* sub = mdi_->currentSubWindow()) sub->close();
        UpdateActionStates();
    });
    connect(action("actWindowCloseAll"), &QAction::triggered, this, &TOstraParent::closeAllWindows);
    connect(action("actHelpVesk"), &QAction::triggered, this,
            [this] { services_.opener->openUrl(QString::fromLatin1(kHomePageAddress)); });
    connect(action("actHelpAbout"), &QAction::triggered, this,
            [this] { services_.aboutBox->showAbout(this, QString::fromLatin1(kVersionText)); });
    connect(action("mnu_OstraGraphHelp"), &QAction::triggered, this, [this] { services_.help->contents(); });
    connect(action("mnu_OstraGraphHelpSearch"), &QAction::triggered, this,
            [this] { services_.help->searchIndex(QString()); });
    connect(action("mnu_HowToUseHelp"), &QAction::triggered, this, [this] { services_.help->helpOnHelp(); });
    // Pairs each View menu item with the bar it shows or hides. The connection is to triggered,
    // not toggled, so calling setChecked from code moves the tick without touching the bar; code
    // that changes one must also change the other.
    const std::pair<const char*, const char*> barToggles[] = {
        {"MnuCmdBar", "tbrStandard"}, {"MnuEditBar", "tbrEdit"}, {"MnuToolsBar", "tbrTools"}};
    for (const auto& [item, bar] : barToggles) {
        // The handler keeps the bar's name and looks it up when clicked, because the bars do not
        // exist yet at this point: buildToolBars needs the actions made here.
        const QString barName = QString::fromLatin1(bar);
        connect(action(item), &QAction::triggered, this, [this, barName](bool checked) {
            toolBar(barName)->setVisible(checked);
        });
    }
    // With an empty tree the command does nothing. The raise after show matters when the dialog is
    // already open but lies behind another window.
    connect(action("actToolsFindGraphic"), &QAction::triggered, this, [this] {
        if (tree_->nodeCount() > 0) {
            findDialog()->show();
            findDialog()->raise();
        }
    });
}

// Actions by name into a menu or tool bar; "-" is a separator.
template <class Container>
void TOstraParent::addItems(Container* container, std::initializer_list<const char*> names)
{
    // Works for QMenu and QToolBar alike, as both offer addSeparator and addAction. Each name must
    // already be in actions_. The actions are shared, not copied, so one setEnabled changes the
    // menu entry and the tool button together. The template is defined in this source file, so it
    // can be instantiated from here only.
    for (const char* name : names) {
        if (QString::fromLatin1(name) == "-")
            container->addSeparator();
        else
            container->addAction(action(QString::fromLatin1(name)));
    }
}

// Builds the menu bar after buildActions has run. Entries appear in the order of the calls, so a
// submenu lands wherever its addMenu call stands between the addActions calls. The two drop-down
// menus made at the end must exist before buildToolBars attaches them to their buttons.
void TOstraParent::buildMenus()
{
    QMenuBar* bar = menuBar();
    // A null parentMenu puts the menu on the menu bar; otherwise it becomes a submenu at the
    // current end of the parent. Either way it is registered in menus_, which applyStates needs to
    // hide or disable it.
    auto addMenu = [&](QMenu* parentMenu, const QString& name, const QString& caption) {
        QMenu* m = parentMenu ? parentMenu->addMenu(caption) : bar->addMenu(caption);
        m->setObjectName(name);
        menus_[name] = m;
        return m;
    };
    auto addActions = [this](QMenu* m, std::initializer_list<const char*> names) { addItems(m, names); };

    QMenu* file = addMenu(nullptr, "itmFile", "&File");
    addActions(file, {"actFileNew", "actFileOpen"});
    // Reopen is placed between Open and Save. The action returned by addMenu is kept because
    // rebuildRecentMenus hides the entry through it when there are no recent files.
    reopenMenu_ = new QMenu(QStringLiteral("&Reopen"), this);
    reopenMenuAction_ = file->addMenu(reopenMenu_);
    addActions(file, {"actFileSave", "actFileSaveAs", "actFileClose", "-", "actFileExtract", "actFilePrint", "-",
                      "actFileExit"});

    QMenu* edit = addMenu(nullptr, "itmEdit", "&Edit");
    addActions(edit, {"actEditUndo", "actEditCut", "actEditCopy", "actEditPasteImage", "actEditPasteSelection",
                      "actEditSelAll", "-", "actEditCrop", "actEditCanvSize", "actEditResample"});

    QMenu* view = addMenu(nullptr, "itmView", "&View");
    addActions(view, {"MnuCmdBar", "MnuEditBar", "MnuToolsBar", "-", "actViewToolBox"});

    QMenu* colors = addMenu(nullptr, "itmColors", "&Colors");
    addActions(colors, {"actColorsColorizer", "actColorsGrayScale", "actColorsNegative", "-"});
    // The inner addMenu runs first, as an argument, so the submenu is placed in Colors before its
    // own entries are added.
    addActions(addMenu(colors, "itmEditPalette", "Edit Palette"), {"actColorsLoadPalette", "actColorsSavePalette"});
    addActions(colors, {"actColorsEditTransp", "actColorsPasteTransp", "-", "actColorsCount"});
    addActions(addMenu(colors, "itmColorDepth", "Color Depth"),
               {"actColorsDepth24", "actColorsDepth8", "-", "actColorsDepth"});
    addActions(colors, {"actColorsReplace"});

    QMenu* effects = addMenu(nullptr, "itmEffects", "E&ffects");
    addActions(addMenu(effects, "itmBackgrounds", "&Backgrounds"), {"actEffectsBackGrad", "actEffectsBackPlasma"});
    addActions(effects, {"actEffectsBrightContr"});
    addActions(addMenu(effects, "itmConvolve", "Con&volve"),
               {"actEffectsConAntialias", "actEffectsConBlur", "actEffectsConBlurHoriz", "actEffectsConContour",
                "actEffectsConEdge", "actEffectsConEdges", "actEffectsConFurry", "actEffectsConFuzzy",
                "actEffectsConGaussian", "actEffectsConPolarize", "actEffectsConSharpen", "actEffectsConShatter",
                "actEffectsConSoften"});
    addActions(effects, {"actEffectsEmboss", "actEffectsFlipHoriz", "actEffectsFlipVert", "actEffectsRotate"});

    QMenu* tools = addMenu(nullptr, "itmTools", "&Tools");
    addActions(tools, {"actToolsImport", "actToolsPalette", "actToolsHex", "actToolsFindGraphic", "-",
                       "actToolsAssociate", "actToolsOptions"});

    // This menu is left empty here and filled each time it is about to open, since its entries
    // depend on the child windows open at that moment.
    QMenu* window = addMenu(nullptr, "itmWindow", "&Window");
    connect(window, &QMenu::aboutToShow, this, &TOstraParent::buildWindowMenu);

    QMenu* help = addMenu(nullptr, "itmHelp", "&Help");
    addActions(help, {"mnu_OstraGraphHelp", "mnu_OstraGraphHelpSearch", "mnu_HowToUseHelp", "-", "actHelpVesk", "-",
                      "actHelpAbout"});

    // These two menus are not part of the menu bar; buildToolBars hangs them on the Open and Save
    // As buttons. rebuildRecentMenus fills the first.
    pmnuReopen_ = new QMenu(this);
    pmnuSaveAs_ = new QMenu(this);
}

// Rebuilds the whole menu on each opening. clear deletes only actions that the menu itself owns,
// which are the separators and the window entries; the Tile, Cascade and Close actions belong to
// the main window and survive to be added again.
void TOstraParent::buildWindowMenu()
{
    QMenu* window = menu("itmWindow");
    window->clear();
    for (const char* name : {"actWindowTileH", "actWindowTileV", "actWindowCascade", "actWindowArrange"})
        window->addAction(action(QString::fromLatin1(name)));
    window->addSeparator();
    window->addAction(action("actWindowClose"));
    window->addAction(action("actWindowCloseAll"));
    const auto children = mdi_->subWindowList();
    // The second separator is added only when window entries follow it, so the menu does not end
    // in a bare line.
    if (!children.isEmpty()) window->addSeparator();
    int number = 1;
    for (QMdiSubWindow* child : children) {
        // The number is the access key: the first window reads "&1 title". From the tenth on, "&10
        // title" has 1 as its key again, shared with the first. The title is inserted by the last
        // arg call, so a "%1" within it is left as it is.
        QAction* entry = window->addAction(QStringLiteral("&%1 %2").arg(number++).arg(child->windowTitle()));
        entry->setCheckable(true);
        // The tick marks the current child. It is worked out afresh on every opening and so needs
        // no update when another window is activated.
        entry->setChecked(child == mdi_->currentSubWindow());
        connect(entry, &QAction::triggered, this, [this, child] { mdi_->setActiveSubWindow(child); });
    }
}

// Lays the three bars out in two rows: Standard on the first, Edit and Tools on the second. It
// needs the actions from buildActions and the two drop-down menus from buildMenus.
void TOstraParent::buildToolBars()
{
    auto addBar = [&](const QString& name, const QString& caption) {
        QToolBar* bar = addToolBar(caption);
        bar->setObjectName(name);
        // Fixed bars keep the two-row layout, as the user cannot drag them elsewhere.
        bar->setMovable(false);
        bar->setIconSize(QSize(20, 20));
        bar->setContentsMargins(2, 0, 0, 0);
        bar->setMinimumHeight(22);
        toolBars_[name] = bar;
        return bar;
    };
    auto addActions = [this](QToolBar* bar, std::initializer_list<const char*> names) { addItems(bar, names); };
    QToolBar* standard = addBar("tbrStandard", "Standard");
    addActions(standard, {"actFileNew", "actFileOpen", "actFileSave", "actFileSaveAs", "actFileClose", "-",
                          "actEditUndo", "actEditCut", "actEditCopy", "actEditPasteImage", "actEditPasteSelection",
                          "-", "actFileExtract", "actToolsImport", "-", "actToolsPalette", "actToolsHex",
                          "actToolsFindGraphic", "-", "actHelpVesk", "actHelpAbout", "actFileExit"});
    // The tool bar makes the button for an action by itself, so it has to be fetched back to get a
    // menu. MenuButtonPopup gives it a separate arrow for the list, while a click on the button
    // still triggers Open.
    if (auto* open = qobject_cast<QToolButton*>(standard->widgetForAction(action("actFileOpen")))) {
        open->setMenu(pmnuReopen_);
        open->setPopupMode(QToolButton::MenuButtonPopup);
    }
    if (auto* saveAs = qobject_cast<QToolButton*>(standard->widgetForAction(action("actFileSaveAs")))) {
        saveAs->setMenu(pmnuSaveAs_);
        saveAs->setPopupMode(QToolButton::MenuButtonPopup);
    }
    // The break must come before the Edit bar is added, as it starts a new row for the bars that
    // follow.
    addToolBarBreak();
    QToolBar* edit = addBar("tbrEdit", "Edit");
    edit->addAction(action("actViewToolBox"));
    edit->addSeparator();
    for (const ToolSpec& spec : kTools) edit->addAction(action(QString::fromLatin1(spec.name)));
    edit->addSeparator();
    QToolBar* toolsBar = addBar("tbrTools", "Tools");
    addActions(toolsBar, {"actEditCrop", "actEditCanvSize", "actEditResample", "-", "actColorsColorizer",
                          "actColorsGrayScale", "actColorsNegative", "-", "actColorsDepth24", "actColorsDepth8"});
}

// Fills the Reopen submenu and the Open button's drop-down with the same entries, so both must
// exist. It has to be called again whenever the recent list changes, because the entries are fixed
// once made.
void TOstraParent::rebuildRecentMenus()
{
    const QStringList& paths = recentFiles_->items();
    reopenMenu_->clear();
    pmnuReopen_->clear();
    for (int i = 0; i < paths.size(); ++i) {
        // The handler runs long after this loop, when the list may have another order, so it holds
        // its own copy of the path rather than an index.
        const QString path = paths[i];
        // Numbers start at 1 while the index starts at 0: paths[0] "a.bmp" becomes "&1 a.bmp". The
        // path goes in last, so percent signs in a file name are not taken for placeholders.
        const QString caption = QStringLiteral("&%1 %2").arg(i + 1).arg(path);
        for (QMenu* m : {reopenMenu_, pmnuReopen_})
            connect(m->addAction(caption), &QAction::triggered, this, [this, path] { recentFileClicked(path); });
    }
    // With no recent files the File menu entry disappears. The tool button keeps its arrow, with
    // an empty list.
    reopenMenuAction_->setVisible(!paths.isEmpty());
}

// A zero timer fires once control is back in the event loop, and the flag swallows further
// requests until then: three calls while one event is handled give one update. Passing this as
// context drops the timer if the window is destroyed first.
void TOstraParent::scheduleActionStates()
{
    if (statesScheduled_) return;
    statesScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        // The flag is cleared before the update, so a request made during the update schedules
        // another one instead of being lost.
        statesScheduled_ = false;
        UpdateActionStates();
    });
}

// Collects what the enabling rule depends on into one plain value, so that ActionStateModel needs
// no access to widgets. It changes nothing itself. Without an active image window the dirty flag,
// tag, selection and format keep the defaults of ActionSnapshot.
ActionSnapshot TOstraParent::snapshot() const
{
    ActionSnapshot s;
    s.treeHasNodes = tree_->topLevelItemCount() > 0;
    s.nodeSelected = !tree_->selectedItems().isEmpty();
    s.kind = state_.currentFileKind;
    s.targetEmpty = state_.targetFileName.isEmpty();
    s.childCount = static_cast<int>(mdi_->subWindowList().size());
    const QWidget* content = currentChildContent();
    // A child that is not a hex window counts as an image window, so a new kind of child would
    // need its own case here.
    s.current = !content ? ActionSnapshot::Child::None
                : HexWindowFactory::isHexWindow(content) ? ActionSnapshot::Child::Hex
                                                          : ActionSnapshot::Child::Image;
    if (const ImageWindow* window = activeImageWindow()) {
        s.isDirty = window->isDirty();
        s.tag = window->Tag;
        s.hasSelection = window->image().HasSelection;
        s.format = window->image().picture().format();
    }
    // The clipboard service may be absent; that counts as no image.
    s.clipboardHasImage = services_.clipboard && services_.clipboard->hasImage();
    return s;
}

// The previous result is handed to compute along with the snapshot and then replaced, so the
// outcome may depend on the last states as well as on the present situation. Use
// scheduleActionStates instead when several changes come in one event.
void TOstraParent::UpdateActionStates()
{
    actionStates_ = ActionStateModel::compute(snapshot(), actionStates_);
    applyStates(actionStates_);
}

// Carries the computed states over to the widgets. Actions, menus and both colour buttons must
// exist before the first call, as none of them is tested for null.
void TOstraParent::applyStates(const ActionStates& st)
{
    auto enable = [&](const char* name, bool on) { action(QString::fromLatin1(name))->setEnabled(on); };
    enable("actFileExtract", st.extract);
    enable("actToolsImport", st.importWizard);
    enable("actToolsPalette", st.paletteWorkbench);
    enable("actToolsHex", st.hexViewer);
    enable("actToolsFindGraphic", st.findGraphic);
    enable("actFileClose", st.fileClose);
    enable("actFileSave", st.save);
    enable("actFileSaveAs", st.saveAs);
    enable("actFilePrint", st.print);
    // Hiding the menu's own action removes its title from the menu bar; the entries inside keep
    // their own states.
    menu("itmWindow")->menuAction()->setVisible(st.windowMenuVisible);
    enable("actWindowCloseAll", st.closeAll);
    for (QAction* tool : toolGroup_->actions()) tool->setEnabled(st.toolButtons);
    fgColor_->setEnabled(st.colourButtons);
    bkColor_->setEnabled(st.colourButtons);
    enable("actEditUndo", st.undo);
    enable("actEditCut", st.cut);
    enable("actEditCopy", st.copy);
    enable("actEditPasteImage", st.pasteImage);
    enable("actEditPasteSelection", st.pasteSelection);
    enable("actEditSelAll", st.selectAll);
    enable("actEditCrop", st.crop);
    enable("actEditCanvSize", st.canvasSize);
    enable("actEditResample", st.resample);
    menu("itmColors")->menuAction()->setVisible(st.colorsMenuVisible);
    menu("itmEffects")->menuAction()->setVisible(st.effectsMenuVisible);
    // Disables these submenus as a whole, so their titles are greyed and they cannot be opened.
    for (const char* sub : {"itmEditPalette", "itmColorDepth", "itmBackgrounds", "itmConvolve"})
        menu(QString::fromLatin1(sub))->setEnabled(st.subMenusEnabled);
    // Sets every Colors and Effects action to its group's value first. The single settings below
    // must stay after this loop, which would otherwise overwrite them. Actions without a setting
    // of their own, such as actColorsNegative or actEffectsFlipHoriz, keep the group value.
    for (const auto& [name, act] : actions_) {
        const QString category = act->property("category").toString();
        if (category == "Effects") act->setEnabled(st.effectsActions);
        if (category == "Colors") act->setEnabled(st.colorsActions);
    }
    // The group flag is repeated in each condition because these calls replace what the loop set:
    // with colorsActions false and depth8 true, the 8 bpp command must stay disabled.
    enable("actColorsColorizer", st.colorsActions && st.colorizer);
    enable("actColorsSavePalette", st.colorsActions && st.savePalette);
    enable("actColorsDepth24", st.colorsActions && st.depth24);
    enable("actColorsDepth8", st.colorsActions && st.depth8);
    enable("actColorsEditTransp", st.colorsActions && st.editTransparency);
    enable("actEffectsRotate", st.effectsActions && st.rotate);
    enable("actEffectsEmboss", st.effectsActions && st.emboss);
    enable("actEffectsBrightContr", st.effectsActions && st.contrast);
    if (st.clearPanels) emptyStatusPanels();
}

// Divides the visible MDI area evenly among the windows that are not minimized. The parameter
// names the direction in which windows follow each other, which is why the Tile Horizontally
// command passes Qt::Vertical.
void TOstraParent::tile(Qt::Orientation stacking)
{
    QList<QMdiSubWindow*> shown;
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (!sub->isMinimized()) shown.append(sub);
    // Also keeps the divisions below from dividing by zero.
    if (shown.isEmpty()) return;
    const QRect area = mdi_->viewport()->rect();
    const int count = static_cast<int>(shown.size());
    // Integer division leaves the remainder unused at the far edge: three windows in a height of
    // 500 get 166 each, at 0, 166 and 332, and the last 2 pixels stay free.
    for (int i = 0; i < count; ++i) {
        // Vertical stacking: full-width windows top to bottom; else side by side.
        if (stacking == Qt::Vertical)
            shown[i]->setGeometry(0, i * (area.height() / count), area.width(), area.height() / count);
        else
            shown[i]->setGeometry(i * (area.width() / count), 0, area.width() / count, area.height());
    }
}

// Lines the minimized windows up along the bottom edge from left to right, each starting where the
// last one ended. In an area 600 high, two windows of 160 by 30 go to (0, 570) and (160, 570).
// Other windows are not moved.
void TOstraParent::arrangeIcons()
{
    int x = 0;
    const int bottom = mdi_->viewport()->height();
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        if (!sub->isMinimized()) continue;
        const QSize size = sub->size();
        sub->move(x, bottom - size.height());
        x += size.width();
    }
}

// Closes from the newest to the oldest, since subWindowList gives creation order by default. It
// walks a copy of the list, because closing a window can change the one held by the MDI area.
void TOstraParent::closeAllWindows()
{
    const auto children = mdi_->subWindowList();
    for (auto it = children.rbegin(); it != children.rend(); ++it) (*it)->close();
    // Events left pending by the closes are delivered first, so the states are then computed from
    // what remains open.
    QApplication::processEvents();
    UpdateActionStates();
}

}  // namespace ostra::shell
