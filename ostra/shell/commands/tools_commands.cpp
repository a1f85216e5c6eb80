// The Tools menu.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTreeWidget>
#include <algorithm>
#include <array>

#include "ostra/formats/core/byte_reader.h"
#include "ostra/formats/core/core_globals.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/in_file.h"
#include "ostra/formats/core/limit_texts.h"
#include "ostra/formats/core/raw_reads.h"
#include "ostra/shell/commands/editor_commands.h"
#include "ostra/shell/hex/hex_layout.h"
#include "ostra/shell/window/image_window.h"
#include "ostra/shell/jam/jam_library.h"
#include "ostra/shell/native_path.h"
#include "ostra/shell/options/associate_dialog.h"
#include "ostra/shell/options/preferences_dialog.h"
#include "ostra/shell/window/ostra_parent.h"
#include "ostra/shell/run_guarded.h"
#include "ostra/shell/shell_constants.h"
#include "ostra/shell/tree/shell_tree.h"
#include "ostra/shell/tools/read_only_question.h"

namespace ostra::shell {

namespace {

// The bytes the Hex Viewer is about to read: the entry size, or the SHPI length
// stored 4 bytes into the entry when the size is 0.
std::int64_t hexEntrySize(const QString& path, std::int64_t offset, std::int64_t size)
{
    if (size != 0) return size;
    // For an entry at offset 1000 this reads bytes 1004 to 1007 as a little-endian number: 10 02
    // 00 00 in hex gives 528. The result can be as large as 4294967295, which the 64-bit return
    // type holds without turning negative.
    std::array<std::uint8_t, 4> field{};
    InFile(nativePath(path)).readExact(offset + 4, field);
    return ByteReader(field).u32le();
}

// Wider than needs24Bits: the 15-, 16- and 32-bit formats count here as well. It decides which of
// the two workbenches opens.
bool isTrueColour(PixelFormat format)
{
    return format == PixelFormat::pf15 || format == PixelFormat::pf16 || format == PixelFormat::pf24 ||
           format == PixelFormat::pf32;
}

}  // namespace

bool EditorCommands::targetWritable()
{
    return askRemoveReadOnly(*main_.services().prompter, *attributes_, main_.state().targetFileName,
                             QString::fromLatin1(kAttributeChangeFailedCommand));
}

void EditorCommands::ToolsImportWizard()
{
    guarded([&] {
        ShellServices& services = main_.services();
        const ShellState& state = main_.state();
        const auto windows = main_.mdiArea()->subWindowList();
        // Any open image window counts, not just the active one; the cast gives null for
        // subwindows of other kinds.
        const bool imageWindowOpen = std::any_of(windows.begin(), windows.end(), [](QMdiSubWindow* sub) {
            return qobject_cast<ImageWindow*>(sub->widget()) != nullptr;
        });
        // Without an image window the read-only question is never asked.
        if (imageWindowOpen && !targetWritable()) return;
        const int kind = state.currentFileKind;
        // Kinds 0 to 199 go to the tools host and 200 to the jam library below; anything else,
        // such as -1 or 201, ends the command without a message.
        if (kind >= 0 && kind <= 199) {
            if (tools_) tools_->importWizard();
            return;
        }
        if (kind != 200) return;
        const QTreeWidgetItem* node = main_.tree()->currentItem();
        if (!node) {
            services.prompter->warn(QString::fromLatin1(kSelectSubFileOrNode));
            return;
        }
        if (!jamLibraryPresent(services.programFolder)) return;
        // The order is fixed: open, createWizard, unload. A failed open returns before the wizard
        // call, and only a failed unload is reported here.
        JamLibrary library;
        if (!library.open(services.programFolder, *services.libraryLoader)) return;
        library.createWizard(static_cast<std::intptr_t>(main_.winId()), state.currentFileName,
                             main_.tree()->absoluteIndex(node));
        if (!library.unload()) services.prompter->error(QString::fromLatin1(kErrorUnloadingInWizard));
    });
}

void EditorCommands::ToolsPaletteWorkbench()
{
    guarded([&] {
        ShellServices& services = main_.services();
        platform::Prompter& prompter = *services.prompter;
        const QString target = main_.state().targetFileName;
        // Returns nothing, so "return refuse(...)" shows the error and ends the command in one
        // statement.
        auto refuse = [&](const char* text) { prompter.error(QString::fromLatin1(text)); };
        ImageWindow* window = main_.activeImageWindow();
        if (!window) return refuse(kNoPictureChildOpen);
        if (!targetWritable()) return;
        // True-colour pictures leave here, so the palette, tree and drive checks below apply only
        // to the other formats.
        if (isTrueColour(window->image().picture().format())) {
            if (tools_) tools_->trueColourWorkbench(*window);
            return;
        }
        // Only a warning: the command goes on, whereas the next check ends it.
        if (coreGlobals().paletteOnlyEntry) prompter.warn(QString::fromLatin1(kPaletteOnlyEntry));
        if (coreGlobals().entryHasNoPalette) return refuse(kNoPaletteForObject);
        if (main_.tree()->topLevelItemCount() == 0) return refuse(kOpenValidGraphicFileFirst);
        const QTreeWidgetItem* node = main_.tree()->currentItem();
        // A node with children is a group rather than a single graphic, so it is refused like a
        // missing selection.
        if (!node || node->childCount() > 0) return refuse(kNoGraphicTargetSelected);
        const platform::DriveKind drive = services.drives ? services.drives->kind(target) : platform::driveKind(target);
        if (drive != platform::DriveKind::Fixed) return refuse(kTargetOnNonFixedDisk);
        // The kind where the workbench loads from: the resolved entry's base.
        const std::optional<std::int64_t> base = tools_ ? tools_->selectedImageBase() : std::nullopt;
        // The empty test comes first, so base is dereferenced only when it has a value. Without a
        // tools host it is empty, and the command ends here.
        if (!base || guardedFileKind(prompter, target, *base) == -1) return refuse(kNotARecognizedFileType);
        if (tools_) tools_->paletteWorkbench();
    });
}

void EditorCommands::ToolsHexViewer()
{
    guarded([&] {
        const ShellState& state = main_.state();
        // Offset 0 means no entry inside the file is addressed, so the whole current file is
        // shown.
        if (state.entryOffset == 0) {
            main_.CreateHex(state.currentFileName);
            return;
        }
        const std::int64_t size = hexEntrySize(state.currentFileName, state.entryOffset, state.entrySize);
        // Tested before the read, because the size may come straight from the file; an oversized
        // block is then never loaded. The throw ends in guarded's error box.
        if (size > kHexViewerMaxBytes) throw OstraLimitError(limit_texts::kHexViewerTooLarge);
        Block block = Ostra_ReadBlock(nativePath(state.currentFileName), state.entryOffset, size);
        const QList<QTreeWidgetItem*> selected = main_.tree()->selectedItems();
        main_.CreateHex(std::move(block), selected.isEmpty() ? QString() : selected.front()->text(0));
    });
}

void EditorCommands::ToolsAssociate()
{
    guarded([&] {
        QCoreApplication::processEvents();
        ShellServices& services = main_.services();
        TfrmAssociate dialog(*services.registry, main_.ostraIni(), *services.prompter, &main_);
        // Centres the dialog by subtracting its own centre from the screen's. With 1920x1080
        // available from 0,0 and a 400x300 dialog, 959,539 minus 199,149 puts the top left corner
        // at 760,390.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            dialog.move(screen->availableGeometry().center() - dialog.rect().center());
        runModal_(dialog);
    });
}

void EditorCommands::ToolsOptions()
{
    guarded([&] {
        TfrmPreferences dialog(main_.settings(), main_.toolTipFilter(), main_.tahomaInstalled(), &main_);
        // readBack must run while the dialog still exists, and it is skipped on Cancel.
        if (runModal_(dialog) == QDialog::Accepted) dialog.readBack(main_.settings());
    });
}

}  // namespace ostra::shell
