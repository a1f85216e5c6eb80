/*
 * Reads a TIFF header and its linked chain of image directories, then answers tag lookups from the
 * entries it holds. The TFileTiff constructor settles the byte order first, because all later
 * numbers, from the 42 to the strip offsets, go through u16 and u32. A TGraphicTiff keeps its
 * entries without their values and goes back to its owner to fetch them, so the owner and the
 * file's bytes must both outlive it.
 */
#include "ostra/formats/core/tiff_directory.h"

#include <algorithm>
#include <utility>

namespace ostra::tiff {

namespace {

constexpr std::size_t kMaxDirectories = 256;

// An unknown type gives 0, which values() takes as "no values" before it divides by the size.
std::size_t fieldSize(std::uint16_t type)
{
    switch (type) {
    case Byte:
    case Ascii: return 1;
    case Short: return 2;
    case Long: return 4;
    case Rational: return 8;
    default: return 0;
    }
}

}  // namespace

// There is no bounds check, so the caller must know that at + 1 lies inside the file. Bytes 01 02
// give 0x0201 in an "II" file and 0x0102 in an "MM" file.
std::uint32_t TFileTiff::u16(std::size_t at) const
{
    const std::uint32_t a = file_[at], b = file_[at + 1];
    return littleEndian_ ? a | b << 8 : a << 8 | b;
}

std::uint32_t TFileTiff::u32(std::size_t at) const
{
    return littleEndian_ ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2);
}

TFileTiff::TFileTiff(std::span<const std::uint8_t> file) : file_(file)
{
    if (file.size() < 8) return;
    if (file[0] == 'I' && file[1] == 'I')
        littleEndian_ = true;
    else if (file[0] == 'M' && file[1] == 'M')
        littleEndian_ = false;
    else
        return;
    if (u16(2) != 42) return;
    valid_ = true;

    // The bytes each directory read takes, its next offset included. A directory that
    // shares bytes with one already read (or is one of them again) would hold the same
    // entries twice: such a chain is refused, so the entries held stay within the file's size.
    std::vector<std::pair<std::size_t, std::size_t>> taken;
    std::uint32_t offset = u32(4);
    // Offsets below 8 would point into the header, and the count needs two bytes; size() - 2
    // cannot wrap because the size is at least 8 here. A chain that stops early keeps the
    // directories already read.
    while (offset > 7 && offset <= file.size() - 2 && directories_.size() < kMaxDirectories) {
        const std::size_t count = u16(offset);
        const std::size_t entriesAt = std::size_t(offset) + 2;
        if (count * 12 > file.size() - entriesAt) break;
        const std::size_t end = std::min(entriesAt + 12 * count + 4, file.size());
        const bool overlaps = std::any_of(taken.begin(), taken.end(), [&](const auto& range) {
            return offset < range.second && range.first < end;
        });
        if (overlaps) {
            directories_.clear();
            valid_ = false;
            return;
        }
        taken.emplace_back(offset, end);
        std::vector<Entry> entries(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t at = entriesAt + 12 * i;
            entries[i] = {static_cast<std::uint16_t>(u16(at)), static_cast<std::uint16_t>(u16(at + 2)), u32(at + 4),
                          at + 8};
        }
        directories_.emplace_back(*this, std::move(entries));
        const std::size_t nextAt = entriesAt + 12 * count;
        offset = file.size() - nextAt >= 4 ? u32(nextAt) : 0;
    }
}

const Entry* TGraphicTiff::FindEntry(std::uint16_t tag) const
{
    // Searching from the back makes the last of several entries with the same tag win.
    const auto found = std::find_if(entries_.rbegin(), entries_.rend(), [tag](const Entry& e) { return e.tag == tag; });
    return found == entries_.rend() ? nullptr : &*found;
}

std::vector<std::uint32_t> TGraphicTiff::values(const Entry& entry) const
{
    const std::size_t size = fieldSize(entry.type);
    if (size == 0 || size > 4) return {};
    const std::span<const std::uint8_t> file = owner_.bytes();
    std::size_t at = entry.valueAt;
    // Up to four bytes sit in the value field itself: two SHORTs do, three take 6 bytes and are
    // reached through an offset. The 64-bit product keeps a huge count from wrapping to a small
    // one.
    if (std::uint64_t(entry.count) * size > 4) at = owner_.u32(entry.valueAt);
    if (at > file.size()) return {};
    const std::size_t count = std::min<std::size_t>(entry.count, (file.size() - at) / size);
    std::vector<std::uint32_t> result(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t p = at + i * size;
        result[i] = size == 1 ? file[p] : size == 2 ? owner_.u16(p) : owner_.u32(p);
    }
    return result;
}

std::optional<std::uint32_t> TGraphicTiff::firstValue(std::uint16_t tag) const
{
    const Entry* entry = FindEntry(tag);
    if (!entry) return std::nullopt;
    const auto all = values(*entry);
    if (all.empty()) return std::nullopt;
    return all.front();
}

std::optional<std::vector<Strip>> TGraphicTiff::strips() const
{
    const Entry* offsets = FindEntry(StripOffsets);
    const Entry* counts = FindEntry(StripByteCounts);
    if (!offsets || !counts || offsets->count != counts->count) return std::nullopt;
    const auto o = values(*offsets);
    const auto c = values(*counts);
    // values() may return fewer numbers than the entry's count, so a table cut off by the file's
    // end is refused whole.
    if (o.size() != offsets->count || c.size() != o.size() || o.empty()) return std::nullopt;
    std::vector<Strip> table(o.size());
    for (std::size_t i = 0; i < o.size(); ++i) table[i] = {o[i], c[i]};
    return table;
}

}  // namespace ostra::tiff
