#pragma once
// Checks that new blocks for one entry of an SHPI image fit where the old ones are,
// and turns them into byte patches. Nothing is patched unless everything fits, so a
// refusal leaves the file as it was.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ostra/formats/core/block.h"

namespace ostra {

// Bytes to put at an offset from the image's start.
struct BytePatch {
    std::int64_t offset = 0;
    Block bytes;
};

enum class PatchRefusal {
    None,
    DirectoryRecordOutside,   // the entry's directory record or block header lies outside the image
    EntryBlockTooLong,        // the new block, or the raw data, passes the end of the entry's span
    PaletteOutside,           // the palette position is outside the image
    NotAPalette,              // the palette position holds no palette header
    PaletteAtEntry,           // a pixel entry's palette position is the entry itself
    PaletteTooLong,           // the new palette block is longer than the old one
    PaletteOverlapsEntry,     // the old palette block reaches into the entry's span
};

struct PatchResult {
    PatchRefusal refusal = PatchRefusal::None;
    std::vector<BytePatch> patches;
    bool fits() const { return refusal == PatchRefusal::None; }
};

struct PaletteBlockPatch {
    std::int64_t position = 0;  // from the image's start
    std::span<const std::uint8_t> block;
};

class ShpiEntryPatcher {
public:
    explicit ShpiEntryPatcher(std::span<const std::uint8_t> image);

    // The entry's first block goes at its directory offset. For a palette-only entry
    // the entry block is its palette block and palette is empty. Each patched block
    // keeps the old block's next field.
    PatchResult replaceBlocks(std::uint32_t entryIndex, std::span<const std::uint8_t> entryBlock,
                              std::optional<PaletteBlockPatch> palette, bool paletteOnly) const;

    // Raw data at offsetInEntry bytes after the entry's first block (a DDS import).
    PatchResult writeIntoEntry(std::uint32_t entryIndex, std::int64_t offsetInEntry,
                               std::span<const std::uint8_t> data) const;

private:
    struct Span {
        std::int64_t start = 0;
        std::int64_t end = 0;
    };
    std::optional<Span> entrySpan(std::uint32_t entryIndex) const;
    std::int64_t oldPaletteBlockSize(std::int64_t position) const;
    BytePatch keepingNextField(std::int64_t position, std::span<const std::uint8_t> block) const;

    std::span<const std::uint8_t> image_;
};

}  // namespace ostra
