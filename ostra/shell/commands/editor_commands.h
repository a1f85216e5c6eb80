#pragma once
// The handlers of the Edit, Colors, Effects and Tools menus. Each runs guarded (an
// exception ends in an error box), acts on the active image window's surface (or
// its zoom editor in zoom mode) and does nothing without an image window. Dialogs
// are made per command and released on every path; they run through a ModalRunner,
// which tests replace to set the controls and answer OK or Cancel.

#include <QObject>
#include <functional>

#include "ostra/shell/commands/tools_host.h"

class QDialog;

namespace platform {
class FileAttributes;
}

namespace ostra {
class Bitmap;
}

namespace ostra::edit {
class TImageEd;
}

namespace ostra::shell {

class FileCommands;
class ImageWindow;
class TOstraParent;

// Shows a dialog modally; answers its result (QDialog::Accepted or Rejected).
using ModalRunner = std::function<int(QDialog&)>;
int execModal(QDialog& dialog);

class EditorCommands : public QObject {
    Q_OBJECT
public:
    // Connects every handler to the main window's actions; a child of the window.
    EditorCommands(TOstraParent& main, FileCommands& files, ToolsHost* tools);

    void setModalRunner(ModalRunner runner) { runModal_ = std::move(runner); }
    void setToolsHost(ToolsHost* tools) { tools_ = tools; }
    void setFileAttributes(platform::FileAttributes& attributes) { attributes_ = &attributes; }

    // Edit.
    void EditUndo();
    void EditCut();
    void EditCopy();
    void EditPasteImage();
    void EditPasteSelection();
    void EditSelectAll();
    void EditCrop();
    void EditCanvasSize();
    void EditResample();

    // Colors.
    void ColorsColorizer();
    void ColorsGrayScale();
    void ColorsNegative();
    void ColorsLoadPalette();
    void ColorsSavePalette();
    void ColorsEditTransparency();
    void ColorsPasteTransparency(bool checked);
    void ColorsCount();
    void ColorsDepth24();
    void ColorsDepth8();
    void ColorsReplace();
    void ColorsDepth();

    // Effects.
    void EffectsGradient();
    void EffectsPlasma();
    void EffectsBrightnessContrast();
    void EffectsConvolve(int kernelIndex);
    void EffectsEmboss();
    void EffectsFlip(bool horizontal);
    void EffectsRotate();

    // Tools.
    void ToolsImportWizard();
    void ToolsPaletteWorkbench();
    void ToolsHexViewer();
    void ToolsAssociate();
    void ToolsOptions();

private:
    void connectActions();
    // Runs fn with the active image window, guarded; nothing without one.
    void withWindow(const std::function<void(ImageWindow&)>& fn);
    // withWindow for a command that may change the picture: refused while the zoom
    // editor holds a copy of it (its hand-back would drop the change); the action
    // states, Save first of all, follow whatever the command did.
    void withPicture(const std::function<void(ImageWindow&)>& fn);
    void guarded(const std::function<void()>& fn);
    // False (after the error box) when the picture is not 24-bit.
    bool needs24Bits(const ImageWindow& window);
    // True (after the information box) in zoom mode.
    bool refusedInZoomMode(const ImageWindow& window);
    void fitAndActivate(ImageWindow& window);
    void redraw(ImageWindow& window);
    // For a command made of several surface steps that each snapshot: the snapshot
    // becomes the picture from before the command again, so Undo undoes all of it.
    static void undoToBeforeCommand(edit::TImageEd& image, const Bitmap& before);
    void resizeCommand(bool canvas);
    // The read-only question for the target file; false ends the command.
    bool targetWritable();

    TOstraParent& main_;
    FileCommands& files_;
    ToolsHost* tools_;
    platform::FileAttributes* attributes_;
    ModalRunner runModal_ = execModal;
};

}  // namespace ostra::shell
