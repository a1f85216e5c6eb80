// The Colors menu.
#include <QComboBox>
#include <QScrollBar>
#include <algorithm>
#include <cstdlib>

#include "ostra/editing/core/color_helpers.h"
#include "ostra/editing/widgets/color_btn.h"
#include "ostra/editing/widgets/frm_color_depth.h"
#include "ostra/editing/widgets/frm_colorizer.h"
#include "ostra/editing/widgets/image_ed_widget.h"
#include "ostra/formats/core/color_depth.h"
#include "ostra/formats/core/log_palette.h"
#include "ostra/formats/core/palettizer.h"
#include "ostra/formats/qt/event_pump.h"
#include "ostra/formats/qt/prompter_sink.h"
#include "ostra/formats/qt/status_dialogue.h"
#include "ostra/shell/commands/editor_commands.h"
#include "ostra/shell/window/image_window.h"
#include "ostra/shell/native_path.h"
#include "ostra/shell/window/ostra_parent.h"
#include "ostra/shell/shell_constants.h"

namespace ostra::shell {

namespace {

// The palette file dialog, then the 8-bit check (its warning refuses); not accepted
// when either ends the command.
platform::FileDialogResult choosePaletteFile(platform::Prompter& prompter, const ImageWindow& window, bool save,
                                             const char* filter, const char* not8BitsText)
{
    platform::FileDialogRequest request;
    request.filter = QString::fromLatin1(filter);
    if (save) request.defaultSuffix = QStringLiteral("pal");
    platform::FileDialogResult chosen = save ? prompter.saveFile(request) : prompter.openFile(request);
    // An accepted result therefore holds at least one file, which lets the callers use
    // files.front() without a check.
    if (!chosen.accepted || chosen.files.isEmpty()) return {};
    // The depth is checked after the dialog, so the refusal appears once a file has been chosen;
    // 1-bit and 4-bit pictures are refused as well.
    if (window.image().picture().format() != PixelFormat::pf8) {
        prompter.warn(QString::fromLatin1(not8BitsText));
        return {};
    }
    return chosen;
}

// The picture at image depth T by the Color Depth table; false when the cell is "nothing".
bool convertToDepth(edit::TImageEd& image, int targetBits, int paletteBits, Dither dither)
{
    const PixelFormat current = image.picture().format();
    // At least 3 bits go to the colour reduction: a palette text that gave 0 becomes 3, while 8
    // stays 8.
    const int reductionBits = std::max(paletteBits, 3);
    // A 1-bit picture is not converted to any depth.
    if (current == PixelFormat::pf1) return false;
    // The work is done on a copy, so the early returns below leave the image and its dirty flag
    // untouched.
    Bitmap picture = image.picture();
    switch (targetBits) {
    case 4:
    case 8:
        // An 8-bit picture asked for 8 bits is not skipped: it is expanded to 24 bits through its
        // own colour table and reduced again, so the chosen palette depth and dithering still take
        // effect.
        if (current == PixelFormat::pf8 && targetBits == 8) {
            picture.convertTo(PixelFormat::pf24, picture.colorTable());
            picture = reduceColorsToBits(picture, reductionBits, dither);
        } else {
            // 4 to 4 bits changes nothing; 4 to 8, 8 to 4 and the deeper formats go through
            // ConvertColorDepth.
            if (current == PixelFormat::pf4 && targetBits == 4) return false;
            ConvertColorDepth(picture, targetBits, reductionBits, dither);
        }
        break;
    case 16:
        // Both 15-bit and 16-bit pictures count as image depth 16, so neither is converted again.
        if (current == PixelFormat::pf15 || current == PixelFormat::pf16) return false;
        Convert32To16Bit(picture);
        break;
    case 24:
    case 32: {
        const PixelFormat target = targetBits == 24 ? PixelFormat::pf24 : PixelFormat::pf32;
        if (current == target) return false;
        picture.convertTo(target);
        break;
    }
    default: return false;
    }
    // SetPicture, not Assign: Assign retakes the undo snapshot.
    image.SetPicture(std::move(picture));
    image.IsDirty = true;
    return true;
}

}  // namespace

// Runs the dialog first and touches the picture just after it is accepted with a readable depth: a
// floating paste is settled, then convertToDepth does the change. Its result is not needed, since
// the window and status are refreshed either way; settling the paste may have altered the picture
// even when the depth stays.
void EditorCommands::ColorsDepth()
{
    withWindow([&](ImageWindow& window) {
        edit::TImageEd& image = window.image();
        edit::TfrmColorDepth dialog(edit::depthKindOf(image.picture()), *main_.services().prompter,
                                    main_.tahomaInstalled(), main_.screenBitsPerPixel(), &main_);
        if (runModal_(dialog) != QDialog::Accepted) return;
        bool readable = false;
        const int targetBits = dialog.ImageDepth->currentText().toInt(&readable);
        // After its own error about the image depth the dialog chose nothing.
        if (!readable) return;
        // Text that is not a number gives 0 here, which convertToDepth raises to its minimum.
        const int paletteBits = dialog.PaletteDepth->currentText().toInt();
        const Dither dither = dialog.reductionMethodIndex() == 1 ? Dither::FloydSteinberg : Dither::Nearest;
        // The step takes the snapshot after it, so a block answered No is in neither.
        image.runPendingPaste(edit::PendingPasteOp::SetColorDepth);
        convertToDepth(image, targetBits, paletteBits, dither);
        redraw(window);
        main_.UpdateImageStatus();
        main_.UpdateActionStates();
    });
}

void EditorCommands::ColorsColorizer()
{
    withPicture([&](ImageWindow& window) {
        if (!needs24Bits(window)) return;
        ShellServices& services = main_.services();
        edit::TfrmColorizer dialog(window.image(), *services.prompter, *services.clipboard, main_.tahomaInstalled(),
                                   &main_);
        // Lines the dialog up with the main window's left edge and keeps its own height on the
        // screen.
        dialog.move(main_.frameGeometry().left(), dialog.y());
        if (runModal_(dialog) != QDialog::Accepted) return;
        edit::TImageEd& image = window.image();
        // The sign of the hue position is dropped, so -30 acts as 30. This colouring comes first
        // and the RGB one below works on its result; swapping them would start the RGB step from
        // other colours.
        image.ColorizeHSV(std::abs(dialog.sc_Hue->value()), dialog.sc_Saturation->value(), dialog.sc_Value->value());
        // The first colouring snapshots the picture from before the command (after a
        // floating block was dealt with); the second would snapshot the first's result.
        const Bitmap beforeCommand = image.undoPicture();
        image.ColorizeRGB(dialog.sc_Red->value(), dialog.sc_Green->value(), dialog.sc_Blue->value());
        // Puts the saved picture back as the undo state, so one undo takes back both colourings.
        undoToBeforeCommand(image, beforeCommand);
        redraw(window);
    });
}

void EditorCommands::ColorsGrayScale()
{
    withPicture([&](ImageWindow& window) {
        window.image().GrayScale();
        redraw(window);
    });
}

void EditorCommands::ColorsNegative()
{
    withPicture([&](ImageWindow& window) {
        window.image().Negative();
        redraw(window);
    });
}

// Lets the user pick a file, detects its kind, loads the palette into a copy of the picture and
// puts the copy into the image once the loading has succeeded. The reader's own messages reach the
// user through the sink.
void EditorCommands::ColorsLoadPalette()
{
    withPicture([&](ImageWindow& window) {
        platform::Prompter& prompter = *main_.services().prompter;
        const platform::FileDialogResult chosen =
            choosePaletteFile(prompter, window, false, kLoadPaletteFilter, kLoadPaletteNeeds8Bits);
        if (!chosen.accepted) return;
        PrompterSink sink(prompter);
        TPalettizer palettizer(sink, qtEventPump(), qtProgressFactory());
        // The snapshot is taken explicitly because SetPicture below does not take one.
        window.image().SaveUndo();
        const std::filesystem::path path = nativePath(chosen.files.front());
        // The loaders work on this copy, so a file refused half way cannot leave the window's
        // picture partly changed.
        Bitmap picture = window.image().picture();
        bool remapped = false;
        // Kind 1 is a Jasc palette and 2 a RIFF one; 0 is reported as unknown, and other values
        // end the command without a message.
        switch (palettizer.PaletteFileKind(path)) {
        case 0: prompter.error(QString::fromLatin1(kUnknownPaletteFileType)); return;
        case 1: remapped = palettizer.LoadJascPalette(picture, path); break;
        case 2: remapped = palettizer.LoadRiffPalette(picture, path); break;
        default: return;
        }
        // A file the reader refused (its message shown) leaves the picture as it was.
        if (!remapped) return;
        window.image().SetPicture(std::move(picture));
        window.image().IsDirty = true;
        redraw(window);
    });
}

// Writes the colour table of an 8-bit picture to a file. Filter index 2 gives the Jasc format and
// other indexes RIFF. The picture is only read, so there is no undo step, dirty mark or redraw.
void EditorCommands::ColorsSavePalette()
{
    withWindow([&](ImageWindow& window) {
        platform::Prompter& prompter = *main_.services().prompter;
        const platform::FileDialogResult chosen =
            choosePaletteFile(prompter, window, true, kSavePaletteFilter, kSavePaletteNeeds8Bits);
        if (!chosen.accepted) return;
        PrompterSink sink(prompter);
        TPalettizer palettizer(sink, qtEventPump(), qtProgressFactory());
        const LogPalette palette = toLogPalette(window.image().picture().colorTable());
        const std::filesystem::path path = nativePath(chosen.files.front());
        // Both filters have the same pattern: the chosen filter decides, never the name.
        if (chosen.filterIndex == 2)
            palettizer.SaveJascPalette(palette, path);
        else
            palettizer.SaveRiffPalette(palette, path);
    });
}

void EditorCommands::ColorsEditTransparency()
{
    withPicture([&](ImageWindow& window) {
        // Without a tools object the command does nothing.
        if (tools_) tools_->transparencyWorkbench(window);
    });
}

void EditorCommands::ColorsPasteTransparency(bool checked)
{
    // The setting is stored even when no image window is active.
    main_.settings().pasteTransparent = checked;
    if (ImageWindow* window = main_.activeImageWindow()) window->image().Transparent = !window->image().Transparent;
}

void EditorCommands::ColorsCount()
{
    withWindow([&](ImageWindow& window) {
        main_.services().prompter->inform(QString::number(window.image().CountColors()) +
                                          QString::fromLatin1(kColorsSuffix));
    });
}

// Refused in zoom mode before anything changes. The status and the action states are refreshed
// afterwards because the depth has changed.
void EditorCommands::ColorsDepth24()
{
    withWindow([&](ImageWindow& window) {
        if (refusedInZoomMode(window)) return;
        window.image().SetColorDepth(PixelFormat::pf24, 256);
        redraw(window);
        main_.UpdateImageStatus();
        main_.UpdateActionStates();
    });
}

void EditorCommands::ColorsDepth8()
{
    withWindow([&](ImageWindow& window) {
        if (refusedInZoomMode(window)) return;
        window.image().SetColorDepth(PixelFormat::pf8, 256);
        // Taken after the conversion, because the lookups below need the new palette and not the
        // one from before.
        const ColorTable& table = window.image().picture().colorTable();
        EditorSettings& settings = main_.settings();
        // The colours stay (a true-colour screen shows them as they are); the indexes
        // become the nearest entries of the new palette.
        for (auto [button, colour, index] :
             {std::tuple{main_.fgColorButton(), &settings.currentFGColor, &settings.currentFGIndex},
              std::tuple{main_.bkColorButton(), &settings.currentBKColor, &settings.currentBKIndex}}) {
            // With an empty table the old index stays, as there is nothing to search. In a table
            // of black and white, a dark grey of 40, 40, 40 gets the index of black while the
            // button keeps showing the grey.
            if (!table.empty())
                button->CurrIndex = nearestPaletteIndex(table, edit::redOf(button->CurrColor),
                                                        edit::greenOf(button->CurrColor), edit::blueOf(button->CurrColor));
            // The button is brought up to date first and then copied into the settings through the
            // two pointers, so both hold the same colour and index.
            button->update();
            *colour = button->CurrColor;
            *index = button->CurrIndex;
        }
        redraw(window);
        main_.UpdateImageStatus();
        main_.UpdateActionStates();
    });
}

// Replaces by palette index in 8-bit pictures, where two entries may hold the same colour and
// still stay apart, and by colour value in 24-bit ones. ColorsDepth8 refreshes the buttons'
// indexes after a conversion, so they match the new palette here. Other formats end with an error
// and no redraw.
void EditorCommands::ColorsReplace()
{
    withPicture([&](ImageWindow& window) {
        const edit::TColorBtn& fg = *main_.fgColorButton();
        const edit::TColorBtn& bk = *main_.bkColorButton();
        switch (window.image().picture().format()) {
        case PixelFormat::pf8: window.image().ReplaceColorIndex(fg.CurrIndex, bk.CurrIndex); break;
        case PixelFormat::pf24: window.image().ReplaceColor(fg.CurrColor, bk.CurrColor); break;
        default: main_.services().prompter->error(QString::fromLatin1(kNeeds8Or24Bits)); return;
        }
        redraw(window);
    });
}

}  // namespace ostra::shell
