/*
 * Turns a bitmap into a complete PNG held in data_. EncodeGraphic first brings the picture to
 * 8-bit indices or 24-bit colour, filteredImageData lays its rows out pass by pass with a filter
 * byte before each, and zlib compresses that whole block in one call. ChunkWriter then frames the
 * header, the optional chunks, the palette and the compressed data in the order the format asks
 * for. The result reaches data_ only at the end, so a run that returns false leaves it empty.
 */
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "common/byte_writer.h"
#include "common/png_rows.h"
#include "ostra/formats/core/png.h"
#include "ostra/formats/core/png_chunks.h"

namespace ostra {

namespace {

// Appends one chunk: length, type, payload and the CRC over type and payload.
class ChunkWriter {
public:
    explicit ChunkWriter(common::ByteWriter& out) : out_(out) {}

    void chunk(const char (&type)[5], std::span<const std::uint8_t> payload)
    {
        // The length counts the payload alone: IHDR announces 13 bytes although the whole chunk
        // takes 4 + 4 + 13 + 4 = 25.
        out_.u32be(static_cast<std::uint32_t>(payload.size()));
        const std::size_t typeAt = out_.size();
        out_.append(std::span(reinterpret_cast<const std::uint8_t*>(type), 4));
        out_.append(payload);
        // Taken after both appends and from an offset, because growing the writer may move its
        // bytes and leave an earlier pointer dangling.
        const std::uint8_t* covered = out_.bytes().data() + typeAt;
        out_.u32be(static_cast<std::uint32_t>(::crc32(0, covered, static_cast<uInt>(out_.size() - typeAt))));
    }

private:
    common::ByteWriter& out_;
};

// The filtered image data: every row of every non-empty pass as the filter byte and
// the filtered samples (indices, or R, G, B).
Block filteredImageData(const Bitmap& picture, bool interlace, std::uint8_t filter)
{
    const std::size_t bpp = picture.format() == PixelFormat::pf8 ? 1 : 3;
    const std::int64_t width = picture.width();
    const std::int64_t height = picture.height();
    const std::span<const common::png::Pass> passes =
        interlace ? std::span<const common::png::Pass>(common::png::kAdam7)
                  : std::span<const common::png::Pass>(&common::png::kWholeImage, 1);

    // The block is sized exactly: a 3x2 pf24 picture without interlacing needs 2 * (1 + 3 * 3) =
    // 20 bytes. The copying loop below has to skip the same empty passes, or `at` would not end at
    // this total.
    std::size_t total = 0;
    for (const auto& pass : passes) {
        const std::int64_t w = common::png::passExtent(width, pass.firstColumn, pass.columnStep);
        const std::int64_t h = common::png::passExtent(height, pass.firstRow, pass.rowStep);
        if (w > 0 && h > 0) total += static_cast<std::size_t>(h * (1 + w * static_cast<std::int64_t>(bpp)));
    }
    Block data(total);

    const std::size_t widest = static_cast<std::size_t>(width) * bpp;
    std::vector<std::uint8_t> current(widest), above(widest);
    std::size_t at = 0;
    for (const auto& pass : passes) {
        const std::int64_t w = common::png::passExtent(width, pass.firstColumn, pass.columnStep);
        const std::int64_t h = common::png::passExtent(height, pass.firstRow, pass.rowStep);
        if (w <= 0 || h <= 0) continue;
        const std::size_t length = static_cast<std::size_t>(w) * bpp;
        // The first row of a pass is filtered against zeros, while above may still hold the last
        // row of the previous pass. Clearing length bytes is enough, as no row of this pass is
        // longer.
        std::fill(above.begin(), above.begin() + static_cast<std::ptrdiff_t>(length), 0);
        for (std::int64_t r = 0; r < h; ++r) {
            const std::uint8_t* source = picture.scanLine(static_cast<int>(pass.firstRow + r * pass.rowStep));
            std::uint8_t* raw = current.data();
            std::size_t x = static_cast<std::size_t>(pass.firstColumn);
            const auto step = static_cast<std::size_t>(pass.columnStep);
            if (bpp == 1) {
                for (std::size_t i = 0; i < length; ++i, x += step) raw[i] = source[x];
            } else {
                for (std::size_t i = 0; i < length; i += 3, x += step) {
                    // The bitmap holds blue, green, red; PNG wants red, green, blue.
                    raw[i] = source[3 * x + 2];
                    raw[i + 1] = source[3 * x + 1];
                    raw[i + 2] = source[3 * x];
                }
            }
            data[at] = filter;
            common::png::filterRow(filter, raw, above.data(), data.data() + at + 1, length, bpp);
            at += 1 + length;
            // Filters predict from unfiltered samples, so the raw row, not its filtered output,
            // becomes the one above. The other buffer is reused for the next row.
            std::swap(current, above);
        }
    }
    return data;
}

}  // namespace

bool TPNG::EncodeGraphic(const Bitmap& picture)
{
    data_.clear();
    Bitmap converted;
    const Bitmap* source = &picture;
    // Other formats go through a pf24 copy, so the caller's picture stays as it is and an alpha
    // channel is not written.
    if (picture.format() != PixelFormat::pf8 && picture.format() != PixelFormat::pf24) {
        converted = picture;
        converted.convertTo(PixelFormat::pf24);
        source = &converted;
    }
    const bool indexed = source->format() == PixelFormat::pf8;

    Block compressed;
    try {
        const Block raw = filteredImageData(*source, Interlace, Filter);
        // compressBound gives the worst case for this input; compress2 then replaces it with the
        // size really used, to which the block is cut below.
        uLongf compressedSize = compressBound(static_cast<uLong>(raw.size()));
        compressed.resize(compressedSize);
        const int rc = compress2(compressed.data(), &compressedSize, raw.data(), static_cast<uLong>(raw.size()),
                                 CompressionLevel);
        if (rc != Z_OK) {
            const std::string message = deflateErrorText(rc);
            if (!message.empty()) sink_.show(message, MessageKind::Plain);
            return false;
        }
        compressed.resize(compressedSize);
    } catch (const std::bad_alloc&) {
        sink_.show("error allocating memory for png data", MessageKind::Plain);
        return false;
    }

    common::ByteWriter out;
    out.append(kPngSignature);
    ChunkWriter chunks(out);

    common::ByteWriter header;
    header.u32be(static_cast<std::uint32_t>(source->width()));
    header.u32be(static_cast<std::uint32_t>(source->height()));
    header.u8(8);
    // Colour type 3 means palette indices and 2 means RGB triples, matching the one or three bytes
    // per pixel of the filtered data.
    header.u8(indexed ? 3 : 2);
    header.u8(Compression);
    header.u8(0);
    header.u8(Interlace ? 1 : 0);
    chunks.chunk("IHDR", header.bytes());

    if (WriteGamma) {
        common::ByteWriter gamma;
        // PNG stores gamma times 100000, so this is a gamma of 1.0.
        gamma.u32be(100000);
        chunks.chunk("gAMA", gamma.bytes());
    }
    if (WriteChromaticity) {
        common::ByteWriter chroma;
        // White point, red, green and blue as x, y pairs, also times 100000: 31270 stands for
        // 0.3127.
        for (std::uint32_t v : {31270u, 32900u, 64000u, 33000u, 30000u, 60000u, 15000u, 6000u}) chroma.u32be(v);
        chunks.chunk("cHRM", chroma.bytes());
    }
    if (WriteAspect) {
        // Dots per inch become pixels per metre: 96 dpi gives 96 / 0.0254 = 3779.5, stored as
        // 3780. The unit byte 1 below says metre.
        const auto perMetre = static_cast<std::uint32_t>(std::lround(Env.dpi / 0.0254));
        common::ByteWriter physical;
        physical.u32be(perMetre);
        physical.u32be(perMetre);
        physical.u8(1);
        chunks.chunk("pHYs", physical.bytes());
    }
    if (indexed) {
        // All 256 entries are written whatever the table's size; those it lacks stay black. The
        // chunk has to come before IDAT.
        std::array<std::uint8_t, 768> palette{};
        const ColorTable& table = source->colorTable();
        for (std::size_t i = 0; i < table.size() && i < 256; ++i) {
            palette[3 * i] = table[i].r;
            palette[3 * i + 1] = table[i].g;
            palette[3 * i + 2] = table[i].b;
        }
        chunks.chunk("PLTE", palette);
    }
    chunks.chunk("IDAT", compressed);
    if (WriteTime) {
        const std::tm now = Env.localTime();
        common::ByteWriter time;
        // std::tm counts years from 1900 and months from 0, while tIME holds the full year and
        // months 1 to 12.
        time.u16be(static_cast<std::uint16_t>(now.tm_year + 1900));
        time.u8(static_cast<std::uint8_t>(now.tm_mon + 1));
        time.u8(static_cast<std::uint8_t>(now.tm_mday));
        time.u8(static_cast<std::uint8_t>(now.tm_hour));
        time.u8(static_cast<std::uint8_t>(now.tm_min));
        time.u8(static_cast<std::uint8_t>(now.tm_sec));
        chunks.chunk("tIME", time.bytes());
    }
    chunks.chunk("IEND", {});
    data_ = std::move(out.bytes());
    return true;
}

}  // namespace ostra
