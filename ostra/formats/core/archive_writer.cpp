/*
 * Builds an archive in two phases that share an ArchivePlan. Planning merges the old directory
 * with the new items, lays out every offset and checks the format's limits; it changes no file and
 * shows its refusals through the sink. Writing streams the header, the directory and then each
 * record's data in plan order into a replacement file. The directory goes out before the data, so
 * the planned sizes must still hold while copying. Both phases need the same item list, because
 * records refer to items by index.
 */
#include "ostra/formats/core/archive_writer.h"

#include <algorithm>

#include "common/byte_writer.h"
#include "ostra/formats/core/archive_directories.h"
#include "ostra/formats/core/chunked_copy.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/file_type.h"
#include "ostra/formats/core/in_file.h"
#include "ostra/formats/core/limit_texts.h"
#include "ostra/formats/core/replace_file.h"

namespace ostra {

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kBigfFixedHeader = 16;
constexpr std::int64_t kCofbFixedHeader = 6;
// COFB offsets and sizes are stored in 24 bits, so the largest value that fits is one less than
// this.
constexpr std::int64_t kCofbFieldLimit = std::int64_t(1) << 24;

// Folds only the letters A to Z, so the result does not depend on a locale: "A.FSH" matches
// "a.fsh", while bytes above 127 must be equal.
bool sameNameIgnoringCase(const std::string& a, const std::string& b)
{
    const auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return fold(static_cast<unsigned char>(x)) == fold(static_cast<unsigned char>(y));
           });
}

// Both directory formats are brought to this one shape, with 64-bit numbers, so that the merge in
// plan is written once.
struct OldEntry {
    std::string name;
    std::int64_t offset = 0;
    std::int64_t size = 0;
};

template <class Entry>
std::vector<OldEntry> toOldEntries(const std::vector<Entry>& entries)
{
    std::vector<OldEntry> old;
    old.reserve(entries.size());
    for (const Entry& e : entries) old.push_back({e.name, e.offset, e.size});
    return old;
}

// Offsets, header length and total from the records' order and sizes.
void layOut(ArchivePlan& plan)
{
    // Two passes are needed, since the first data offset depends on the length of all names. For
    // BIGF records "a" and "bc" of 100 and 50 bytes the header is 16 + 10 + 11 = 37, the offsets
    // are 37 and 137, and the total is 187.
    const bool bigf = plan.kind == TFileKind::fkBigf;
    std::int64_t header = bigf ? kBigfFixedHeader : kCofbFixedHeader;
    for (const ArchivePlanRecord& r : plan.records)
        header += (bigf ? 8 : 6) + static_cast<std::int64_t>(r.name.size()) + 1;
    plan.headerLength = header;
    std::int64_t position = header;
    for (ArchivePlanRecord& r : plan.records) {
        r.offset = position;
        position += r.size;
    }
    plan.totalLength = position;
}

// Must produce exactly plan.headerLength bytes, as the offsets in it were computed from that
// length. A change to the record layout here needs the same change in layOut. The casts drop high
// bits, so the plan must have passed checkArchiveLimits.
std::vector<std::uint8_t> headerAndDirectory(const ArchivePlan& plan)
{
    common::ByteWriter out;
    const auto count = static_cast<std::uint32_t>(plan.records.size());
    if (plan.kind == TFileKind::fkBigf) {
        // An existing archive keeps its own first four bytes; only a new one gets the literal
        // signature.
        if (plan.existing) out.append(std::span<const std::uint8_t>(plan.oldBigfHeader).first(4));
        else out.append(std::vector<std::uint8_t>{'B', 'I', 'G', 'F'});
        out.u32be(static_cast<std::uint32_t>(plan.totalLength));
        out.u32be(count);
        out.u32be(static_cast<std::uint32_t>(plan.headerLength));
    } else {
        out.u16be(0xC0FB);
        // COFB stores the header length less 4, so 18 is written as 14, whereas BIGF above stores
        // it whole.
        out.u16be(static_cast<std::uint16_t>(plan.headerLength - 4));
        out.u16be(static_cast<std::uint16_t>(count));
    }
    for (const ArchivePlanRecord& r : plan.records) {
        if (plan.kind == TFileKind::fkBigf) {
            out.u32be(static_cast<std::uint32_t>(r.offset));
            out.u32be(static_cast<std::uint32_t>(r.size));
        } else {
            out.u24be(static_cast<std::uint32_t>(r.offset));
            out.u24be(static_cast<std::uint32_t>(r.size));
        }
        out.append({reinterpret_cast<const std::uint8_t*>(r.name.data()), r.name.size()});
        out.u8(0);
    }
    return out.bytes();
}

}  // namespace

// Works on a plan that layOut has filled in.
void checkArchiveLimits(const ArchivePlan& plan)
{
    if (plan.kind == TFileKind::fkBigf) {
        // The total bounds every offset, size and the header length as well, so this one test
        // covers all the 32-bit fields.
        if (plan.totalLength >= (std::int64_t(1) << 32)) throw OstraLimitError(limit_texts::kBigfTooLarge);
        return;
    }
    // COFB has no field for the total, so the last entry may end beyond 16 MiB as long as its
    // offset and its size each fit 24 bits.
    const bool tooLarge = plan.records.size() > 65535 || plan.headerLength - 4 > 65535 ||
                          std::any_of(plan.records.begin(), plan.records.end(), [](const ArchivePlanRecord& r) {
                              return r.offset >= kCofbFieldLimit || r.size >= kCofbFieldLimit;
                          });
    if (tooLarge) throw OstraLimitError(limit_texts::kCofbTooLarge);
}

ArchiveWriter::ArchiveWriter(MessageSink& sink, FreeBytesQuery freeBytes, Hooks hooks)
    : sink_(sink), freeBytes_(std::move(freeBytes)), hooks_(std::move(hooks))
{
}

// Returns nullopt so that plan can show the message and leave in one statement.
std::nullopt_t ArchiveWriter::refuse(const std::string& text)
{
    sink_.show(text, MessageKind::Error);
    return std::nullopt;
}

std::optional<ArchivePlan> ArchiveWriter::plan(const fs::path& archive, int kind,
                                               const std::vector<ArchiveWriteItem>& items)
{
    if (archive.empty()) return refuse("No Tar File Specified");
    // Checked even when the archive exists, although the kind found in the file then replaces the
    // one passed in.
    if (kind != int(TFileKind::fkBigf) && kind != int(TFileKind::fkCofb))
        return refuse("Unknown TAR_type value.");
    const std::string notAnArchive = archive.string() + " is not a valid Ostra TAR archive";

    ArchivePlan plan;
    plan.kind = static_cast<TFileKind>(kind);
    std::error_code error;
    plan.existing = fs::exists(archive, error);
    std::vector<OldEntry> old;
    if (plan.existing) {
        // Optional because the file is opened inside the try block but is still needed after it
        // for its size and directory.
        std::optional<InFile> file;
        TFileKind found = TFileKind::fkUnknown;
        try {
            found = Ostra_FileType(archive, 0);
            file.emplace(archive);
        } catch (const OstraIoError&) {
            return refuse("Error Opening File");
        }
        if (found != TFileKind::fkBigf && found != TFileKind::fkCofb) return refuse(notAnArchive);
        plan.kind = found;
        // A bare file name has no parent path; its folder is the current one.
        const fs::path folder = archive.parent_path().empty() ? fs::current_path(error) : archive.parent_path();
        // Without a query the value is -1, which is below even an empty file's size, so unknown
        // free space is refused too.
        const std::int64_t free = freeBytes_ ? freeBytes_(folder) : -1;
        if (free < file->size()) return refuse("Insufficient Disk Space to Complete this Operation");
        try {
            if (found == TFileKind::fkBigf) {
                BigfDirectory directory = readBigfDirectory(*file);
                plan.oldBigfHeader = directory.header;
                old = toOldEntries(directory.entries);
            } else {
                old = toOldEntries(readCofbDirectory(*file).entries);
            }
        } catch (const OstraError&) {
            return refuse(notAnArchive);
        }
    }
    plan.oldCount = old.size();

    std::vector<std::int64_t> sourceSizes;
    for (const ArchiveWriteItem& item : items) {
        // An unreadable source throws instead of being refused with a message. The sizes taken
        // here fix the layout, and write compares them again.
        const auto size = fs::file_size(item.source, error);
        if (error) throw OstraIoError(OstraIoError::Stage::Open, item.source.string(), error.message());
        sourceSizes.push_back(static_cast<std::int64_t>(size));
    }
    // An item fills at most one entry. If two old entries are called "x" and one item is too, the
    // first is replaced and the second keeps its data; of two such items facing one old entry, the
    // second is appended.
    std::vector<bool> used(items.size(), false);
    for (const OldEntry& entry : old) {
        // Starts as a record that keeps its old data; a match below changes the source and size
        // only, so the old spelling of the name survives.
        ArchivePlanRecord record{entry.name, std::nullopt, entry.offset, entry.size, 0};
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (used[i] || !sameNameIgnoringCase(items[i].entryName, entry.name)) continue;
            used[i] = true;
            plan.consumedItems.push_back(i);
            record.item = i;
            record.sourceOffset = 0;
            record.size = sourceSizes[i];
            break;
        }
        // Old entries keep their order and come first, which write relies on when it compares an
        // index with oldCount.
        plan.records.push_back(std::move(record));
    }
    // The indexes were gathered in directory order; the caller is promised list order.
    std::sort(plan.consumedItems.begin(), plan.consumedItems.end());
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!used[i]) plan.records.push_back({items[i].entryName, i, 0, sourceSizes[i], 0});
    // The limits are tested on the offsets and lengths that layOut computes, so it has to run
    // first.
    layOut(plan);
    checkArchiveLimits(plan);
    return plan;
}

void ArchiveWriter::write(const fs::path& archive, const ArchivePlan& plan,
                          const std::vector<ArchiveWriteItem>& items)
{
    std::optional<InFile> oldArchive;
    // Stays open during the copy, since kept entries are read from the old archive while the
    // replacement is being written.
    if (plan.existing) oldArchive.emplace(archive);
    if (hooks_.progress) {
        // The gauge counts old entries from 0, so its end is the last index. The test for 0 avoids
        // an unsigned wrap when there are none.
        hooks_.progress->setRange(0, static_cast<int>(plan.oldCount > 0 ? plan.oldCount - 1 : 0));
        hooks_.progress->show();
    }
    replaceFileContent(archive, [&](const ContentSink& sink) {
        sink(headerAndDirectory(plan));
        for (std::size_t index = 0; index < plan.records.size(); ++index) {
            const ArchivePlanRecord& record = plan.records[index];
            if (index < plan.oldCount) {
                if (hooks_.onOldEntry) hooks_.onOldEntry(index, plan.oldCount);
                if (hooks_.progress) hooks_.progress->setProgress(static_cast<int>(index));
            }
            // A record without an item comes only from an old directory, so oldArchive is set
            // here.
            if (!record.item) {
                copyFileRange(*oldArchive, record.sourceOffset, record.size, sink, hooks_.pump);
            } else {
                const ArchiveWriteItem& item = items[*record.item];
                const InFile source(item.source);
                // The directory is already written with the planned sizes. One byte more or less
                // would shift every later record away from its stored offset, so the exception
                // abandons the replacement.
                if (source.size() != record.size)
                    throw OstraIoError(OstraIoError::Stage::Read, item.source.string(),
                                       "The file changed while the archive was written");
                copyFileRange(source, 0, record.size, sink, hooks_.pump);
            }
        }
        // The data is written (1) and the rename comes next (2): a replacement has no delete between.
        if (hooks_.progress) {
            // The range is set anew, so the gauge now counts closing steps instead of entries.
            hooks_.progress->setRange(0, 3);
            hooks_.progress->setProgress(2);
        }
        // Has to be the last step of the callback: all content has been handed over and the old
        // archive is still in place.
        if (hooks_.beforeRename) hooks_.beforeRename();
    });
    if (hooks_.progress) {
        hooks_.progress->setProgress(3);
        hooks_.progress->hide();
    }
}

// An empty list means that nothing was replaced, while nullopt means a refusal. If write throws,
// no items are reported as consumed.
std::optional<std::vector<std::size_t>> ArchiveWriter::run(const fs::path& archive, int kind,
                                                           const std::vector<ArchiveWriteItem>& items)
{
    const std::optional<ArchivePlan> planned = plan(archive, kind, items);
    if (!planned) return std::nullopt;
    write(archive, *planned, items);
    return planned->consumedItems;
}

}  // namespace ostra
