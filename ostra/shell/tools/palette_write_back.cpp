/*
 * Writes an edited palette back into its entry in an SHPI file by patching the blocks in place.
 * The file section is read into memory, the entry's old header is found through the directory, and
 * new blocks are built from the model. An entry that is just a palette gets a new palette block,
 * while a picture entry is saved again with its indices, colours and opacities. The patches go to
 * the file in the last step, after every check has passed; each refusal before that returns false.
 */
#include "ostra/shell/tools/palette_write_back.h"

#include "ostra/formats/core/byte_reader.h"
#include "ostra/formats/core/patched_rewrite.h"
#include "ostra/formats/core/raw_reads.h"
#include "ostra/formats/core/shpi_data.h"
#include "ostra/formats/core/shpi_entry_patcher.h"
#include "ostra/formats/core/shpi_palette_record.h"
#include "ostra/formats/core/shpi_types.h"
#include "ostra/shell/native_path.h"
#include "ostra/shell/shell_constants.h"
#include "ostra/shell/tools/read_only_question.h"

namespace ostra::shell {

bool writeBackPalette(const PaletteWriteBackContext& context, const SelectedEntry& entry,
                      const PaletteWorkbenchModel& model)
{
    auto& prompter = context.prompter;
    if (context.currentFileKind == 11) {
        prompter.error(QString::fromLatin1(kFileTypeNotSupported).arg(11));
        return false;
    }
    if (!askRemoveReadOnly(prompter, context.attributes, entry.file, QString::fromLatin1(kAttributeChangeFailedTwoBlanks),
                           true))
        return false;
    if (entry.kindAtBase != 2) {
        prompter.error(QString::fromLatin1(kNotAPlainShpiTarget));
        return false;
    }
    // Just the image's own section is read, so offsets below count from imageBase, which the final
    // rewrite gets again.
    const Block image = Ostra_ReadBlock(nativePath(entry.file), entry.imageBase, entry.imageSize);
    const auto refuseLoad = [&] {
        prompter.error(QString::fromLatin1(kShpHeaderNotAShapeFile));
        return false;
    };
    // The block's start offset lies four bytes into the directory record. A negative index wraps
    // here, but the next line rejects it before the value is used.
    const std::size_t record = TShpiFileHeader::kSize + TShpiDirEntry::kSize * std::size_t(entry.entryIndex) + 4;
    if (entry.entryIndex < 0 || record + 4 > image.size()) return refuseLoad();
    const std::uint32_t start = ByteReader(std::span(image).subspan(record)).u32le();
    // The sum is made in 64 bits: in 32 bits a start near the upper limit could wrap round and
    // pass the test.
    if (std::uint64_t(start) + TShpiBlockHeader::kSize > image.size()) return refuseLoad();
    const TShpiBlockHeader oldHeader = TShpiBlockHeader::parse(std::span(image).subspan(start));

    TSHPIData data(context.sink);
    try {
        // ReadEntry counts entries from 1, the patcher below from 0.
        data.ReadEntry(image, entry.entryIndex + 1);
    } catch (const OstraError&) {
        return refuseLoad();
    }
    const ShpiEntryPatcher patcher(image);
    PatchResult result;
    // The top bit is masked off before the type is compared.
    if ((data.DIBType & 0x7F) < shpi::kFirstPixelType) {
        // A palette-only entry: its own block, no longer than before.
        std::optional<Block> block = Ostra_MakeFshPalette(model.workPalette, oldHeader, -1);
        // The old header gives the space the entry has; a size of 0 is refused like a type for
        // which no block could be made.
        const std::uint64_t oldSize = paletteBlockSize(oldHeader.blockType & 0x7F, oldHeader.width);
        if (!block || oldSize == 0) {
            prompter.error(QString::fromLatin1(kPaletteTypeNotSupported));
            return false;
        }
        // Cuts a longer block to the old length but does not pad a shorter one.
        block->resize(std::min<std::size_t>(block->size(), oldSize));
        result = patcher.replaceBlocks(std::uint32_t(entry.entryIndex), *block, std::nullopt, true);
    } else {
        data.Assign(model.image1);
        std::array<std::uint8_t, 256> opacities{};
        // The opacities are handed over apart from the picture, as a plain table by palette index.
        for (std::size_t i = 0; i < 256; ++i) opacities[i] = model.workPalette[i].x;
        data.SetAlphaData(opacities);
        Block stream;
        data.SaveToShpiStream(stream, profileWriterPlatform());
        std::optional<PaletteBlockPatch> palette;
        // Offsets and sizes are used after saving because they point into stream. The palette goes
        // where the old header's link leads: start 1000 and a link of 500 give 1500. The signed
        // 64-bit sum also allows a link backwards.
        if (data.PaletteBlockSize > 0)
            palette = PaletteBlockPatch{std::int64_t(start) + oldHeader.signedNext(),
                                        {stream.data() + data.PaletteBlockOffset, data.PaletteBlockSize}};
        // The block is passed as a pointer into stream, which must stay unchanged until this call.
        result = patcher.replaceBlocks(std::uint32_t(entry.entryIndex),
                                       {stream.data() + data.EntryBlockOffset, data.EntryBlockSize}, palette, false);
    }
    // Tested before the rewrite, so blocks that do not fit leave the file's contents as they were.
    if (!result.fits()) {
        prompter.error(QString::fromLatin1(kDoesNotFitTemplate).arg(QString::fromLatin1(kEditedPalette)));
        return false;
    }
    rewriteWithPatches(nativePath(entry.file), entry.imageBase, result.patches);
    return true;
}

}  // namespace ostra::shell
