/*
 * Merges the entries of several SHPI files into one new image. The first half checks each source,
 * sizes its entries and copies their bytes into memory; the second lays out the header, the
 * directory and the entry bytes, then optionally packs the whole. The output is written only after
 * every source has been read and checked, so a stopped build leaves an existing file as it was.
 */
#include "ostra/formats/core/shpi_builder.h"

#include <algorithm>

#include "ostra/formats/core/file_kinds.h"
#include "ostra/formats/core/file_type.h"
#include "ostra/formats/core/lzss.h"
#include "ostra/formats/core/raw_reads.h"
#include "ostra/formats/core/replace_file.h"
#include "ostra/formats/core/shpi_build_item.h"
#include "ostra/formats/core/shpi_directory.h"

namespace ostra {

namespace {

std::string tooManyEntries(std::size_t count)
{
    // The limit is spelled out in this text and has to be changed together with kMaxEntries.
    return "Error: Too many SHPI objects.\nYou are attempting to create a SHPI with " + std::to_string(count) +
           " objects.\nOnly 200 objects are allowed.";
}

// Lets build tell a packed entry, which the sizing has already reported, from one that still needs
// a message. The offset is tested first because it may come from a failed sizing and point outside
// the image.
bool isPackedEntry(std::span<const std::uint8_t> image, std::int64_t offset)
{
    return offset >= 0 && static_cast<std::uint64_t>(offset) < image.size() &&
           (image[static_cast<std::size_t>(offset)] & shpi::kPackedBit) != 0;
}

}  // namespace

ShpiBuilder::ShpiBuilder(MessageSink& sink, PumpHook pump) : sink_(sink), pump_(std::move(pump)) {}

std::optional<TShpiFileHeader> ShpiBuilder::build(const std::filesystem::path& output,
                                                  const std::vector<std::filesystem::path>& sources,
                                                  const std::string& directoryId, bool lzss)
{
    std::vector<TShpiData> entries;
    // Grows in step with entries: position i in both belongs to the same entry, which the layout
    // loop below relies on.
    std::vector<Block> entryBytes;
    for (const std::filesystem::path& source : sources) {
        const std::string notShpi = source.string() + " is not a valid Ostra SHPI File type.";
        if (Ostra_FileType(source, 0) != TFileKind::fkShpi) {
            sink_.show(notShpi, MessageKind::Plain);
            return std::nullopt;
        }
        const Block image = Ostra_ReadBlock(source, 0, 0);
        const std::uint32_t count = Ostra_FshEntryCount(image);
        for (std::uint32_t index = 0; index < count; ++index) {
            // Tested before the entry is added, so 200 pass and the next one stops the build. The
            // message then names 201, not the real total, since later entries have not been
            // counted.
            if (entries.size() == kMaxEntries) {
                sink_.show(tooManyEntries(kMaxEntries + 1), MessageKind::Plain);
                return std::nullopt;
            }
            TShpiData entry{source, Ostra_FshEntryName(image, static_cast<std::uint16_t>(index)), 0, 0};
            // An entry that cannot be sized would share the next one's bytes. A packed
            // one has had its message from the sizing.
            const bool sized =
                Ostra_FshSubInfo(image, static_cast<std::uint16_t>(index), entry.offset, entry.size, sink_);
            if (!sized || entry.size == 0) {
                if (sized || !isPackedEntry(image, entry.offset)) sink_.show(notShpi, MessageKind::Plain);
                return std::nullopt;
            }
            const auto from = image.begin() + entry.offset;
            entryBytes.emplace_back(from, from + entry.size);
            keepChainInside(entryBytes.back());
            entries.push_back(std::move(entry));
            if (pump_) pump_();
        }
    }

    TShpiFileHeader header;
    header.magic = {'S', 'H', 'P', 'I'};
    header.entryCount = static_cast<std::uint32_t>(entries.size());
    std::copy_n(directoryId.begin(), std::min<std::size_t>(4, directoryId.size()), header.directoryId.begin());
    // Entry data starts behind the header and the complete directory, so the number of entries
    // must be final here.
    std::uint64_t position = TShpiFileHeader::kSize + TShpiDirEntry::kSize * entries.size();
    Block built(position);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        TShpiDirEntry record;
        std::copy_n(entries[i].name.begin(), std::min<std::size_t>(4, entries[i].name.size()), record.name.begin());
        record.offset = static_cast<std::uint32_t>(position);
        // The span is taken anew in each round because the insert below can move built's storage.
        record.write(std::span(built).subspan(TShpiFileHeader::kSize + TShpiDirEntry::kSize * i));
        built.insert(built.end(), entryBytes[i].begin(), entryBytes[i].end());
        position += entryBytes[i].size();
    }
    header.totalLength = static_cast<std::uint32_t>(built.size());
    // Written last because the total length is known only now, yet before the packing, so the
    // header states the unpacked size.
    header.write(built);
    if (lzss) LzssCompressStream(built, built, pump_);
    replaceFileContent(output, built);
    return header;
}

}  // namespace ostra
