/*
 * Parses the directory at the front of a BIGF or COFB archive in two ways. Both begin with a
 * header reader that reduces either format to a record count, a start and a length, then walk one
 * block holding the whole directory. The lenient walk serves listings and offset lookups; both
 * number entries by position, so an index from a listing fits a lookup in the same unchanged file.
 * The strict walk serves a rewrite and throws instead of dropping a bad record. No state is kept
 * between calls, so a lookup by path opens and parses the file again.
 */
#include "ostra/formats/core/archive_directories.h"

#include <array>

#include "ostra/formats/core/byte_reader.h"
#include "ostra/formats/core/in_file.h"

namespace ostra {

namespace {

constexpr std::int64_t kBigfDirectoryStart = 16;
constexpr std::int64_t kCofbDirectoryStart = 6;
constexpr const char* kMissingEntryText = "Graphic does not exist";

// What the record walkers need to know of either format, so that they differ only in the width of
// the numbers.
struct DirectoryHeader {
    std::uint32_t count = 0;
    std::int64_t start = 0;   // file position of the directory
    std::int64_t length = 0;  // 0 for a header length below the fixed header
};

// The count is at byte 8 and the header length at byte 12, both counted from base, where the
// archive begins in the file.
DirectoryHeader readBigfHeader(const InFile& file, std::int64_t base)
{
    std::array<std::uint8_t, 8> head{};
    file.readExact(base + 8, head);
    ByteReader fields(head);
    DirectoryHeader header;
    header.count = fields.u32be();
    const std::uint32_t headerLength = fields.u32be();
    header.start = base + kBigfDirectoryStart;
    // The stored length includes the 16 fixed bytes: 40 leaves a directory of 24. Subtracting from
    // a smaller value would wrap, as it is unsigned, so the length stays 0 and the lenient walk
    // finds no records.
    if (headerLength >= kBigfDirectoryStart) header.length = headerLength - kBigfDirectoryStart;
    return header;
}

// The directory is the header length - 2 bytes from byte 6, so it reaches 4
// bytes past the header.
DirectoryHeader readCofbHeader(const InFile& file)
{
    std::array<std::uint8_t, 4> head{};
    file.readExact(2, head);
    ByteReader fields(head);
    DirectoryHeader header;
    const std::uint16_t headerLength = fields.u16be();
    header.count = fields.u16be();
    header.start = kCofbDirectoryStart;
    // One entry named "a.fsh" takes 3 + 3 + 5 + 1 = 12 bytes, so the data begins at byte 18. The
    // archive writer stores 14 for this, and 14 - 2 gives back the 12 directory bytes.
    if (headerLength >= 2) header.length = headerLength - 2;
    return header;
}

// Records of two big-endian numbers and a zero-terminated name, at most count of
// them. A name stops at the directory's end; a record whose numbers do not fit
// ends the list. readExact checks the length against the file before allocating.
template <class Entry>
std::vector<Entry> readEntries(const InFile& file, const DirectoryHeader& header, int numberBytes)
{
    const Block directory = file.readExact(header.start, header.length);
    std::vector<Entry> entries;
    ByteReader in(directory);
    // The count is only an upper limit here. Both numbers, 8 bytes for BIGF or 6 for COFB, must be
    // left before a record is begun, so a cut-off tail yields no half-filled entry.
    while (entries.size() < header.count && in.canRead(2 * std::size_t(numberBytes))) {
        Entry e;
        e.offset = numberBytes == 4 ? in.u32be() : in.u24be();
        e.size = numberBytes == 4 ? in.u32be() : in.u24be();
        std::size_t length = 0;
        while (length < in.remaining() && directory[in.pos() + length] != 0) ++length;
        const auto name = in.bytes(length);
        e.name.assign(name.begin(), name.end());
        // A name that ran to the directory's end has no zero behind it to skip.
        if (in.canRead(1)) in.skip(1);
        entries.push_back(std::move(e));
    }
    return entries;
}

// Exactly header.count records; every record, name and data span must fit.
template <class Entry>
std::vector<Entry> readEntriesStrictly(const InFile& file, const DirectoryHeader& header, int numberBytes)
{
    // Two numbers and the zero of an empty name: 9 bytes for BIGF, 7 for COFB.
    const std::size_t smallestRecord = 2 * std::size_t(numberBytes) + 1;
    // Tested before the count is used to reserve memory, so a huge count in a small directory is
    // refused early. With 24 BIGF bytes at most 24 / 9 = 2 records fit, and a count of 3 throws.
    // The negative test comes first because the division casts the length to unsigned.
    if (header.length < 0 || header.start + header.length > file.size() ||
        header.count > std::uint64_t(header.length) / smallestRecord)
        throw OstraFormatError();
    const Block directory = file.readExact(header.start, header.length);
    std::vector<Entry> entries;
    entries.reserve(header.count);
    ByteReader in(directory);
    while (entries.size() < header.count) {
        Entry e;
        e.offset = numberBytes == 4 ? in.u32be() : in.u24be();
        e.size = numberBytes == 4 ? in.u32be() : in.u24be();
        std::size_t length = 0;
        while (length < in.remaining() && directory[in.pos() + length] != 0) ++length;
        // No zero was found before the end. Past this test one is certain to follow the name,
        // which the skip below relies on.
        if (length == in.remaining()) throw OstraFormatError();
        const auto name = in.bytes(length);
        e.name.assign(name.begin(), name.end());
        in.skip(1);
        // The sum is made in 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 in 32
        // bits and pass. Data may end exactly at the file's end. Comparing with the file size is
        // right only for an archive that begins at byte 0, which is how both callers read it.
        if (std::int64_t(e.offset) + e.size > file.size()) throw OstraFormatError();
        entries.push_back(std::move(e));
    }
    return entries;
}

// The index is the position in the directory and not a stored number, so duplicate names stay
// distinct.
template <class Entry>
std::vector<ArchiveItem> toItems(const std::vector<Entry>& entries)
{
    std::vector<ArchiveItem> items;
    for (std::size_t i = 0; i < entries.size(); ++i) items.push_back({entries[i].name, static_cast<int>(i)});
    return items;
}

// Needs only the header, so a bad index is reported before the directory is read. It also keeps
// negative indexes away from lookup, which casts the index to unsigned without testing its sign.
bool indexBelowCount(int index, const DirectoryHeader& header, MessageSink& sink)
{
    if (index >= 0 && static_cast<std::uint32_t>(index) < header.count) return true;
    sink.show(kMissingEntryText, MessageKind::Plain);
    return false;
}

// An index below the count whose record lies past the directory is missing too.
template <class Entry>
bool lookup(const std::vector<Entry>& entries, int index, std::int64_t& offset, std::int64_t& size,
            MessageSink& sink)
{
    // The header may promise more records than the lenient walk found: with a count of 5 and 3
    // readable records, indexes 3 and 4 end here.
    if (static_cast<std::size_t>(index) >= entries.size()) {
        sink.show(kMissingEntryText, MessageKind::Plain);
        return false;
    }
    offset = entries[static_cast<std::size_t>(index)].offset;
    size = entries[static_cast<std::size_t>(index)].size;
    return true;
}

}  // namespace

// The 16 header bytes are kept raw beside the parsed entries, because a rewrite takes its first
// four bytes from them.
BigfDirectory readBigfDirectory(const InFile& file)
{
    BigfDirectory directory;
    file.readExact(0, directory.header);
    const DirectoryHeader header = readBigfHeader(file, 0);
    directory.headerLength = ByteReader(std::span(directory.header).subspan(12)).u32be();
    // Without this test a length below 16 would turn into an empty directory, and with a count of
    // 0 the strict walk would accept it.
    if (directory.headerLength < kBigfDirectoryStart) throw OstraFormatError();
    directory.entries = readEntriesStrictly<TBigfEntry>(file, header, 4);
    return directory;
}

// The length field is read a second time because the DirectoryHeader carries only the directory
// length derived from it.
CofbDirectory readCofbDirectory(const InFile& file)
{
    CofbDirectory directory;
    const DirectoryHeader header = readCofbHeader(file);
    std::array<std::uint8_t, 2> field{};
    file.readExact(2, field);
    directory.headerField = ByteReader(field).u16be();
    // Below 2 the derived length is 0, which together with a count of 0 would pass as an empty
    // archive.
    if (directory.headerField < 2) throw OstraFormatError();
    directory.entries = readEntriesStrictly<TCofbEntry>(file, header, 3);
    return directory;
}

std::vector<ArchiveItem> Ostra_BigfToTree(const std::filesystem::path& path)
{
    return Ostra_BigfToTreeAt(path, 0);
}

// Lists an archive embedded at base in a larger file. Only the header and directory positions move
// with base.
std::vector<ArchiveItem> Ostra_BigfToTreeAt(const std::filesystem::path& path, std::int64_t base)
{
    const InFile file(path);
    return toItems(readEntries<TBigfEntry>(file, readBigfHeader(file, base), 4));
}

std::vector<ArchiveItem> Ostra_CofbToTree(const std::filesystem::path& path)
{
    const InFile file(path);
    return toItems(readEntries<TCofbEntry>(file, readCofbHeader(file), 3));
}

bool Ostra_BigfSubInfo(const std::filesystem::path& path, int index, std::int64_t& offset, std::int64_t& size,
                       MessageSink& sink)
{
    return Ostra_BigfSubInfoAt(path, index, 0, offset, size, sink);
}

// The order is header, index test, directory. The outputs are set only once a record was found, so
// a caller may use them only when this returns true.
bool Ostra_BigfSubInfoAt(const std::filesystem::path& path, int index, std::int64_t base, std::int64_t& offset,
                         std::int64_t& size, MessageSink& sink)
{
    const InFile file(path);
    const DirectoryHeader header = readBigfHeader(file, base);
    if (!indexBelowCount(index, header, sink)) return false;
    return lookup(readEntries<TBigfEntry>(file, header, 4), index, offset, size, sink);
}

// Takes no base, since readCofbHeader reads from the file's beginning.
bool Ostra_CofbSubInfo(const std::filesystem::path& path, int index, std::int64_t& offset, std::int64_t& size,
                       MessageSink& sink)
{
    const InFile file(path);
    const DirectoryHeader header = readCofbHeader(file);
    if (!indexBelowCount(index, header, sink)) return false;
    return lookup(readEntries<TCofbEntry>(file, header, 3), index, offset, size, sink);
}

}  // namespace ostra
