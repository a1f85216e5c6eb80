/*
 * Lists the entries of a SHPI image in memory and measures how many bytes each takes, without
 * decoding pixels. Directory records are bounds-checked by recordInside before record parses them,
 * and loops over the stored count stop at the first record outside the image. For a size,
 * Ostra_FshSubInfo takes the entry's start from its record, fshEntryLimit finds where the next
 * entry begins, and chainSize follows the blocks up to there. keepChainInside works on the bytes
 * of a single entry and changes them in place. Nothing is kept between calls.
 */
#include "ostra/formats/core/shpi_directory.h"

#include <algorithm>

#include "ostra/formats/core/byte_reader.h"
#include "ostra/formats/core/shpi_records.h"
#include "ostra/formats/core/shpi_types.h"

namespace ostra {

namespace {

constexpr std::size_t kDirectoryStart = TShpiFileHeader::kSize;

bool recordInside(std::span<const std::uint8_t> image, std::size_t index)
{
    // Comparing start first keeps the subtraction below from wrapping round.
    const std::size_t start = kDirectoryStart + TShpiDirEntry::kSize * index;
    return start <= image.size() && TShpiDirEntry::kSize <= image.size() - start;
}

TShpiDirEntry record(std::span<const std::uint8_t> image, std::size_t index)
{
    // Call only after recordInside has accepted the index.
    return TShpiDirEntry::parse(image.subspan(kDirectoryStart + TShpiDirEntry::kSize * index));
}

// Bytes of the entry whose first block is at start: every block its chain reaches
// before limit, the last one with its own size. A block without a size of its
// own (packed data, an attachment such as a text block) runs to limit.
std::uint64_t chainSize(std::span<const std::uint8_t> image, std::size_t start, std::size_t limit)
{
    // Only a positive next offset below limit moves pos on, so the walk always ends.
    std::size_t pos = start;
    while (pos < limit && TShpiBlockHeader::kSize <= limit - pos) {
        const TShpiBlockHeader block = TShpiBlockHeader::parse(image.subspan(pos));
        const std::uint8_t type = block.blockType;
        std::uint64_t own = limit - pos;
        // An unpacked 0x42 block starting "BM" is a whole bitmap file with its own length.
        if (type == shpi::kPixelX1B5G5R5 && image[pos + 1] == 'M') {
            // The length stands in the four bytes after "BM"; the minimum below cuts it to what is
            // there.
            own = ByteReader(image.subspan(pos + 2)).u32le();
        } else {
            // An entry that does not start as a picture or a palette has no bytes.
            if (pos == start && type >= shpi::kFirstPixelType && !findPixelType(type)) return 0;
            // Zero or a negative offset, such as one to a palette stored earlier, makes this the
            // last block.
            const std::int32_t next = block.signedNext();
            if (next > 0) {
                // A link to the limit or past it leaves no further block to read: the entry gets
                // everything up to limit.
                if (static_cast<std::uint32_t>(next) >= limit - pos) return limit - start;
                pos += static_cast<std::uint32_t>(next);
                continue;
            }
            if (type < shpi::kFirstPixelType) {
                own = paletteBlockSize(type, block.width);
            } else if (findPixelType(type) && !block.packed()) {
                const int levels = mipLevelCount(block.width, block.height, block.mipCount());
                own = TShpiBlockHeader::kSize + pixelDataSize(type, block.width, block.height) +
                      levelsSize(type, block.width, block.height, levels);
            }
        }
        // pos - start is the part taken by the blocks already passed.
        return std::min<std::uint64_t>(pos - start + own, limit - start);
    }
    // Too few bytes were left at pos for another header; that tail is not counted.
    return pos - start;
}

}  // namespace

std::uint32_t Ostra_FshEntryCount(std::span<const std::uint8_t> image)
{
    // The count fills bytes 8 to 11, so anything shorter than 12 bytes has none.
    if (image.size() < 12) return 0;
    return ByteReader(image.subspan(8)).u32le();
}

std::string Ostra_FshEntryName(std::span<const std::uint8_t> image, std::uint16_t index)
{
    if (!recordInside(image, index)) return {};
    const auto name = record(image, index).name;
    return std::string(name.begin(), name.end());
}

std::size_t fshEntryLimit(std::span<const std::uint8_t> image, std::uint64_t start)
{
    // The directory need not be in offset order, so all readable records are looked at: with
    // offsets 40, 200, 120 the entry at 40 ends at 120. Records sharing its start are passed over.
    std::size_t limit = image.size();
    const std::uint32_t count = Ostra_FshEntryCount(image);
    for (std::size_t index = 0; index < count && recordInside(image, index); ++index) {
        const std::uint32_t other = record(image, index).offset;
        if (other > start && other < limit) limit = other;
    }
    return limit;
}

void keepChainInside(std::span<std::uint8_t> entry)
{
    std::size_t pos = 0;
    while (TShpiBlockHeader::kSize <= entry.size() - pos) {
        const TShpiBlockHeader block = TShpiBlockHeader::parse(entry.subspan(pos));
        // In a bitmap file the bytes after the first are not a next offset and must stay.
        if (block.blockType == shpi::kPixelX1B5G5R5 && entry[pos + 1] == 'M') return;
        const std::int32_t next = block.signedNext();
        if (next == 0) return;
        // The target must have room for a whole block header, which also keeps the subtraction in
        // the loop condition from wrapping.
        if (next < 0 || static_cast<std::uint32_t>(next) > entry.size() - pos - TShpiBlockHeader::kSize) {
            // Clears the three bytes of the next offset and leaves the block type: the chain ends
            // here.
            std::fill_n(entry.begin() + static_cast<std::ptrdiff_t>(pos) + 1, 3, 0);
            return;
        }
        pos += static_cast<std::uint32_t>(next);
    }
}

std::vector<ArchiveItem> Ostra_FshToTree(std::span<const std::uint8_t> image)
{
    std::vector<ArchiveItem> items;
    const std::uint32_t count = Ostra_FshEntryCount(image);
    for (std::size_t index = 0; index < count && recordInside(image, index); ++index) {
        const auto name = record(image, index).name;
        // The index counts from 0, as Ostra_FshSubInfo takes it, whereas TSHPIData::ReadEntry
        // counts from 1.
        items.push_back({std::string(name.begin(), name.end()), static_cast<int>(index)});
    }
    return items;
}

bool Ostra_FshSubInfo(std::span<const std::uint8_t> image, std::uint16_t index, std::int64_t& offset,
                      std::int64_t& size, MessageSink& sink)
{
    // size is 0 on each failure; offset is set as soon as the record is readable, even if false
    // follows.
    size = 0;
    if (!recordInside(image, index)) return false;
    offset = record(image, index).offset;
    const auto start = static_cast<std::size_t>(offset);
    if (start >= image.size()) return false;
    if (image[start] & shpi::kPackedBit) {
        sink.show("Ostra_FshSubInfo Error: Packed types not currently supported", MessageKind::Plain);
        return false;
    }
    size = static_cast<std::int64_t>(chainSize(image, start, fshEntryLimit(image, start)));
    return true;
}

}  // namespace ostra
