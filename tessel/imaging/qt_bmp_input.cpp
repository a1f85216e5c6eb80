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
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;

struct BmpLayout {
    std::int64_t width = 0;
    std::int64_t height = 0;  // negative: rows stored top-down
    int bits = 0;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    std::size_t entryBytes = 4;
    std::size_t tableOffset = 0;
    std::size_t tableBytes = 0;  // the colour table Qt reads for a palette picture
    std::size_t fieldsEnd = 0;   // where Qt has read all it reads before the pixels
    std::size_t pixelOffset = 0;
    bool palette = false;
    bool runLength = false;
};

// Any BMP whose sides fit the cap; `palette` tells the indexed kinds apart.
std::optional<BmpLayout> readHeader(std::span<const std::uint8_t> bmp)
{
    common::BasicByteReader<> in(bmp);
    if (in.u8() != 'B' || in.u8() != 'M') return std::nullopt;
    BmpLayout h;
    in.seek(10);
    h.pixelOffset = in.u32le();
    const std::uint32_t headerBytes = in.u32le();
    // Qt reads the info headers it knows with 32-bit sides and any other header size as
    // the old one with 16-bit sides: read them as Qt will, so the checks below see the
    // picture Qt makes.
    const bool infoHeader = headerBytes == kInfoHeaderBytes || headerBytes == 64 || headerBytes == 108 ||
                            headerBytes == 124;
    if (!infoHeader) {
        h.width = in.u16le();
        h.height = in.u16le();
        in.skip(2);
        h.bits = in.u16le();
        h.entryBytes = 3;
    } else {
        h.width = static_cast<std::int32_t>(in.u32le());
        h.height = static_cast<std::int32_t>(in.u32le());
        in.skip(2);
        h.bits = in.u16le();
        h.compression = in.u32le();
        in.skip(12);
        h.colorsUsed = in.u32le();
    }
    // Qt reads only these depths and refuses the others itself; no buffer here may be
    // sized by a depth it would refuse.
    if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 16 && h.bits != 24 && h.bits != 32) return std::nullopt;
    h.tableOffset = 14 + std::size_t(headerBytes);
    h.palette = (h.compression == 0 && (h.bits == 1 || h.bits == 4 || h.bits == 8)) ||
                (h.compression == kRle8 && h.bits == 8) || (h.compression == kRle4 && h.bits == 4);
    if (h.palette) h.tableBytes = (h.colorsUsed != 0 ? h.colorsUsed : std::size_t(1) << h.bits) * h.entryBytes;
    // The 40-byte header keeps its colour masks right behind it.
    const bool masksBehind = headerBytes == kInfoHeaderBytes;
    const std::size_t maskBytes = masksBehind && h.compression == kBitFields        ? 12
                                  : masksBehind && h.compression == kAlphaBitFields ? 16
                                                                                    : 0;
    h.fieldsEnd = h.tableOffset + maskBytes + h.tableBytes;
    h.runLength = h.compression == kRle8 || h.compression == kRle4;
    if (!common::checkedImageBytes(h.width, std::abs(h.height), 32)) return std::nullopt;
    return h;
}

std::optional<BmpLayout> tryHeader(std::span<const std::uint8_t> bmp)
{
    try {
        return readHeader(bmp);
    } catch (const common::ReadPastEnd&) {
        return std::nullopt;
    }
}

std::size_t rowCount(const BmpLayout& h) { return static_cast<std::size_t>(std::abs(h.height)); }

std::size_t strideOf(const BmpLayout& h, int bits) { return (static_cast<std::size_t>(h.width) * bits + 31) / 32 * 4; }

std::span<const std::uint8_t> pixelData(std::span<const std::uint8_t> bmp, const BmpLayout& h)
{
    return h.pixelOffset < bmp.size() ? bmp.subspan(h.pixelOffset) : std::span<const std::uint8_t>();
}

// Uncompressed rows that end before the last row (run-length data says nothing about its
// size). The file may even end before its pixel data, in bytes that Qt skips (a colour
// table a picture without palette does not use), once Qt has all it reads before the pixels.
bool pixelsCutShort(std::span<const std::uint8_t> bmp, const BmpLayout& h)
{
    const bool endsWhereQtReadsPixels = h.pixelOffset <= bmp.size() || bmp.size() >= h.fieldsEnd;
    return !h.runLength && endsWhereQtReadsPixels && pixelData(bmp, h).size() < strideOf(h, h.bits) * rowCount(h);
}

// A cut-short file whose data covers too little of its picture is damaged: refused
// before Qt makes a picture of the header's size.
bool tooLittleData(std::span<const std::uint8_t> bmp, const BmpLayout& h)
{
    const std::int64_t surfaceBytes = 4 * h.width * std::int64_t(rowCount(h));
    if (h.runLength) {
        const std::int64_t pixels = h.width * std::int64_t(rowCount(h));
        const std::int64_t given = common::countBmpRlePixels(pixelData(bmp, h), h.bits == 4, h.width,
                                                             static_cast<std::int64_t>(rowCount(h)));
        return !common::keepsCutShortPicture(given, pixels, surfaceBytes);
    }
    const auto needed = static_cast<std::int64_t>(strideOf(h, h.bits) * rowCount(h));
    return !common::keepsCutShortPicture(static_cast<std::int64_t>(pixelData(bmp, h).size()), needed, surfaceBytes);
}

// The file as it is with its pixel array completed by zero bytes (palette index 0). One
// that ends before its pixel data gets them behind its last byte: Qt cannot seek past the
// end, and would read the pixels from wherever it stopped.
std::vector<std::uint8_t> padPixels(std::span<const std::uint8_t> bmp, const BmpLayout& h)
{
    const std::size_t pixelOffset = std::min(h.pixelOffset, bmp.size());
    common::ByteWriter padded;
    padded.append(bmp);
    if (pixelOffset != h.pixelOffset) padded.patchU32le(10, static_cast<std::uint32_t>(pixelOffset));
    const std::size_t end = pixelOffset + strideOf(h, h.bits) * rowCount(h);
    if (end > bmp.size()) padded.zeros(end - bmp.size());
    return std::move(padded.bytes());
}

// Qt reads palette pictures (run-length ones as rewritten) as 8-bit indices, 1-bit
// ones as bits, and the others as 32-bit pixels.
QImage::Format qtFormatOf(const BmpLayout& h)
{
    if (!h.palette) return QImage::Format_RGB32;
    return h.bits == 1 ? QImage::Format_Mono : QImage::Format_Indexed8;
}
}  // namespace

std::optional<std::vector<std::uint8_t>> rewriteBmpForQt(std::span<const std::uint8_t> bmp)
{
    const std::optional<BmpLayout> header = tryHeader(bmp);
    if (!header) return std::nullopt;
    const BmpLayout& h = *header;
    if (!h.palette) {
        if (!pixelsCutShort(bmp, h)) return std::nullopt;
        return padPixels(bmp, h);
    }
    const bool runLength = h.runLength;
    const std::size_t fullTable = std::size_t(1) << h.bits;
    const bool tableCutShort = h.pixelOffset > h.tableOffset && h.pixelOffset - h.tableOffset < h.tableBytes;
    if (!runLength && !tableCutShort) return pixelsCutShort(bmp, h) ? std::optional(padPixels(bmp, h)) : std::nullopt;

    // The entries before the pixel data (or the end of the file).
    std::size_t entries = std::min<std::size_t>(h.colorsUsed != 0 ? h.colorsUsed : fullTable, fullTable);
    const std::size_t tableEnd = h.pixelOffset > h.tableOffset ? std::min(h.pixelOffset, bmp.size()) : bmp.size();
    entries = std::min(entries, tableEnd > h.tableOffset ? (tableEnd - h.tableOffset) / h.entryBytes : 0);

    const int bits = runLength ? 8 : h.bits;
    const std::size_t rows = rowCount(h);
    const std::size_t stride = strideOf(h, bits);
    // Index 0 wherever the source gives nothing.
    std::vector<std::uint8_t> pixels(stride * rows, 0);
    const std::span<const std::uint8_t> data = pixelData(bmp, h);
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
    const std::optional<BmpLayout> header = tryHeader(bmp);
    // A picture that cannot be held beside its surface is refused before a rewrite
    // expands or pads its pixels.
    if (header && !fitsBesideItsSurface(QSize(static_cast<int>(header->width), static_cast<int>(rowCount(*header))),
                                        qtFormatOf(*header)))
        return {};
    if (header && tooLittleData(bmp, *header)) return {};
    const std::optional<std::vector<std::uint8_t>> rewritten = rewriteBmpForQt(bmp);
    return readCappedImage(rewritten ? std::span<const std::uint8_t>(*rewritten) : bmp, "bmp");
}

}  // namespace tessel::imaging
