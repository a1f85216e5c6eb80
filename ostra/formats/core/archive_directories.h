#pragma once
// Directories of the game's BIGF and COFB archives (big-endian). Names are kept
// as the raw bytes found; they are outside input.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ostra/formats/core/archive_item.h"
#include "ostra/formats/core/message_sink.h"

namespace ostra {

struct TBigfEntry {
    std::uint32_t offset = 0;  // from the archive's start
    std::uint32_t size = 0;
    std::string name;
};

struct TCofbEntry {
    std::uint32_t offset = 0;  // 24 bits, from the archive's start
    std::uint32_t size = 0;    // 24 bits
    std::string name;
};

class InFile;

// A whole directory, read strictly for rewriting the archive: exactly the stated
// count of records, each name ended by a zero inside the directory and each entry's
// data inside the file. Anything else raises OstraFormatError.
struct BigfDirectory {
    std::array<std::uint8_t, 16> header{};  // as found, for the rewrite to keep
    std::uint32_t headerLength = 0;
    std::vector<TBigfEntry> entries;
};
struct CofbDirectory {
    std::uint16_t headerField = 0;  // the header length less 4
    std::vector<TCofbEntry> entries;
};
BigfDirectory readBigfDirectory(const InFile& file);
CofbDirectory readCofbDirectory(const InFile& file);

// Entries in directory order. A directory read past the end of the file raises
// OstraIoError; the listing ends at the first record that does not fit.
std::vector<ArchiveItem> Ostra_BigfToTree(const std::filesystem::path& path);
std::vector<ArchiveItem> Ostra_BigfToTreeAt(const std::filesystem::path& path, std::int64_t base);
std::vector<ArchiveItem> Ostra_CofbToTree(const std::filesystem::path& path);

// Offset and size of entry index (from 0). An index not below the count, or whose
// record lies past the directory, shows "Graphic does not exist" and leaves the
// outputs untouched. The ...At offset stays relative to base.
bool Ostra_BigfSubInfo(const std::filesystem::path& path, int index, std::int64_t& offset, std::int64_t& size,
                       MessageSink& sink);
bool Ostra_BigfSubInfoAt(const std::filesystem::path& path, int index, std::int64_t base, std::int64_t& offset,
                         std::int64_t& size, MessageSink& sink);
bool Ostra_CofbSubInfo(const std::filesystem::path& path, int index, std::int64_t& offset, std::int64_t& size,
                       MessageSink& sink);

}  // namespace ostra
