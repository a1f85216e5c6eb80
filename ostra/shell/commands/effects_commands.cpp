// The Effects menu.
#include <QAction>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>

#include "ostra/editing/core/filter_kernel.h"
#include "ostra/editing/core/gradient.h"
#include "ostra/editing/widgets/color_btn.h"
#include "ostra/editing/widgets/frm_effects.h"
#include "ostra/editing/widgets/frm_emboss.h"
#include "ostra/editing/widgets/frm_rotate.h"
#include "ostra/editing/widgets/frm_slider.h"
#include "ostra/editing/widgets/image_ed_widget.h"
#include "ostra/shell/commands/editor_commands.h"
#include "ostra/shell/window/image_window.h"
#include "ostra/shell/window/ostra_parent.h"

namespace ostra::shell {

void EditorCommands::EffectsGradient()
{
    withPicture([&](ImageWindow& window) {
        EditorSettings& settings = main_.settings();
        edit::TEffects dialog(*main_.services().prompter, &main_);
        dialog.notebook->setCurrentIndex(edit::TEffects::GradientPage);
        dialog.ColorBtn1->CurrColor = settings.currentFGColor;
        dialog.ColorBtn2->CurrColor = settings.currentBKColor;
        // Cancel leaves before SaveUndo, so the earlier undo snapshot survives.
        if (runModal_(dialog) != QDialog::Accepted) return;
        // Must come before Assign, which replaces the picture that Undo has to bring back.
        window.image().SaveUndo();
        edit::THarmGradient gradient;
        gradient.setBeginColor(dialog.ColorBtn1->CurrColor);
        gradient.setEndColor(dialog.ColorBtn2->CurrColor);
        // The gradient is painted at the picture's own size, so a redraw is enough afterwards and
        // the window needs no refitting.
        gradient.width = window.image().picture().width();
        gradient.height = window.image().picture().height();
        gradient.setSteps(255);
        gradient.setStartAngle(dialog.angle());
        gradient.setGradientStyle(dialog.gradientStyle());
        gradient.Paint();
        window.image().Assign(gradient.bitmap());
        // Assign counts as a fresh load; the gradient is still an unsaved change.
        window.image().IsDirty = true;
        redraw(window);
        main_.UpdateImageStatus();
    });
}

void EditorCommands::EffectsPlasma()
{
    withPicture([&](ImageWindow& window) {
        edit::TEffects dialog(*main_.services().prompter, &main_);
        dialog.notebook->setCurrentIndex(edit::TEffects::PlasmaPage);
        dialog.EdSmoothness->setText(QStringLiteral("700"));
        if (runModal_(dialog) != QDialog::Accepted) return;
        edit::TImageEd& image = window.image();
        image.SaveUndo();
        // A copy taken ahead of the depth change. For an 8-bit picture the fill's snapshot would
        // be the 24-bit conversion, and Undo would stop there instead of returning to the 8-bit
        // original.
        const Bitmap before = image.picture();
        image.SetColorDepth(PixelFormat::pf24, 256);
        image.FillPlasma(dialog.smoothness());
        // The fill snapshots the converted picture.
        undoToBeforeCommand(image, before);
        redraw(window);
        main_.UpdateImageStatus();
    });
}

void EditorCommands::EffectsBrightnessContrast()
{
    withPicture([&](ImageWindow& window) {
        // Checked before the dialog opens, so nobody is asked for values that could not be
        // applied.
        if (!needs24Bits(window)) return;
        // The dialog applies its values itself on OK.
        edit::TfrmSlider dialog(window.image(), *main_.services().prompter, main_.tahomaInstalled(), &main_);
        runModal_(dialog);
        // The dialog's result is not looked at, so the repaint follows Cancel as well.
        redraw(window);
    });
}

void EditorCommands::EffectsConvolve(int kernelIndex)
{
    withPicture([&](ImageWindow& window) {
        // The index comes from the action's position in connectActions. An index outside the table
        // makes at() throw, which guarded turns into an error box; a negative one becomes a huge
        // size_t and ends the same way.
        window.image().ApplyFilter(edit::kernels::all.at(static_cast<std::size_t>(kernelIndex)));
        redraw(window);
    });
}

void EditorCommands::EffectsEmboss()
{
    withPicture([&](ImageWindow& window) {
        if (!needs24Bits(window)) return;
        edit::TfrmEmboss dialog(window.image(), main_.tahomaInstalled(), &main_);
        // The surface is changed only after OK, with the values read from the dialog while it
        // still exists.
        if (runModal_(dialog) != QDialog::Accepted) return;
        window.image().ApplyEmboss(dialog.depth(), dialog.useImageColors(), dialog.azimuthForEmboss(),
                                   dialog.elevationForEmboss());
        redraw(window);
    });
}

void EditorCommands::EffectsFlip(bool horizontal)
{
    withPicture([&](ImageWindow& window) {
        // Exactly one axis is set: EffectsFlip(true) calls Flip(true, false), and
        // EffectsFlip(false) calls Flip(false, true).
        window.image().Flip(horizontal, !horizontal);
        fitAndActivate(window);
    });
}

void EditorCommands::EffectsRotate()
{
    withPicture([&](ImageWindow& window) {
        if (!needs24Bits(window)) return;
        edit::TfrmRotate dialog(main_.tahomaInstalled(), &main_);
        if (runModal_(dialog) == QDialog::Accepted) window.image().Rotate(dialog.edtAngle->value());
        // From here on the steps run after Cancel too. The select button is checked and
        // currentTool is taken from the surface's EditMode, read after Rotate so that it reflects
        // the mode the surface is in by then.
        main_.action(QStringLiteral("btnToolSelect"))->setChecked(true);
        main_.settings().currentTool = static_cast<std::uint8_t>(window.image().EditMode);
        // A rotation can change the picture's dimensions, so the window is refitted rather than
        // just repainted.
        fitAndActivate(window);
    });
}

}  // namespace ostra::shell
