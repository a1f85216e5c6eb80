#include "tessel/imaging/qt_bmp_input.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "common/bmp_rle.h"
#include "common/byte_reader.h"
#include "common/byte_writer.h"
#include "common/image_limits.h"
#include "tessel/imaging/capped_image_reader.h"

namespace tessel::imaging {

namespace {
constexpr std::uint32_t kCoreHeaderBytes = 12;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;

struct PaletteBmp {
    std::int64_t width = 0;
    std::int64_t height = 0;  // negative: rows stored top-down
    int bits = 0;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    std::size_t entryBytes = 4;
    std::size_t tableOffset = 0;
    std::size_t pixelOffset = 0;
};

std::optional<PaletteBmp> readHeader(std::span<const std::uint8_t> bmp)
{
    common::BasicByteReader<> in(bmp);
    if (in.u8() != 'B' || in.u8() != 'M') return std::nullopt;
    PaletteBmp h;
    in.seek(10);
    h.pixelOffset = in.u32le();
    const std::uint32_t headerBytes = in.u32le();
    if (headerBytes == kCoreHeaderBytes) {
        h.width = in.u16le();
        h.height = in.u16le();
        in.skip(2);
        h.bits = in.u16le();
        h.entryBytes = 3;
    } else if (headerBytes >= kInfoHeaderBytes) {
        h.width = static_cast<std::int32_t>(in.u32le());
        h.height = static_cast<std::int32_t>(in.u32le());
        in.skip(2);
        h.bits = in.u16le();
        h.compression = in.u32le();
        in.skip(12);
        h.colorsUsed = in.u32le();
    } else {
        return std::nullopt;
    }
    h.tableOffset = 14 + std::size_t(headerBytes);
    const bool known = (h.compression == 0 && (h.bits == 1 || h.bits == 4 || h.bits == 8)) ||
                       (h.compression == kRle8 && h.bits == 8) || (h.compression == kRle4 && h.bits == 4);
    if (!known || !common::checkedImageBytes(h.width, std::abs(h.height), 8, 4)) return std::nullopt;
    return h;
}
}  // namespace

std::optional<std::vector<std::uint8_t>> rewriteBmpForQt(std::span<const std::uint8_t> bmp)
{
    std::optional<PaletteBmp> header;
    try {
        header = readHeader(bmp);
    } catch (const common::ReadPastEnd&) {
        return std::nullopt;
    }
    if (!header) return std::nullopt;
    const PaletteBmp& h = *header;
    const bool runLength = h.compression != 0;
    const std::size_t fullTable = std::size_t(1) << h.bits;
    const std::size_t tableBytesRead = (h.colorsUsed != 0 ? h.colorsUsed : fullTable) * h.entryBytes;
    const bool tableCutShort = h.pixelOffset > h.tableOffset && h.pixelOffset - h.tableOffset < tableBytesRead;
    if (!runLength && !tableCutShort) return std::nullopt;

    // The entries before the pixel data (or the end of the file).
    std::size_t entries = std::min<std::size_t>(h.colorsUsed != 0 ? h.colorsUsed : fullTable, fullTable);
    const std::size_t tableEnd = h.pixelOffset > h.tableOffset ? std::min(h.pixelOffset, bmp.size()) : bmp.size();
    entries = std::min(entries, tableEnd > h.tableOffset ? (tableEnd - h.tableOffset) / h.entryBytes : 0);

    const int bits = runLength ? 8 : h.bits;
    const std::size_t rows = static_cast<std::size_t>(std::abs(h.height));
    const std::size_t stride = (static_cast<std::size_t>(h.width) * bits + 31) / 32 * 4;
    // Index 0 wherever the source gives nothing.
    std::vector<std::uint8_t> pixels(stride * rows, 0);
    const std::span<const std::uint8_t> data =
        h.pixelOffset < bmp.size() ? bmp.subspan(h.pixelOffset) : std::span<const std::uint8_t>();
    if (runLength) {
        common::expandBmpRle(data, h.bits == 4, h.width, static_cast<std::int64_t>(rows),
                             [&](std::int64_t x, std::int64_t row, int index) {
                                 pixels[static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(x)] =
                                     static_cast<std::uint8_t>(index);
                             });
    } else {
        std::copy_n(data.begin(), std::min(data.size(), pixels.size()), pixels.begin());
    }

    const std::size_t tableSize = std::size_t(1) << bits;
    const auto offset = static_cast<std::uint32_t>(14 + kInfoHeaderBytes + 4 * tableSize);
    common::ByteWriter out;
    out.u8('B');
    out.u8('M');
    out.u32le(static_cast<std::uint32_t>(offset + pixels.size()));
    out.u32le(0);
    out.u32le(offset);
    out.u32le(kInfoHeaderBytes);
    out.u32le(static_cast<std::uint32_t>(h.width));
    out.u32le(static_cast<std::uint32_t>(h.height));
    out.u16le(1);
    out.u16le(static_cast<std::uint16_t>(bits));
    out.u32le(0);
    out.u32le(static_cast<std::uint32_t>(pixels.size()));
    out.zeros(16);
    for (std::size_t i = 0; i < tableSize; ++i) {
        if (i < entries) {
            const std::uint8_t* entry = bmp.data() + h.tableOffset + i * h.entryBytes;
            out.append(std::span(entry, 3));
            out.u8(0);
        } else {
            out.zeros(4);
        }
    }
    out.append(pixels);
    return std::move(out.bytes());
}

QImage readCappedBmp(std::span<const std::uint8_t> bmp)
{
    const std::optional<std::vector<std::uint8_t>> rewritten = rewriteBmpForQt(bmp);
    return readCappedImage(rewritten ? std::span<const std::uint8_t>(*rewritten) : bmp, "bmp");
}

}  // namespace tessel::imaging
