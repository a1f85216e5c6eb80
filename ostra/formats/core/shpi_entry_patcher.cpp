/*
 * Plans changes to one entry of an SHPI image without touching the image itself. Both public
 * methods first turn the entry index into a byte span, check the new data against it, and return
 * patches for the caller to apply. Replacing blocks also measures the old palette from its stored
 * header and carries over the old chain links, while raw writes go in unchanged. The patcher holds
 * only a view, so the image's memory must outlive it.
 */
#include "ostra/formats/core/shpi_entry_patcher.h"

#include <algorithm>

#include "ostra/formats/core/shpi_directory.h"
#include "ostra/formats/core/shpi_records.h"
#include "ostra/formats/core/shpi_types.h"

namespace ostra {

namespace {

constexpr std::int64_t kDirectoryStart = TShpiFileHeader::kSize;
constexpr std::int64_t kHeaderSize = TShpiBlockHeader::kSize;
// The next field is a signed 24-bit number: values from 0x800000 up point backward, so this is the
// furthest forward step.
constexpr std::uint32_t kLargestForwardNext = 0x7FFFFF;

PatchResult refused(PatchRefusal why)
{
    return {why, {}};
}

}  // namespace

ShpiEntryPatcher::ShpiEntryPatcher(std::span<const std::uint8_t> image) : image_(image) {}

// From the entry's first block to the first of: its next block, the next entry by
// the directory, the image's end.
std::optional<ShpiEntryPatcher::Span> ShpiEntryPatcher::entrySpan(std::uint32_t entryIndex) const
{
    const auto size = static_cast<std::int64_t>(image_.size());
    // The 64-bit arithmetic keeps a huge entry index from wrapping round to a record that seems to
    // lie inside the image.
    const std::int64_t record = kDirectoryStart + std::int64_t(TShpiDirEntry::kSize) * entryIndex;
    if (record + std::int64_t(TShpiDirEntry::kSize) > size) return std::nullopt;
    const std::int64_t start = TShpiDirEntry::parse(image_.subspan(static_cast<std::size_t>(record))).offset;
    if (start + kHeaderSize > size) return std::nullopt;
    auto end = static_cast<std::int64_t>(fshEntryLimit(image_, static_cast<std::uint64_t>(start)));
    const TShpiBlockHeader header = TShpiBlockHeader::parse(image_.subspan(static_cast<std::size_t>(start)));
    // Only a forward link can shorten the span. 0 ends the chain, and a backward link leads to a
    // block stored before this one, so neither says where this block ends.
    if (header.nextOffset >= 1 && header.nextOffset <= kLargestForwardNext)
        end = std::min(end, start + std::int64_t(header.nextOffset));
    return Span{start, end};
}

// The size follows from the type and width in the stored header, e.g. 16 + 256 * 3 = 784 bytes for
// a 3-byte palette of width 256. An unknown palette type gives 0, which makes a non-empty
// replacement too long. The caller must have checked that a whole header fits at position.
std::int64_t ShpiEntryPatcher::oldPaletteBlockSize(std::int64_t position) const
{
    const TShpiBlockHeader header = TShpiBlockHeader::parse(image_.subspan(static_cast<std::size_t>(position)));
    return static_cast<std::int64_t>(paletteBlockSize(header.blockType & 0x7F, header.width));
}

// Bytes 1 to 3 of a block hold its next offset. Taking them from the image keeps the chain linked
// as before, whatever the new block carries there; a block under 4 bytes is copied unchanged.
BytePatch ShpiEntryPatcher::keepingNextField(std::int64_t position, std::span<const std::uint8_t> block) const
{
    BytePatch patch{position, Block(block.begin(), block.end())};
    if (patch.bytes.size() >= 4)
        std::copy_n(image_.begin() + static_cast<std::ptrdiff_t>(position) + 1, 3, patch.bytes.begin() + 1);
    return patch;
}

PatchResult ShpiEntryPatcher::replaceBlocks(std::uint32_t entryIndex, std::span<const std::uint8_t> entryBlock,
                                            std::optional<PaletteBlockPatch> palette, bool paletteOnly) const
{
    const std::optional<Span> span = entrySpan(entryIndex);
    if (!span) return refused(PatchRefusal::DirectoryRecordOutside);
    const auto newEntrySize = static_cast<std::int64_t>(entryBlock.size());
    if (span->start + newEntrySize > span->end) return refused(PatchRefusal::EntryBlockTooLong);
    if (paletteOnly) {
        if ((image_[static_cast<std::size_t>(span->start)] & 0x7F) >= shpi::kFirstPixelType)
            return refused(PatchRefusal::NotAPalette);
        // Fitting the span is not enough for a palette: it may not outgrow the old block even
        // where the span has room left.
        if (newEntrySize > oldPaletteBlockSize(span->start)) return refused(PatchRefusal::PaletteTooLong);
    }
    PatchResult result;
    // The entry's patch is queued before the palette is checked, yet a later refusal returns a
    // fresh result, so this patch never gets out alone.
    result.patches.push_back(keepingNextField(span->start, entryBlock));
    if (!palette) return result;

    const std::int64_t position = palette->position;
    const auto size = static_cast<std::int64_t>(image_.size());
    if (position < 0 || position + kHeaderSize > size) return refused(PatchRefusal::PaletteOutside);
    if (!paletteOnly && position == span->start) return refused(PatchRefusal::PaletteAtEntry);
    if ((image_[static_cast<std::size_t>(position)] & 0x7F) >= shpi::kFirstPixelType)
        return refused(PatchRefusal::NotAPalette);
    const std::int64_t oldSize = oldPaletteBlockSize(position);
    if (static_cast<std::int64_t>(palette->block.size()) > oldSize) return refused(PatchRefusal::PaletteTooLong);
    if (position + oldSize > size) return refused(PatchRefusal::PaletteOutside);
    // Both ranges exclude their end, so touching is allowed. With an entry at 1000, a 784-byte
    // palette before it fits at 216 (ending at 1000) but is refused at 217.
    if (position < span->end && position + oldSize > span->start) return refused(PatchRefusal::PaletteOverlapsEntry);
    result.patches.push_back(keepingNextField(position, palette->block));
    return result;
}

PatchResult ShpiEntryPatcher::writeIntoEntry(std::uint32_t entryIndex, std::int64_t offsetInEntry,
                                             std::span<const std::uint8_t> data) const
{
    const std::optional<Span> span = entrySpan(entryIndex);
    if (!span) return refused(PatchRefusal::DirectoryRecordOutside);
    if (offsetInEntry < 0 || span->start + offsetInEntry + static_cast<std::int64_t>(data.size()) > span->end)
        return refused(PatchRefusal::EntryBlockTooLong);
    // The offset counts from the block header, not from the pixels, and no next field is preserved
    // here: data at an offset below 16 replaces header bytes.
    return {PatchRefusal::None, {BytePatch{span->start + offsetInEntry, Block(data.begin(), data.end())}}};
}

}  // namespace ostra
