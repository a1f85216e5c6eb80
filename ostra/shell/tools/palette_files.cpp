/*
 * Moves 256-colour palettes between files and the palette workbench model. An import reads into a
 * copy and commits it to the model only if no message was shown on the way. A save picks its
 * writer by the filter index, and one of the choices builds a one-entry SHPI file in memory first.
 * That builder fills in only part of the header it is given, so presetPaletteFileHeader has to
 * have run on it before.
 */
#include "ostra/shell/tools/palette_files.h"

#include "ostra/formats/core/log_palette.h"
#include "ostra/formats/core/palettizer.h"
#include "ostra/formats/core/replace_file.h"
#include "ostra/formats/core/shpi_palette_record.h"
#include "ostra/shell/native_path.h"
#include "ostra/shell/tools/palette_write_back.h"

namespace ostra::shell {

namespace {

// Passes messages on and remembers that a reader refused.
class NoticingSink : public MessageSink {
public:
    explicit NoticingSink(MessageSink& next) : next_(next) {}
    void show(const std::string& text, MessageKind kind) override
    {
        shown = true;
        next_.show(text, kind);
    }
    // Once set it stays set, and a message of any kind counts.
    bool shown = false;

private:
    MessageSink& next_;
};

}  // namespace

bool importPaletteFile(MessageSink& sink, const QString& path, PaletteWorkbenchModel& model, bool fourBitEntry,
                       PumpHook pump, ProgressFactory progress)
{
    NoticingSink noticing(sink);
    TPalettizer palettizer(noticing, std::move(pump), std::move(progress));
    const std::filesystem::path native = nativePath(path);
    const int kind = palettizer.PaletteFileKind(native);
    if (kind == 0) {
        sink.show(kPaletteFileNotSupported, MessageKind::Plain);
        return false;
    }
    // Any other kind ends here without a message from this function.
    if (kind != 1 && kind != 2) return false;
    Palette256 imported = model.importPalette;
    if (kind == 1) palettizer.ReadJascPalette(native, imported);
    else palettizer.ReadRiffPalette(native, imported);
    // The readers' success is judged by their silence. Since they filled a copy, returning here
    // leaves the model untouched.
    if (noticing.shown) return false;
    model.importPalette = imported;
    model.performColorMatch(fourBitEntry);
    // Copied after the colour match, so whatever the match does to importPalette carries over.
    model.workPalette = model.importPalette;
    model.applyWorkPalette();
    model.paletteChanged = true;
    model.saveToImageEnabled = true;
    model.palUpdateEnabled = false;
    model.undoEnabled = false;
    return true;
}

void presetPaletteFileHeader(ShpiHeaderCopy& header)
{
    header.fileHeader = {};
    header.fileHeader.magic = {'S', 'H', 'P', 'I'};
    header.fileHeader.entryCount = 1;
    header.fileHeader.directoryId = {'G', 'I', 'M', 'X'};
    header.dirEntry = {};
    header.dirEntry.name = {'!', 'p', 'a', 'l'};
    // The record follows 16 bytes of file header and 8 bytes of directory entry.
    header.dirEntry.offset = 24;
    header.paletteHeader = {};
    header.paletteHeader.blockType = 0x2A;
    header.paletteHeader.width = 256;
    header.paletteHeader.height = 1;
    header.paletteHeader.centreX = 256;
}

std::optional<Block> shpiPaletteFile(const Palette256& palette, ShpiHeaderCopy& header)
{
    header.entryHeader.width = 0;
    const std::optional<Block> record = Ostra_MakeFshPalette(palette, header.paletteHeader, -1);
    if (!record) return std::nullopt;
    // Set before the header is written below. A record of 1000 bytes, for example, gives 1024.
    header.fileHeader.totalLength = static_cast<std::uint32_t>(24 + record->size());
    Block file(24);
    header.fileHeader.write(file);
    header.dirEntry.write(std::span(file).subspan(16));
    file.insert(file.end(), record->begin(), record->end());
    return file;
}

void savePaletteFile(MessageSink& sink, platform::Prompter& prompter, const QString& path, int filterIndex,
                     const PaletteWorkbenchModel& model, ShpiHeaderCopy& header)
{
    TPalettizer palettizer(sink);
    const std::filesystem::path native = nativePath(path);
    // 1 writes RIFF and 3 writes JASC; any other index falls through to the SHPI file.
    if (filterIndex == 1) return palettizer.WriteRiffPalette(model.workPalette, native);
    if (filterIndex == 3) return palettizer.SaveJascPalette(toLogPalette(model.image1.colorTable()), native);
    const std::optional<Block> file = shpiPaletteFile(model.workPalette, header);
    // Leaves before the file is touched, so an existing one keeps its content.
    if (!file) return prompter.error(QString::fromLatin1(kPaletteTypeNotSupported));
    replaceFileContent(native, *file);
}

}  // namespace ostra::shell
