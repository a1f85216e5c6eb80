#pragma once
// The editor's main window: menus, the three tool bars, the sub-file tree, the
// MDI area of image and hex windows, the status panels, settings and recent files.

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>

#include "ostra/formats/core/archive_item.h"
#include "ostra/formats/core/shpi_data.h"
#include "ostra/formats/qt/prompter_sink.h"
#include "ostra/shell/window/action_state_model.h"
#include "ostra/shell/editor_settings.h"
#include "ostra/shell/tree/node_pick.h"
#include "ostra/shell/window/recent_files.h"
#include "ostra/shell/shell_services.h"
#include "ostra/shell/shell_state.h"
#include "ostra/shell/tree/shell_tree.h"

class QActionGroup;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

namespace ostra::edit {
class TColorBtn;
}

namespace ostra::shell {

class FindDialog;
class ToolTipFilter;
class TPaletteForm;
class TfrmToolbox;

class TOstraParent : public QMainWindow {
    Q_OBJECT
public:
    TOstraParent(ShellServices& services, const QStringList& arguments, QWidget* parent = nullptr);
    ~TOstraParent() override;

    // --- Opening and the tree ---
    void OpenGraphicFile(const QString& path);
    // Picks the selected node as a press at a position would (Right key: (0, 0)).
    void pickNode(Qt::MouseButton button, const QPoint& position);
    void CreateHex(Block&& block, const QString& caption);
    void CreateHex(const QString& path);
    // An image window for a JAM entry held in memory ("BM" or a TGA by name).
    void StreamHandling(const QByteArray& bytes, const QString& name);

    // --- State ---
    ShellState& state() { return state_; }
    EditorSettings& settings() { return settings_; }
    ShellServices& services() { return services_; }
    ShellTree* tree() const { return tree_; }
    QMdiArea* mdiArea() const { return mdi_; }
    // The Save As tool button's drop-down, filled by the File commands.
    QMenu* saveAsMenu() const { return pmnuSaveAs_; }
    QLabel* panel(int index) const { return panels_[index]; }
    bool win9xPlatform() const { return win9x_; }
    WriterPlatform writerPlatform() const { return WriterPlatform{win9x_}; }
    int screenBitsPerPixel() const { return screenBitsPerPixel_; }
    bool tahomaInstalled() const { return tahomaInstalled_; }
    const QString& pendingOpenPath() const { return pendingOpenPath_; }
    RecentFileList& recentFiles() { return *recentFiles_; }
    const OstraIni& ostraIni() const { return ostraIni_; }
    QAction* action(const QString& name) const;
    QMenu* menu(const QString& name) const;
    QToolBar* toolBar(const QString& name) const;
    FindDialog* findDialog();
    ToolTipFilter& toolTipFilter() const { return *toolTipFilter_; }
    QWidget* palEdPlaceholder() const { return palEd_; }
    edit::TColorBtn* fgColorButton() const { return fgColor_; }
    edit::TColorBtn* bkColorButton() const { return bkColor_; }
    TfrmToolbox* toolbox() const { return toolbox_; }
    TPaletteForm& colorPicker() const { return *colorPicker_; }
    // Shows the picker modally; tests replace the modal run.
    using ColorPickerRunner = std::function<int(TPaletteForm&)>;
    void setColorPickerRunner(ColorPickerRunner runner) { colorPickerRunner_ = std::move(runner); }
    int runColorPicker(TPaletteForm& picker) { return colorPickerRunner_(picker); }
    // Zoom mode: the active window has a live zoom editor.
    bool isZoomMode() const;
    QWidget* palWiz2Placeholder() const { return palWiz2_; }

    // The content of the current MDI child (currentSubWindow, which stays set while
    // another top-level window such as the toolbox is active).
    QWidget* currentChildContent() const;
    // The current MDI child when it is an image window (none for no child or a hex window).
    ImageWindow* activeImageWindow() const;
    // A new image window, shown (FormCreate has run); the creator fills it.
    ImageWindow* createImageWindow();

    // --- Commands ---
    void UpdateActionStates();
    // Coalesced: one update after the current event.
    void scheduleActionStates();
    void UpdateImageStatus();
    // 1/4-bit pictures become 8-bit, other formats but 8 and 24 become 24-bit;
    // then the undo snapshot. 8 for an 8-bit result, else 24.
    int NormalizeBitDepth(ImageWindow& window);
    void recentFileClicked(const QString& path);
    void emptyStatusPanels();
    void resetCaption();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Creation (settings, frame) and closing.
    void buildFrame();
    void readSettings();
    void writeSettings();
    // Wide enough for each row of tool bars, within the screen.
    void widenForToolBars();
    void firstActivation();
    void openDroppedFile(const QString& path);
    // The current palette as the grey ramp (entry i = i, i, i, i), at start and at every open.
    static void fillGrayPalette();

    // Actions, menus and tool bars.
    void buildActions();
    void buildMenus();
    void buildToolBars();
    QAction* makeAction(const QString& name, const QString& caption, const QString& category, const QString& hint = {},
                        const QKeySequence& shortcut = {});
    void rebuildRecentMenus();
    void applyStates(const ActionStates& states);
    ActionSnapshot snapshot() const;
    template <class Container>
    void addItems(Container* container, std::initializer_list<const char*> names);
    // Tile Horizontally stacks the windows vertically, Tile Vertically side by side.
    void tile(Qt::Orientation stacking);
    void arrangeIcons();
    void closeAllWindows();
    void buildWindowMenu();

    // Tool and colour buttons, toolbox and picker (ostra_parent_tools.cpp).
    void buildToolForms();
    void buildColourButtons();
    void wireToolButtons();
    // Select, Free Select, Get Color, Fill and Draw: zoom editor first, then page, setting and surface.
    void plainToolClick(const QString& button, int tool, int page);
    void wandPress();
    void wandClick();
    void textClick();
    void shapesPress();
    void zoomPress();

    // Opening (ostra_parent_open.cpp).
    void openUnguarded(const QString& path);
    void openPak(const QString& path);
    void openJam(const QString& path);
    void openUnknown(const QString& path);
    void openShpi(int kind, const QString& path);
    // Loads entry I of the SHPI image at (O, S) and shows it or lists its entries under the node.
    void LoadShpiEntry(const PickAction& action, TreeNodeItem* node);
    void exchangePalette(TSHPIData& shpi);
    void StoreShpiHeader(const TSHPIData& shpi, ShpiSource source);
    void CreateForm(TSHPIData& shpi);
    static bool isImageKind(int kind);
    void openImageFile(int kind, const QString& path);
    void openTga(const QString& path);
    void finishImageWindow(ImageWindow& window, const QString& path, int kind, std::optional<int> imageTag,
                           bool autoColorDepth);
    void fillTree(QTreeWidgetItem* parent, const std::vector<ArchiveItem>& items);
    void executePick(const PickAction& action, TreeNodeItem* item, const QPoint& position);
    void jamPress(TreeNodeItem* item, const QPoint& position);
    void hexQuestion(const PickAction& action, const QString& caption);
    void treeKey(QKeyEvent* event);
    QMdiSubWindow* addChild(QWidget* content);

    ShellServices& services_;
    PrompterSink sink_;
    ShellState state_;
    EditorSettings settings_;
    OstraIni ostraIni_;
    std::unique_ptr<RecentFileList> recentFiles_;
    ActionStates actionStates_;
    bool statesScheduled_ = false;

    bool win9x_ = false;
    int screenBitsPerPixel_ = 32;
    bool tahomaInstalled_ = false;
    QString pendingOpenPath_;
    bool activatedOnce_ = false;

    ShellTree* tree_ = nullptr;
    QMdiArea* mdi_ = nullptr;
    QLabel* panels_[3] = {};
    std::map<QString, QAction*> actions_;
    std::map<QString, QMenu*> menus_;
    std::map<QString, QToolBar*> toolBars_;
    QActionGroup* toolGroup_ = nullptr;
    QMenu* reopenMenu_ = nullptr;
    QAction* reopenMenuAction_ = nullptr;
    QMenu* pmnuReopen_ = nullptr;
    QMenu* pmnuSaveAs_ = nullptr;
    QPointer<FindDialog> findDialog_;
    ToolTipFilter* toolTipFilter_ = nullptr;
    QWidget* palEd_ = nullptr;
    QWidget* palWiz2_ = nullptr;
    edit::TColorBtn* fgColor_ = nullptr;
    edit::TColorBtn* bkColor_ = nullptr;
    TfrmToolbox* toolbox_ = nullptr;
    TPaletteForm* colorPicker_ = nullptr;
    ColorPickerRunner colorPickerRunner_;
};

}  // namespace ostra::shell
