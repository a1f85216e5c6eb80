/*
 * Writes and reads BIGF archives in memory. The build side works out the directory length first,
 * because every data offset is counted from the start of the archive and so depends on it. The
 * parse side walks the directory in order and copies out each entry's data, giving up on the whole
 * archive at the first entry that does not fit.
 */
#include "tools/bigf/bigf_layout.h"

#include "common/byte_reader.h"
#include "common/byte_writer.h"

#include <algorithm>

namespace demo::bigf {
namespace {

std::span<const std::uint8_t> bytesOf(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::vector<std::uint8_t> build(const std::vector<Entry>& entries)
{
    // Each entry takes 8 bytes for offset and size, its name and a zero byte. One entry "a.txt"
    // with 10 data bytes gives a directory of 14, a header of 30, a first offset of 30 and an
    // archive of 40 bytes.
    std::uint32_t directoryLength = 0;
    for (const Entry& entry : entries) directoryLength += 8 + static_cast<std::uint32_t>(entry.name.size()) + 1;
    const std::uint32_t headerLength = 16 + directoryLength;

    common::ByteWriter out;
    out.append(bytesOf("BIGF"));
    out.u32be(0);  // archive size, patched below
    out.u32be(static_cast<std::uint32_t>(entries.size()));
    out.u32be(headerLength);
    std::uint32_t offset = headerLength;
    for (const Entry& entry : entries) {
        out.u32be(offset);
        out.u32be(static_cast<std::uint32_t>(entry.data.size()));
        out.append(bytesOf(entry.name));
        out.u8(0);
        offset += static_cast<std::uint32_t>(entry.data.size());
    }
    for (const Entry& entry : entries) out.append(entry.data);
    out.patchU32be(4, static_cast<std::uint32_t>(out.size()));
    return std::move(out.bytes());
}

std::optional<std::vector<Entry>> parse(std::span<const std::uint8_t> archive)
{
    try {
        common::ByteReader in(archive);
        const auto magic = in.bytes(4);
        if (!std::equal(magic.begin(), magic.end(), "BIGF")) return std::nullopt;
        in.u32be();
        const std::uint32_t count = in.u32be();
        in.u32be();
        std::vector<Entry> entries;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t offset = in.u32be();
            const std::uint32_t size = in.u32be();
            std::string name;
            for (std::uint8_t c = in.u8(); c != 0; c = in.u8()) name += static_cast<char>(c);
            // The offset is tested first so that the subtraction cannot go below zero, and no
            // 32-bit sum can wrap. With 40 bytes and offset 30, size 10 passes and 11 fails.
            if (offset > archive.size() || size > archive.size() - offset) return std::nullopt;
            const auto data = archive.subspan(offset, size);
            entries.push_back({std::move(name), {data.begin(), data.end()}});
        }
        return entries;
    } catch (const common::ReadPastEnd&) {
        return std::nullopt;
    }
}

}  // namespace demo::bigf
