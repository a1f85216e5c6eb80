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
    const std::size_t start = kDirectoryStart + TShpiDirEntry::kSize * index;
    return start <= image.size() && TShpiDirEntry::kSize <= image.size() - start;
}

TShpiDirEntry record(std::span<const std::uint8_t> image, std::size_t index)
{
    return TShpiDirEntry::parse(image.subspan(kDirectoryStart + TShpiDirEntry::kSize * index));
}

// Bytes from the block at pos to the end of its entry.
std::uint64_t chainSize(std::span<const std::uint8_t> image, std::size_t pos)
{
    std::uint64_t total = 0;
    while (pos <= image.size() && TShpiBlockHeader::kSize <= image.size() - pos) {
        const TShpiBlockHeader block = TShpiBlockHeader::parse(image.subspan(pos));
        const std::uint8_t type = block.blockType;
        // An unpacked 0x42 block starting "BM" is a whole bitmap file with its own length.
        if (type == shpi::kPixelX1B5G5R5 && image[pos + 1] == 'M') {
            return total + ByteReader(image.subspan(pos + 2)).u32le();
        }
        if (type < shpi::kFirstPixelType) return total + paletteBlockSize(type, block.width);
        if (!findPixelType(type)) return total;
        const std::int32_t next = block.signedNext();
        if (next > 0) {
            total += static_cast<std::uint32_t>(next);
            pos += static_cast<std::uint32_t>(next);
            continue;
        }
        // Packed data has no size of its own here.
        if (block.packed()) return total;
        const int levels = mipLevelCount(block.width, block.height, block.mipCount());
        return total + TShpiBlockHeader::kSize + pixelDataSize(type, block.width, block.height) +
               levelsSize(type, block.width, block.height, levels);
    }
    return total;
}

}  // namespace

std::uint32_t Ostra_FshEntryCount(std::span<const std::uint8_t> image)
{
    if (image.size() < 12) return 0;
    return ByteReader(image.subspan(8)).u32le();
}

std::string Ostra_FshEntryName(std::span<const std::uint8_t> image, std::uint16_t index)
{
    if (!recordInside(image, index)) return {};
    const auto name = record(image, index).name;
    return std::string(name.begin(), name.end());
}

std::vector<ArchiveItem> Ostra_FshToTree(std::span<const std::uint8_t> image)
{
    std::vector<ArchiveItem> items;
    const std::uint32_t count = Ostra_FshEntryCount(image);
    for (std::size_t index = 0; index < count && recordInside(image, index); ++index) {
        const auto name = record(image, index).name;
        items.push_back({std::string(name.begin(), name.end()), static_cast<int>(index)});
    }
    return items;
}

bool Ostra_FshSubInfo(std::span<const std::uint8_t> image, std::uint16_t index, std::int64_t& offset,
                      std::int64_t& size, MessageSink& sink)
{
    size = 0;
    if (!recordInside(image, index)) return false;
    offset = record(image, index).offset;
    const auto start = static_cast<std::size_t>(offset);
    if (start >= image.size()) return false;
    if (image[start] & shpi::kPackedBit) {
        sink.show("Ostra_FshSubInfo Error: Packed types not currently supported", MessageKind::Plain);
        return false;
    }
    size = static_cast<std::int64_t>(std::min<std::uint64_t>(chainSize(image, start), image.size() - start));
    return true;
}

}  // namespace ostra
