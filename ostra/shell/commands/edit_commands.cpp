// The Edit menu.
#include <QSpinBox>

#include "ostra/editing/widgets/frm_resize.h"
#include "ostra/editing/widgets/image_ed_widget.h"
#include "ostra/editing/widgets/zoom_ed_widget.h"
#include "ostra/shell/commands/editor_commands.h"
#include "ostra/shell/save/file_commands.h"
#include "ostra/shell/window/image_window.h"
#include "ostra/shell/window/ostra_parent.h"

namespace ostra::shell {

void EditorCommands::EditUndo()
{
    // In zoom mode the undo goes to the zoom editor's own model and the command ends there, so the
    // surface's undo snapshot and the window size stay as they were.
    withWindow([&](ImageWindow& window) {
        if (window.isZoomMode()) {
            window.zoomEditor()->model().Undo();
            window.zoomEditor()->model().repaintView();
            window.zoomEditor()->refresh();
            return;
        }
        window.image().Undo();
        fitAndActivate(window);
        main_.UpdateActionStates();
    });
}

void EditorCommands::EditCut()
{
    // Zoom mode does not end this command: once the zoom model's selection is erased, CutSelection
    // still runs on the window's surface.
    withWindow([&](ImageWindow& window) {
        if (window.isZoomMode()) {
            window.zoomEditor()->model().EraseSelection();
            window.zoomEditor()->refresh();
        }
        window.image().CutSelection();
        redraw(window);
        main_.UpdateActionStates();
    });
}

void EditorCommands::EditCopy()
{
    withWindow([&](ImageWindow& window) {
        window.image().CopySelection();
        main_.UpdateActionStates();
    });
}

void EditorCommands::EditPasteImage()
{
    // Uses guarded rather than withWindow because pasting must also work when no image window is
    // open; the tag is then 24.
    guarded([&] {
        // The new window inherits the surface tag of the active one, so an entry's
        // palette type goes with the pasted picture.
        const ImageWindow* active = main_.activeImageWindow();
        const int tag = active ? active->image().tag : 24;
        ImageWindow* window = files_.CreateNewImage(1, 1, true);
        // Without a new window there is nothing to tag or mark, so the command ends quietly.
        if (!window) return;
        window->image().tag = tag;
        window->image().IsDirty = true;
        window->FormActivate();
    });
}

void EditorCommands::EditPasteSelection()
{
    // Needs no UpdateActionStates of its own, as withPicture calls it after the body.
    withPicture([&](ImageWindow& window) {
        window.image().PasteAsSelection();
        redraw(window);
    });
}

void EditorCommands::EditSelectAll()
{
    withWindow([&](ImageWindow& window) {
        window.image().SelectAll();
        redraw(window);
        main_.UpdateActionStates();
    });
}

void EditorCommands::EditCrop()
{
    withPicture([&](ImageWindow& window) {
        window.image().Crop();
        fitAndActivate(window);
    });
}

// Shared body of EditCanvasSize and EditResample, which differ only in the surface call made after
// OK. The boxes start at the picture's present size, so OK without an edit asks for that same
// size.
void EditorCommands::resizeCommand(bool canvas)
{
    withPicture([&](ImageWindow& window) {
        edit::TfrmResize dialog(main_.tahomaInstalled(), &main_);
        dialog.edtWidth->setValue(window.image().picture().width());
        dialog.edtHeight->setValue(window.image().picture().height());
        if (runModal_(dialog) == QDialog::Accepted) {
            if (canvas)
                window.image().SetCanvasSize(dialog.edtWidth->value(), dialog.edtHeight->value());
            else
                window.image().Resample(dialog.edtWidth->value(), dialog.edtHeight->value());
        }
        // Reached after Cancel as well, so the window is refitted and activated either way.
        fitAndActivate(window);
    });
}

void EditorCommands::EditCanvasSize() { resizeCommand(true); }

void EditorCommands::EditResample() { resizeCommand(false); }

}  // namespace ostra::shell
