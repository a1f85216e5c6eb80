/*
 * Connects the menu actions to the EditorCommands handlers and supplies the wrappers through which
 * those handlers reach the active image window. A triggered action calls its handler, which passes
 * a lambda to withPicture, withWindow or guarded. withPicture builds on withWindow, and withWindow
 * on guarded, so each layer adds one condition before the lambda runs. A return inside such a
 * lambda leaves only the lambda, and the wrapper's closing steps still follow. The remaining
 * helpers cover format checks, repainting and repairing the undo snapshot.
 */
#include "ostra/shell/commands/editor_commands.h"

#include <QAction>
#include <QDialog>

#include "ostra/editing/core/filter_kernel.h"
#include "ostra/editing/widgets/image_ed_widget.h"
#include "ostra/shell/window/image_window.h"
#include "ostra/shell/window/ostra_parent.h"
#include "ostra/shell/run_guarded.h"
#include "ostra/shell/shell_constants.h"
#include "platform/file_attributes.h"

namespace ostra::shell {

int execModal(QDialog& dialog) { return dialog.exec(); }

namespace {

platform::FileAttributes& systemFileAttributes()
{
    // One object, built on the first call and shared by every EditorCommands. It lives until the
    // program ends, so the pointer kept in attributes_ cannot dangle; setFileAttributes can point
    // it elsewhere.
    static platform::PosixFileAttributes attributes;
    return attributes;
}

}  // namespace

EditorCommands::EditorCommands(TOstraParent& main, FileCommands& files, ToolsHost* tools)
    : QObject(&main), main_(main), files_(files), tools_(tools), attributes_(&systemFileAttributes())
{
    // Looks up every action by name at once, so the main window must be able to supply its actions
    // by the time this object is constructed.
    connectActions();
}

void EditorCommands::connectActions()
{
    // Drops the checked flag that triggered carries, since these handlers take no argument. The
    // handler pointer is captured by value because the connection outlives this call. Handlers
    // that need an argument are connected separately below.
    auto on = [this](const char* name, void (EditorCommands::*handler)()) {
        connect(main_.action(QString::fromLatin1(name)), &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    };
    on("actEditUndo", &EditorCommands::EditUndo);
    on("actEditCut", &EditorCommands::EditCut);
    on("actEditCopy", &EditorCommands::EditCopy);
    on("actEditPasteImage", &EditorCommands::EditPasteImage);
    on("actEditPasteSelection", &EditorCommands::EditPasteSelection);
    on("actEditSelAll", &EditorCommands::EditSelectAll);
    on("actEditCrop", &EditorCommands::EditCrop);
    on("actEditCanvSize", &EditorCommands::EditCanvasSize);
    on("actEditResample", &EditorCommands::EditResample);

    on("actColorsColorizer", &EditorCommands::ColorsColorizer);
    on("actColorsGrayScale", &EditorCommands::ColorsGrayScale);
    on("actColorsNegative", &EditorCommands::ColorsNegative);
    on("actColorsLoadPalette", &EditorCommands::ColorsLoadPalette);
    on("actColorsSavePalette", &EditorCommands::ColorsSavePalette);
    on("actColorsEditTransp", &EditorCommands::ColorsEditTransparency);
    connect(main_.action(QStringLiteral("actColorsPasteTransp")), &QAction::triggered, this,
            [this](bool checked) { ColorsPasteTransparency(checked); });
    on("actColorsCount", &EditorCommands::ColorsCount);
    on("actColorsDepth24", &EditorCommands::ColorsDepth24);
    on("actColorsDepth8", &EditorCommands::ColorsDepth8);
    on("actColorsReplace", &EditorCommands::ColorsReplace);
    on("actColorsDepth", &EditorCommands::ColorsDepth);

    on("actEffectsBackGrad", &EditorCommands::EffectsGradient);
    on("actEffectsBackPlasma", &EditorCommands::EffectsPlasma);
    on("actEffectsBrightContr", &EditorCommands::EffectsBrightnessContrast);
    // In the order of edit::kernels::all.
    static constexpr const char* kConvolve[] = {
        "actEffectsConAntialias", "actEffectsConBlur",     "actEffectsConBlurHoriz", "actEffectsConContour",
        "actEffectsConEdge",      "actEffectsConEdges",    "actEffectsConFurry",     "actEffectsConFuzzy",
        "actEffectsConPolarize",  "actEffectsConSharpen",  "actEffectsConShatter",   "actEffectsConSoften",
        "actEffectsConGaussian"};
    // Catches a missing or extra name, but not a wrong order. The position is the kernel index:
    // "actEffectsConBlur" is at 1 and so runs edit::kernels::all.at(1). Reordering either list
    // alone would attach actions to the wrong filters.
    static_assert(std::size(kConvolve) == edit::kernels::all.size());
    for (int i = 0; i < static_cast<int>(std::size(kConvolve)); ++i)
        connect(main_.action(QString::fromLatin1(kConvolve[i])), &QAction::triggered, this,
                [this, i] { EffectsConvolve(i); });
    on("actEffectsEmboss", &EditorCommands::EffectsEmboss);
    connect(main_.action(QStringLiteral("actEffectsFlipHoriz")), &QAction::triggered, this,
            [this] { EffectsFlip(true); });
    connect(main_.action(QStringLiteral("actEffectsFlipVert")), &QAction::triggered, this,
            [this] { EffectsFlip(false); });
    on("actEffectsRotate", &EditorCommands::EffectsRotate);

    on("actToolsImport", &EditorCommands::ToolsImportWizard);
    on("actToolsPalette", &EditorCommands::ToolsPaletteWorkbench);
    on("actToolsHex", &EditorCommands::ToolsHexViewer);
    on("actToolsAssociate", &EditorCommands::ToolsAssociate);
    on("actToolsOptions", &EditorCommands::ToolsOptions);
}

void EditorCommands::guarded(const std::function<void()>& fn) { runGuarded(*main_.services().prompter, fn); }

void EditorCommands::withWindow(const std::function<void(ImageWindow&)>& fn)
{
    ImageWindow* window = main_.activeImageWindow();
    if (!window) return;
    // The window is looked up on each call, so a command acts on whichever one is active when it
    // is triggered.
    guarded([&] { fn(*window); });
}

void EditorCommands::withPicture(const std::function<void(ImageWindow&)>& fn)
{
    withWindow([&](ImageWindow& window) {
        if (!refusedInZoomMode(window)) fn(window);
    });
    // Stands outside the guarded call, so it also runs when there was no window, when zoom mode
    // refused the command, or when the body ended in an error box.
    main_.UpdateActionStates();
}

bool EditorCommands::needs24Bits(const ImageWindow& window)
{
    // Only pf24 passes; a pf32 picture is refused too.
    if (window.image().picture().format() == PixelFormat::pf24) return true;
    main_.services().prompter->error(QString::fromLatin1(kNeeds24Bits));
    return false;
}

bool EditorCommands::refusedInZoomMode(const ImageWindow& window)
{
    if (!window.isZoomMode()) return false;
    main_.services().prompter->inform(QString::fromLatin1(kNotSupportedInZoomMode));
    return true;
}

// For commands that may change the picture's dimensions; where they stay the same, redraw is
// enough.
void EditorCommands::fitAndActivate(ImageWindow& window)
{
    window.sizeToPicture();
    window.FormActivate();
}

void EditorCommands::redraw(ImageWindow& window) { window.OstraImage->refresh(); }

void EditorCommands::undoToBeforeCommand(edit::TImageEd& image, const Bitmap& before)
{
    // The snapshot already holds the starting picture, so nothing has to be swapped.
    if (image.undoPicture() == before) return;
    // SaveUndo snapshots the picture the surface currently holds, so the old one is put back just
    // for that call. The result must be copied out first, or the first SetPicture would lose it.
    Bitmap changed = image.picture();
    image.SetPicture(before);
    image.SaveUndo();
    image.SetPicture(std::move(changed));
}

}  // namespace ostra::shell
