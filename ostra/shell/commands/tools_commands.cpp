// The Tools menu.
#include <QApplication>
#include <QScreen>
#include <QTreeWidget>
#include <array>

#include "ostra/formats/core/byte_reader.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/in_file.h"
#include "ostra/formats/core/limit_texts.h"
#include "ostra/formats/core/raw_reads.h"
#include "ostra/shell/commands/editor_commands.h"
#include "ostra/shell/hex/hex_layout.h"
#include "ostra/shell/native_path.h"
#include "ostra/shell/options/associate_dialog.h"
#include "ostra/shell/options/preferences_dialog.h"
#include "ostra/shell/ostra_parent.h"
#include "ostra/shell/shell_tree.h"

namespace ostra::shell {

namespace {

// The bytes the Hex Viewer is about to read: the entry size, or the SHPI length
// stored 4 bytes into the entry when the size is 0.
std::int64_t hexEntrySize(const QString& path, std::int64_t offset, std::int64_t size)
{
    if (size != 0) return size;
    std::array<std::uint8_t, 4> field{};
    InFile(nativePath(path)).readExact(offset + 4, field);
    return ByteReader(field).u32le();
}

}  // namespace

void EditorCommands::ToolsHexViewer()
{
    guarded([&] {
        const ShellState& state = main_.state();
        if (state.entryOffset == 0) {
            main_.CreateHex(state.currentFileName);
            return;
        }
        const std::int64_t size = hexEntrySize(state.currentFileName, state.entryOffset, state.entrySize);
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
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            dialog.move(screen->availableGeometry().center() - dialog.rect().center());
        runModal_(dialog);
    });
}

void EditorCommands::ToolsOptions()
{
    guarded([&] {
        TfrmPreferences dialog(main_.settings(), main_.toolTipFilter(), main_.tahomaInstalled(), &main_);
        if (runModal_(dialog) == QDialog::Accepted) dialog.readBack(main_.settings());
    });
}

}  // namespace ostra::shell
