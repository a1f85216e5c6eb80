/*
 * Opens the import wizard and the colour workbenches as dialogs and connects their save actions to
 * the main window's state, tree and target file. The palette and true-colour workbenches first
 * resolve the tree selection to an entry of the target file and load it, and open only if that
 * worked. The transparency workbench needs no entry and saves into the image window's picture
 * instead. Callbacks capture locals by reference, which holds because exec() returns before those
 * locals go out of scope.
 */
#include "ostra/shell/tools/tool_wiring.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QTreeWidget>

#include "ostra/formats/core/shpi_data.h"
#include "ostra/formats/qt/event_pump.h"
#include "ostra/formats/qt/prompter_sink.h"
#include "ostra/formats/qt/status_dialogue.h"
#include "ostra/shell/tree/file_probe.h"
#include "ostra/shell/window/image_window.h"
#include "ostra/shell/save/fsh_save_dialog_model.h"
#include "ostra/shell/window/ostra_parent.h"
#include "ostra/shell/save/save_context.h"
#include "ostra/shell/shell_constants.h"
#include "ostra/shell/tree/shell_tree.h"
#include "ostra/shell/tools/batch_import_dialog.h"
#include "ostra/shell/tools/import_wizard_dialog.h"
#include "ostra/shell/tools/palette_workbench_dialog.h"
#include "ostra/shell/tools/palette_write_back.h"
#include "ostra/shell/tools/selected_entry.h"
#include "ostra/shell/tools/true_color_save.h"
#include "ostra/shell/tools/true_color_workbench.h"
#include "platform/detached_program_launcher.h"
#include "platform/disk_space.h"
#include "platform/file_attributes.h"
#include "platform/proc_process_list.h"

namespace ostra::shell {

namespace {

constexpr const char* kWindowsBitmapEntry =
    "This image appears to be a windows bitmap\nembedded within a fsh file.  The Palette\nWorkbench is designed for "
    "SHPI objects only.\n\nYou can try importing a bitmap to this position\nusing the Import Wizard.";

platform::StorageInfoDiskSpace& diskSpace()
{
    static platform::StorageInfoDiskSpace disk;
    return disk;
}

// Whether image windows are open and the tree is visible is read once, when the environment is
// built. The tree selection and the free space are read anew at each call of their lambdas. The
// lambdas keep a reference to main, which must outlive the environment.
ImportWizardController::Environment wizardEnvironment(TOstraParent& main, MessageSink& sink)
{
    return {*main.services().prompter,
            sink,
            main.state(),
            [](const std::filesystem::path& folder) {
                return diskSpace().freeBytes(QString::fromStdString(folder.string()));
            },
            main.services().programFolder,
            !main.mdiArea()->subWindowList().isEmpty(),
            main.tree()->isVisible(),
            [&main]() -> std::optional<EntryNode> {
                const QTreeWidgetItem* item = main.tree()->currentItem();
                if (!item) return std::nullopt;
                return entryNodeOf(*item);
            },
            [&main](const QString& path) { main.OpenGraphicFile(path); },
            qtEventPump(),
            qtProgressFactory()};
}

// The entry selected in the tree of the target file; nothing when there is none.
std::optional<SelectedEntry> selectedEntry(TOstraParent& main, MessageSink& sink)
{
    const QString target = main.state().targetFileName;
    const QTreeWidgetItem* item = main.tree()->currentItem();
    if (!item || target.isEmpty()) return std::nullopt;
    // The kind is probed from the start of the target file itself, not taken from the main
    // window's state.
    FileProbe probe(target, sink, *main.services().prompter);
    return resolveEntry(target, probe.kindAt(0), entryNodeOf(*item), QFileInfo(target).size(), probe);
}

// Loads the entry; false after "SHP Header Error: Not a Shape File".
bool loadEntry(platform::Prompter& prompter, const SelectedEntry& entry, TSHPIData& data)
{
    // entryIndex counts from 0 but the loader is passed one more, so the first entry goes in as 1.
    if (data.LoadFromShpiFile(nativePath(entry.file), entry.imageBase, entry.imageSize, entry.entryIndex + 1)) return true;
    prompter.error(QString::fromLatin1(kShpHeaderNotAShapeFile));
    return false;
}

// Loads the selected entry for the true-colour workbench; false after a message.
bool loadTargetEntry(TOstraParent& main, const ImageWindow& window, MessageSink& sink, TSHPIData& data)
{
    auto& prompter = *main.services().prompter;
    const std::optional<SelectedEntry> entry = selectedEntry(main, sink);
    if (!entry) {
        prompter.error(QString::fromLatin1(kNoGraphicTargetText));
        return false;
    }
    if (!loadEntry(prompter, *entry, data)) return false;
    // The workbench edits the window's picture while the work type comes from the entry, so the
    // two have to belong together. The entry must be loaded first, since its picture size is
    // compared.
    if (!windowShowsTargetEntry(main, window, data)) {
        prompter.error(QString::fromLatin1(kNoGraphicTargetText));
        return false;
    }
    return true;
}

void openPaletteWorkbench(TOstraParent& main, SaveOptionsPrompter& saveOptions)
{
    auto& prompter = *main.services().prompter;
    PrompterSink sink(prompter);
    TSHPIData data(sink);
    // Both variables live outside the guarded block because the code below needs them; loaded
    // stays false when the block ends before loadEntry succeeds, and then no workbench opens.
    std::optional<SelectedEntry> entry;
    bool loaded = false;
    runGuarded(prompter, [&] {
        entry = selectedEntry(main, sink);
        if (!entry) return prompter.error(QString::fromLatin1(kNoGraphicTargetText));
        loaded = loadEntry(prompter, *entry, data);
    });
    if (!loaded) return;
    // Only an 8-bit picture has pixels that index a palette, so other formats end here with a
    // message.
    if (data.picture().format() != PixelFormat::pf8) {
        prompter.error(QString::fromLatin1(kBitDepthNotSupported));
        return;
    }
    Palette256 palette;
    std::copy(data.PaletteData.begin(), data.PaletteData.end(), palette.begin());
    TfrmPalEd workbench(prompter, &main);
    workbench.showEntry(data.picture(), palette);
    // Masking off bit 7 makes types that differ only in that bit count as the same: 0xC0 is
    // treated like 0x40, and 0xFA like 0x7A.
    const int lowType = data.DIBType & 0x7F;
    workbench.setFileContext(sink, main.state().shpiHeader, lowType == 0x40 || lowType == 0x7A);
    workbench.askPaletteFileHeader = [&](ShpiHeaderCopy& header) {
        FshSaveDialogModel dialog(header, main.win9xPlatform());
        // The format and compression choices are locked, so this dialog serves only for the
        // remaining header fields.
        dialog.setFormatGroupEnabled(false);
        dialog.setCompressionEnabled(false);
        return saveOptions.askFsh(dialog);
    };
    platform::PosixFileAttributes attributes;
    workbench.onSavePalette = [&](const PaletteWorkbenchModel& model) {
        return runGuarded(prompter, [&] {
            // Writes to the entry resolved when the workbench was opened; the tree is not asked
            // again.
            writeBackPalette({prompter, sink, attributes, main.state().currentFileKind}, *entry, model);
        });
    };
    workbench.exec();
}

void openTrueColorWorkbench(TOstraParent& main, ImageWindow& window)
{
    auto& prompter = *main.services().prompter;
    PrompterSink sink(prompter);
    TSHPIData entry(sink);
    bool loaded = false;
    runGuarded(prompter, [&] { loaded = loadTargetEntry(main, window, sink, entry); });
    if (!loaded) return;
    int workType = entry.DIBType;
    // The pack type overrides the stored type, because the layout and the later import both go by
    // workType: 1 becomes 0xFE, which is edited as 1555, and 3 becomes 0xFD, edited as 8888.
    if (entry.S3TCPackType == 1) workType = 0xFE;
    if (entry.S3TCPackType == 3) workType = 0xFD;
    if (workType == 0x42) prompter.error(QString::fromLatin1(kWindowsBitmapEntry));
    TfrmPalWiz workbench(prompter, Workbench::EntryColors, layoutForEntryType(workType), &main);
    // Loads the picture from the window rather than from the entry, so changes already made in the
    // window are carried into the workbench.
    workbench.load(window.image().picture());
    const ImportWizardController::Environment environment = wizardEnvironment(main, sink);
    workbench.onSave = [&](const RecolorModel& model) {
        // Stays false unless the guarded call runs through to the assignment, so an interrupted
        // save is not reported as done.
        bool saved = false;
        runGuarded(prompter, [&] { saved = saveThroughImportWizard(environment, model, workType); });
        return saved;
    };
    workbench.exec();
}

}  // namespace

bool windowShowsTargetEntry(TOstraParent& main, const ImageWindow& window, const TSHPIData& entry)
{
    static constexpr int kEntryTags[] = {2, 3, 4, 6, 7, 11};
    const Bitmap& shown = window.image().picture();
    // Only tag, path and dimensions are compared, not pixels, so a window whose picture was edited
    // without resizing still matches.
    return std::find(std::begin(kEntryTags), std::end(kEntryTags), window.Tag) != std::end(kEntryTags) &&
           window.FilePath == main.state().targetFileName && shown.width() == entry.picture().width() &&
           shown.height() == entry.picture().height();
}

void installImportTools(TOstraParent& mainWindow)
{
    // The folder is copied into the lambda now, because destroyed is emitted from the QObject
    // destructor, when the TOstraParent part is already gone. The importer's process id is read
    // only at that moment, so it covers batches started after this call.
    QObject::connect(&mainWindow, &QObject::destroyed, [programFolder = mainWindow.services().programFolder] {
        removeBatchListWhenDone(programFolder, lastBatchImporterPid(), platform::ProcProcessList());
    });
}

void WorkbenchTools::importWizard()
{
    PrompterSink sink(*main_.services().prompter);
    TImpWizard wizard(wizardEnvironment(main_, sink), &main_);
    // Without an active image window the wizard simply opens with no front picture.
    if (ImageWindow* front = main_.activeImageWindow()) wizard.setFrontPicture(front->image().picture());
    wizard.openBatch = [&](const QString& target) {
        // Static, so one launcher is created at the first batch and outlives each dialog that uses
        // it.
        static platform::DetachedProgramLauncher launcher;
        TOstraPatchGUI batch(*main_.services().prompter, launcher, main_.services().programFolder, &wizard);
        batch.targetFile()->setText(target);
        batch.exec();
    };
    wizard.exec();
}

void WorkbenchTools::trueColourWorkbench(ImageWindow& window) { openTrueColorWorkbench(main_, window); }

void WorkbenchTools::paletteWorkbench() { openPaletteWorkbench(main_, saveOptions_); }

void WorkbenchTools::transparencyWorkbench(ImageWindow& window)
{
    // The layout follows the window picture's own pixel format, since no file entry is involved: a
    // 32-bit picture is edited as 8888, a 16-bit one as 565.
    const TrueColorLayout layout = layoutForFormat(window.image().picture().format());
    TfrmPalWiz workbench(*main_.services().prompter, Workbench::Transparency, layout, &main_);
    workbench.load(window.image().picture());
    workbench.onSave = [&window](const RecolorModel& model) {
        // Saving replaces the picture in memory and marks it dirty; nothing is written to disk
        // here. The window gets the working copy, not the checkerboard view.
        window.image().SetPicture(model.realImage());
        window.image().IsDirty = true;
        window.update();
        return true;
    };
    workbench.exec();
}

std::optional<std::int64_t> WorkbenchTools::selectedImageBase()
{
    PrompterSink sink(*main_.services().prompter);
    const std::optional<SelectedEntry> entry = selectedEntry(main_, sink);
    if (!entry) return std::nullopt;
    // The offset is relative to the start of the target file: 0 when the file itself is the image,
    // and the entry's offset when it lies in an archive.
    return entry->imageBase;
}

}  // namespace ostra::shell
