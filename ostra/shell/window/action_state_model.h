#pragma once
// The enabling rule of the main window's commands, as a pure function from a
// snapshot of the editor to the states of the actions, menus and buttons.

#include "ostra/formats/core/pixel_format.h"

namespace ostra::shell {

struct ActionSnapshot {
    enum class Child { None, Image, Hex };
    bool treeHasNodes = false;
    bool nodeSelected = false;
    int kind = 0;  // CurrentFileKind
    bool targetEmpty = true;
    int childCount = 0;
    Child current = Child::None;
    // Of the current image window:
    bool isDirty = false;
    int tag = 0;
    bool hasSelection = false;
    PixelFormat format = PixelFormat::pf24;
    bool clipboardHasImage = false;
};

struct ActionStates {
    bool extract = false;
    bool importWizard = true;
    bool paletteWorkbench = false, hexViewer = false, findGraphic = false;
    bool fileClose = false, save = false, saveAs = false, print = false;
    bool windowMenuVisible = false, closeAll = false;
    bool toolButtons = false, colourButtons = false;
    bool undo = false, cut = false, copy = false, pasteImage = false, pasteSelection = false;
    bool selectAll = false, crop = false, canvasSize = false, resample = false;
    bool colorsMenuVisible = false, effectsMenuVisible = false, subMenusEnabled = false;
    // Every action of the category, before the pixel-format rules below.
    bool effectsActions = false, colorsActions = false;
    bool colorizer = false, savePalette = false, depth24 = false, depth8 = false;
    bool editTransparency = false, rotate = false, emboss = false, contrast = false;
    // No child window: the three status panels are emptied.
    bool clearPanels = false;
    bool operator==(const ActionStates&) const = default;
};

class ActionStateModel {
public:
    // Extract and Import Wizard keep their previous states in some cases, so the
    // previous states are an input.
    static ActionStates compute(const ActionSnapshot& snapshot, const ActionStates& previous);
};

}  // namespace ostra::shell
