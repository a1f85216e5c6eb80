/*
 * Derives the states of commands, menus and buttons in layers, where a later layer overwrites an
 * earlier one. The tree's state comes first, then either an early return for an editor without
 * child windows or the child-window block, which ends with the pixel-format limits. Fields that a
 * path doesn't set keep the defaults of ActionStates, so the early return leaves the editing
 * commands off.
 */
#include "ostra/shell/window/action_state_model.h"

namespace ostra::shell {

namespace {
bool isShpiKind(int kind) { return kind == 2 || kind == 4 || kind == 7; }
bool isArchiveKind(int kind) { return kind == 3 || kind == 6 || kind == 200; }
}  // namespace

ActionStates ActionStateModel::compute(const ActionSnapshot& s, const ActionStates& previous)
{
    ActionStates st;
    // 1. Tree part.
    st.extract = previous.extract;
    st.importWizard = previous.importWizard;
    // With a node selected, extract is only ever raised here: going from a node of kind 3 to one
    // of kind 2 leaves it true until no node is selected.
    if (!s.nodeSelected) {
        st.extract = false;
        if (isShpiKind(s.kind)) st.importWizard = false;
    } else {
        if (isArchiveKind(s.kind)) st.extract = true;
        st.importWizard = true;
    }
    // 2. Commands on the tree's file.
    st.paletteWorkbench = st.hexViewer = st.findGraphic = st.fileClose = s.treeHasNodes;

    if (s.childCount == 0) {
        // 3. No child window.
        st.clearPanels = true;
        // This replaces the value from step 2, so Close follows the target file here and not the
        // tree.
        st.fileClose = !s.targetEmpty;
        st.pasteImage = s.clipboardHasImage;
        return st;
    }
    // 4. At least one child window.
    const bool image = s.current == ActionSnapshot::Child::Image;
    st.fileClose = st.saveAs = st.print = st.closeAll = true;
    st.windowMenuVisible = true;
    st.save = image && (s.isDirty || s.tag == 3 || s.tag == 6);
    st.toolButtons = st.colourButtons = true;
    st.undo = st.cut = st.copy = st.selectAll = st.canvasSize = st.resample = true;
    st.pasteImage = st.pasteSelection = s.clipboardHasImage;
    st.crop = image && s.hasSelection;
    st.colorsMenuVisible = st.effectsMenuVisible = st.subMenusEnabled = true;
    st.effectsActions = st.colorsActions = true;
    // Every action of both categories starts enabled; the pixel-format rules
    // then apply to an image window only.
    st.colorizer = st.savePalette = st.depth24 = st.depth8 = true;
    st.editTransparency = st.rotate = st.emboss = st.contrast = true;
    // A pf8 picture, for example, ends with savePalette and depth24 on, and with colorizer,
    // depth8, editTransparency and rotate off.
    if (image) {
        const PixelFormat f = s.format;
        const bool is24 = f == PixelFormat::pf24;
        st.colorizer = is24;
        st.savePalette = f == PixelFormat::pf8;
        st.depth24 = !is24;
        st.depth8 = f != PixelFormat::pf8;
        st.editTransparency = f == PixelFormat::pf15 || f == PixelFormat::pf16 || is24 || f == PixelFormat::pf32;
        st.rotate = st.emboss = st.contrast = is24;
    }
    return st;
}

}  // namespace ostra::shell
