/*
 * Picks the kind of metafile from its first bytes, then walks its records and gathers the
 * stretched bitmaps as a list of draws in picture pixels. Both readers end in drawRecords, which
 * weighs the whole list against the drawing limit before it creates the picture, then decodes and
 * draws the bitmaps in file order, so later ones cover earlier ones. The list holds spans into the
 * input, not copies, so the file's bytes must outlive the read. A damaged record chain ends the
 * walk and keeps what was gathered; a damaged bitmap costs only its own draw.
 */
#include "ostra/formats/core/metafile.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/byte_writer.h"
#include "ostra/formats/core/bmp.h"
#include "ostra/formats/core/byte_reader.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/image_size.h"
#include "ostra/formats/core/nearest_palette_cache.h"
#include "ostra/formats/core/pixel_access.h"

namespace ostra {

namespace {

inline constexpr const char* kInvalidMetafileText = "Metafile is not valid";

inline constexpr std::uint32_t kEmrHeader = 1;
inline constexpr std::uint32_t kEmrEof = 14;
inline constexpr std::uint32_t kEmrStretchDiBits = 81;
inline constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"
inline constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
inline constexpr std::uint16_t kMetaEof = 0x0000;
inline constexpr std::uint16_t kMetaSetWindowOrg = 0x020B;
inline constexpr std::uint16_t kMetaSetWindowExt = 0x020C;
inline constexpr std::uint16_t kMetaDibStretchBlt = 0x0B41;
inline constexpr std::uint16_t kMetaStretchDib = 0x0F43;

// A packed DIB (info header, table, bits) as a BMP file, so the BMP reader decodes it.
Bitmap decodePackedDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits)
{
    // The file header is 2 + 4 + 4 + 4 = 14 bytes. Its offset to the pixels comes from the length
    // of info, so the caller's split decides where they start: 40 bytes of info give 14 + 40 = 54.
    common::ByteWriter file;
    file.u8('B');
    file.u8('M');
    file.u32le(static_cast<std::uint32_t>(bmp::kFileHeaderBytes + info.size() + bits.size()));
    file.u32le(0);
    file.u32le(static_cast<std::uint32_t>(bmp::kFileHeaderBytes + info.size()));
    file.append(info);
    file.append(bits);
    return loadBmp(file.bytes());
}

// Where the pixels of a packed DIB start: after the header, its bit masks and its table.
std::size_t packedDibBitsOffset(std::span<const std::uint8_t> dib)
{
    ByteReader in(dib);
    const std::uint32_t headerSize = in.u32le();
    if (headerSize == 12) {
        in.seek(10);
        const std::uint16_t bits = in.u16le();
        // The 12-byte header has a table of 3-byte entries, sized by the depth alone: 8 bits give
        // 12 + 3 * 256 = 780. Deeper pixels have no table.
        return 12 + (bits <= 8 ? std::size_t(3) << bits : 0);
    }
    in.seek(14);
    const std::uint16_t bits = in.u16le();
    const std::uint32_t compression = in.u32le();
    in.seek(32);
    const std::uint32_t used = in.u32le();
    std::size_t offset = headerSize;
    // With the 40-byte header the three 4-byte masks follow it; longer headers have them inside
    // their own size.
    if (headerSize == 40 && compression == bmp::kBiBitfields) offset += 12;
    // A stated count wins over the depth; zero means a full table up to 8 bits and none above. 8
    // bits with no count give 40 + 4 * 256 = 1064. The cap of 256 entries keeps a huge count from
    // inflating the offset.
    const std::size_t entries = used != 0 ? used : (bits <= 8 ? std::size_t(1) << bits : 0);
    return offset + 4 * std::min<std::size_t>(entries, 256);
}

// Maps logical coordinates of the metafile onto the picture.
struct Mapping {
    std::int64_t originX = 0, originY = 0;
    std::int64_t extentX = 1, extentY = 1;
    std::int64_t width = 1, height = 1;
    // Measures from the origin, then scales with truncation: an extent of 1440 on a width of 96
    // takes x 720 to 48. A zero extent maps everything to 0 instead of dividing by it, so such
    // draws get no width and are dropped.
    std::int64_t toX(std::int64_t x) const { return extentX == 0 ? 0 : (x - originX) * width / extentX; }
    std::int64_t toY(std::int64_t y) const { return extentY == 0 ? 0 : (y - originY) * height / extentY; }
};

struct StretchDraw {
    // Destination in picture pixels, source in bitmap pixels. A negative destination length
    // mirrors the bitmap; a source length that is not positive draws nothing.
    std::int64_t destX, destY, destWidth, destHeight;
    std::int64_t srcX, srcY, srcWidth, srcHeight;
};

// A stretched-bitmap record: where it draws and its DIB's info and bits.
struct DibRecord {
    StretchDraw draw;
    // Both spans point into the metafile's bytes; info runs up to the end of the colour table.
    std::span<const std::uint8_t> info;
    std::span<const std::uint8_t> bits;
};

// Drawing costs in proportion to the pixels drawn; a file whose records would
// together draw more than this many times the picture's pixels is refused, which
// bounds the work by the picture's size.
inline constexpr std::int64_t kMostDrawsPerPixel = 16;

// The steps [first, end) of one axis of a draw that land inside a side of `size`.
struct Steps {
    std::int64_t first, end;
    // The two limits can cross when the draw lies wholly outside, hence the floor of 0.
    std::int64_t count() const { return std::max<std::int64_t>(0, end - first); }
};

// Step i lands on pixel origin + i * step, and the steps whose pixel is in 0..size-1 are solved
// for directly, so a huge span costs no loop.
Steps stepsInside(std::int64_t origin, std::int64_t step, std::int64_t span, std::int64_t size)
{
    // Origin -3, span 10, size 5 gives steps [3, 8), which are pixels 0 to 4.
    if (step > 0) return {std::max<std::int64_t>(0, -origin), std::min(span, size - origin)};
    // Walking down from origin 6 with span 10 and size 5 gives steps [2, 7), which are pixels 4 to
    // 0.
    return {std::max<std::int64_t>(0, origin - size + 1), std::min(span, origin + 1)};
}

bool drawsNothing(const StretchDraw& draw)
{
    // Zero destination lengths must be caught here, because drawStretched divides by them.
    return draw.destWidth == 0 || draw.destHeight == 0 || draw.srcWidth <= 0 || draw.srcHeight <= 0;
}

// The origin pixel itself is step 0 in both directions, so a length of -3 at 6 covers 6, 5 and 4.
std::int64_t step(std::int64_t destLength) { return destLength < 0 ? -1 : 1; }

Steps columnsInside(const StretchDraw& draw, std::int64_t width)
{
    return stepsInside(draw.destX, step(draw.destWidth), draw.destWidth * step(draw.destWidth), width);
}

Steps rowsInside(const StretchDraw& draw, std::int64_t height)
{
    return stepsInside(draw.destY, step(draw.destHeight), draw.destHeight * step(draw.destHeight), height);
}

// Pixels of a width x height picture that a draw covers, at most.
std::int64_t coveredPixels(const StretchDraw& draw, std::int64_t width, std::int64_t height)
{
    if (drawsNothing(draw)) return 0;
    // An upper limit, since steps that fall outside the source are counted too.
    return columnsInside(draw, width).count() * rowsInside(draw, height).count();
}

// Refuses records that would together draw the picture over too many times.
void checkDrawingCost(const std::vector<DibRecord>& records, std::int64_t width, std::int64_t height)
{
    std::int64_t drawn = 0;
    for (const DibRecord& record : records) {
        drawn += coveredPixels(record.draw, width, height);
        // Tested after each addition, so the sum cannot run far past the limit. A 100 x 100
        // picture allows 160000 pixels: sixteen full covers pass and the seventeenth throws.
        if (drawn > kMostDrawsPerPixel * width * height) throw EInvalidGraphic(kInvalidMetafileText);
    }
}

// Draws the source rectangle of `source` into `target`, nearest neighbour, clipped
// to both. Each source pixel drawn is read and matched to the target once per row
// of the source; repeats along a row and rows that repeat the row above are copied.
void drawStretched(Bitmap& target, NearestPaletteCache& nearest, const Bitmap& source, const StretchDraw& draw)
{
    const bool indexed = target.format() == PixelFormat::pf8;
    // The target is pf8 or pf24, the two formats drawRecords is called with.
    const std::size_t pixelBytes = indexed ? 1 : 3;
    const std::int64_t stepX = step(draw.destWidth);
    const std::int64_t stepY = step(draw.destHeight);
    const std::int64_t spanX = draw.destWidth * stepX;
    const std::int64_t spanY = draw.destHeight * stepY;

    // Source columns of the steps inside the target; they only grow with the step,
    // so those inside the source are one run.
    const Steps inside = columnsInside(draw, target.width());
    std::vector<int> sourceColumn;
    std::int64_t firstStep = inside.end;
    for (std::int64_t i = inside.first; i < inside.end; ++i) {
        // Step i of the span takes the source column at the same proportion, rounded down: 2
        // columns over 5 steps give 0, 0, 0, 1, 1. The span is positive, so mirroring does not
        // enter here.
        const std::int64_t sx = draw.srcX + i * draw.srcWidth / spanX;
        if (sx < 0) continue;
        if (sx >= source.width()) break;
        // Steps before the source's first column are passed over, so the run may start later than
        // inside.first; the target keeps its pixels there.
        if (sourceColumn.empty()) firstStep = i;
        sourceColumn.push_back(static_cast<int>(sx));
    }
    if (sourceColumn.empty()) return;
    const auto columns = static_cast<std::int64_t>(sourceColumn.size());
    // When mirrored, the last step is the leftmost pixel: destX 6, firstStep 2 and 5 columns give
    // 6 - (2 + 5 - 1) = 0. Row copies need the run's lowest address.
    const std::int64_t leftmost = stepX > 0 ? draw.destX + firstStep : draw.destX - (firstStep + columns - 1);
    const std::size_t runStart = static_cast<std::size_t>(leftmost) * pixelBytes;
    const std::size_t runBytes = static_cast<std::size_t>(columns) * pixelBytes;

    const Steps rows = rowsInside(draw, target.height());
    // No source row reaches the comparison with a negative number, so -1 makes the first row be
    // drawn from the source.
    std::int64_t previousY = -1, previousSourceY = -1;
    for (std::int64_t j = rows.first; j < rows.end; ++j) {
        const std::int64_t y = draw.destY + j * stepY;
        const std::int64_t sy = draw.srcY + j * draw.srcHeight / spanY;
        if (sy < 0 || sy >= source.height()) continue;
        std::uint8_t* to = target.scanLine(static_cast<int>(y));
        if (sy == previousSourceY) {
            // Only the run is copied, so target pixels beside this draw keep what earlier records
            // put there.
            std::memcpy(to + runStart, target.scanLine(static_cast<int>(previousY)) + runStart, runBytes);
            previousY = y;
            continue;
        }
        const std::uint8_t* from = source.scanLine(static_cast<int>(sy));
        for (std::int64_t k = 0; k < columns; ++k) {
            const std::int64_t x = draw.destX + (firstStep + k) * stepX;
            std::uint8_t* out = to + static_cast<std::size_t>(x) * pixelBytes;
            if (k > 0 && sourceColumn[std::size_t(k)] == sourceColumn[std::size_t(k - 1)]) {
                // The neighbour drawn one step before lies to the left, or to the right when
                // mirrored, which the sign of stepX covers.
                std::memcpy(out, out - stepX * static_cast<std::int64_t>(pixelBytes), pixelBytes);
                continue;
            }
            const pixel::Rgba c = pixel::readPixel(from, sourceColumn[std::size_t(k)], source.format(), source.colorTable());
            if (indexed) {
                *out = nearest(c.r, c.g, c.b);
            } else {
                out[0] = c.b;
                out[1] = c.g;
                out[2] = c.r;
            }
        }
        previousY = y;
        previousSourceY = sy;
    }
}

// A white picture of width x height in the given format, with every record drawn.
Bitmap drawRecords(std::int64_t width, std::int64_t height, PixelFormat format, const std::vector<DibRecord>& records)
{
    // Must come before the picture and any decoding, so a refused file costs neither.
    checkDrawingCost(records, width, height);
    Bitmap picture(static_cast<int>(width), static_cast<int>(height), format);
    // An indexed picture needs the palette entry closest to white; in 24 bits, 0xFF in all three
    // channels is white.
    const std::uint8_t white =
        format == PixelFormat::pf8 ? static_cast<std::uint8_t>(nearestPaletteIndex(picture.colorTable(), 255, 255, 255)) : 0xFF;
    std::fill(picture.pixels().begin(), picture.pixels().end(), white);
    // One cache serves all records, since they are matched to the same palette.
    NearestPaletteCache nearest(picture.colorTable());
    for (const DibRecord& record : records) {
        // Skips the decoding of a bitmap that misses the picture, and keeps zero spans away from
        // the division in drawStretched.
        if (coveredPixels(record.draw, width, height) == 0) continue;
        try {
            // Decoding finishes before drawing begins, so a bitmap that fails to decode leaves the
            // picture untouched.
            drawStretched(picture, nearest, decodePackedDib(record.info, record.bits), record.draw);
        } catch (const OstraError&) {
            // An undecodable bitmap record is skipped like any record the editor does not draw.
        }
    }
    return picture;
}

MetafilePicture readEmf(std::span<const std::uint8_t> file)
{
    ByteReader in(file);
    in.seek(8);
    const auto left = static_cast<std::int32_t>(in.u32le());
    const auto top = static_cast<std::int32_t>(in.u32le());
    const auto right = static_cast<std::int32_t>(in.u32le());
    const auto bottom = static_cast<std::int32_t>(in.u32le());
    // The bounds include both edges, so 0 to 99 is 100 pixels. Widening first keeps extreme 32-bit
    // bounds from overflowing the subtraction.
    const std::int64_t width = std::int64_t(right) - left + 1;
    const std::int64_t height = std::int64_t(bottom) - top + 1;
    checkedImageSize(width, height, 24);

    std::vector<DibRecord> dibs;
    // The walk starts at the header, which is itself a record and is passed over by its type.
    std::size_t at = 0;
    while (at + 8 <= file.size()) {
        ByteReader record(file.subspan(at));
        const std::uint32_t type = record.u32le();
        const std::uint32_t size = record.u32le();
        // A size under 8 could not hold its own type and size, and 0 would keep the walk in place
        // for good. Stopping rather than throwing lets a cut-off file show the records before the
        // cut.
        if (size < 8 || size % 4 != 0 || size > file.size() - at) break;
        const auto body = file.subspan(at, size);
        if (type == kEmrEof) break;
        // 80 bytes is the fixed part read below, up to and including the destination height.
        if (type == kEmrStretchDiBits && size >= 80) {
            ByteReader fields(body);
            // Passes the type, the size and the record's own bounds, 8 + 16 bytes.
            fields.seek(24);
            StretchDraw draw{};
            // Shifts the bounds' corner to pixel 0: with left at -10, an x of 5 becomes 15.
            draw.destX = static_cast<std::int32_t>(fields.u32le()) - std::int64_t(left);
            draw.destY = static_cast<std::int32_t>(fields.u32le()) - std::int64_t(top);
            draw.srcX = static_cast<std::int32_t>(fields.u32le());
            draw.srcY = static_cast<std::int32_t>(fields.u32le());
            draw.srcWidth = static_cast<std::int32_t>(fields.u32le());
            draw.srcHeight = static_cast<std::int32_t>(fields.u32le());
            const std::uint32_t offInfo = fields.u32le();
            const std::uint32_t sizeInfo = fields.u32le();
            const std::uint32_t offBits = fields.u32le();
            const std::uint32_t sizeBits = fields.u32le();
            fields.skip(8);  // usage, raster operation
            draw.destWidth = static_cast<std::int32_t>(fields.u32le());
            draw.destHeight = static_cast<std::int32_t>(fields.u32le());
            // Offsets count from the start of the record. Comparing each size with what remains
            // avoids the 32-bit wrap that offset plus size could have. 12 bytes is the smallest
            // header.
            if (sizeInfo >= 12 && offInfo <= size && sizeInfo <= size - offInfo && offBits <= size &&
                sizeBits <= size - offBits)
                dibs.push_back({draw, body.subspan(offInfo, sizeInfo), body.subspan(offBits, sizeBits)});
        }
        at += size;
    }
    MetafilePicture picture;
    picture.enhanced = true;
    picture.bitmap = drawRecords(width, height, PixelFormat::pf24, dibs);
    return picture;
}

// Words of a WMF record's parameters, which follow its size and function fields.
std::int16_t wordAt(std::span<const std::uint8_t> record, std::size_t index)
{
    ByteReader in(record);
    // The parameters start after a 4-byte size and a 2-byte function, so index 3 is at byte 12.
    in.seek(6 + 2 * index);
    return static_cast<std::int16_t>(in.u16le());
}

// headerAt is where the standard header starts. A null placeable means a standard file, whose size
// comes from its records; the two size arguments are then unused.
MetafilePicture readWmf(std::span<const std::uint8_t> file, std::size_t headerAt, std::int64_t placeableWidth,
                        std::int64_t placeableHeight, const Mapping* placeable)
{
    ByteReader header(file);
    header.seek(headerAt);
    const std::uint16_t kind = header.u16le();
    const std::uint16_t headerWords = header.u16le();
    if ((kind != 1 && kind != 2) || headerWords != 9) throw EInvalidGraphic(kInvalidMetafileText);
    const std::size_t firstRecord = headerAt + 18;
    if (firstRecord > file.size()) throw EInvalidGraphic(kInvalidMetafileText);

    // The records in one pass: the first SetWindowExt gives a standard file's size.
    struct Record {
        std::uint16_t function;
        std::span<const std::uint8_t> bytes;
    };
    std::vector<Record> records;
    std::size_t at = firstRecord;
    while (at + 6 <= file.size()) {
        ByteReader in(file.subspan(at));
        // Sizes count 16-bit words; 64 bits keep the doubling below from wrapping.
        const std::uint64_t words = in.u32le();
        const std::uint16_t function = in.u16le();
        // Three words are the size and function alone. A smaller count could stall the walk, and
        // one past the end stops it with the earlier records kept.
        if (words < 3 || words * 2 > file.size() - at) break;
        records.push_back({function, file.subspan(at, static_cast<std::size_t>(words * 2))});
        if (function == kMetaEof) break;
        at += static_cast<std::size_t>(words * 2);
    }

    Mapping mapping;
    if (placeable) {
        mapping = *placeable;
    } else {
        mapping.width = mapping.height = 1;
        for (const auto& record : records)
            if (record.function == kMetaSetWindowExt && record.bytes.size() >= 10) {
                // Parameters are stored last first, so the height comes before the width.
                mapping.height = wordAt(record.bytes, 0);
                mapping.width = wordAt(record.bytes, 1);
                break;
            }
        // Until a record changes the window, one logical unit is one pixel in a standard file.
        mapping.extentX = mapping.width;
        mapping.extentY = mapping.height;
    }
    const std::int64_t width = placeable ? placeableWidth : mapping.width;
    const std::int64_t height = placeable ? placeableHeight : mapping.height;
    checkedImageSize(width, height, 8);
    // The placeable mapping arrives with its size still 1 x 1; the scale is right only from here
    // on.
    mapping.width = width;
    mapping.height = height;

    std::vector<DibRecord> dibs;
    // A second pass in file order, because window records affect only the draws after them. Draws
    // are turned into pixels at once, with the mapping of that moment.
    for (const auto& record : records) {
        const auto& bytes = record.bytes;
        if (record.function == kMetaSetWindowOrg && bytes.size() >= 10) {
            mapping.originY = wordAt(bytes, 0);
            mapping.originX = wordAt(bytes, 1);
        } else if (record.function == kMetaSetWindowExt && bytes.size() >= 10) {
            mapping.extentY = wordAt(bytes, 0);
            mapping.extentX = wordAt(bytes, 1);
        } else if (record.function == kMetaStretchDib || record.function == kMetaDibStretchBlt) {
            // Parameters in reverse order: raster operation (2 words), [usage], source
            // height, width, y, x, destination height, width, y, x, then the DIB.
            const std::size_t first = record.function == kMetaStretchDib ? 3 : 2;
            // The bitmap starts at byte 6 + 2 * 11 = 28 with the usage word, or at 26 without it.
            const std::size_t dibAt = 6 + 2 * (first + 8);
            if (bytes.size() < dibAt + 12) continue;
            StretchDraw draw{};
            draw.srcHeight = wordAt(bytes, first);
            draw.srcWidth = wordAt(bytes, first + 1);
            draw.srcY = wordAt(bytes, first + 2);
            draw.srcX = wordAt(bytes, first + 3);
            const std::int64_t destHeight = wordAt(bytes, first + 4);
            const std::int64_t destWidth = wordAt(bytes, first + 5);
            const std::int64_t destY = wordAt(bytes, first + 6);
            const std::int64_t destX = wordAt(bytes, first + 7);
            draw.destX = mapping.toX(destX);
            draw.destY = mapping.toY(destY);
            // Both edges are mapped and subtracted, so adjoining draws meet without gaps: on a
            // width of 10 with extent 3, the edges 0, 1, 2, 3 map to 0, 3, 6, 10, giving widths 3,
            // 3 and 4.
            draw.destWidth = mapping.toX(destX + destWidth) - draw.destX;
            draw.destHeight = mapping.toY(destY + destHeight) - draw.destY;
            const auto dib = bytes.subspan(dibAt);
            try {
                const std::size_t bitsAt = packedDibBitsOffset(dib);
                if (bitsAt <= dib.size()) dibs.push_back({draw, dib.first(bitsAt), dib.subspan(bitsAt)});
            } catch (const OstraError&) {
                // A DIB too short for its header is skipped like any record the editor does not draw.
            }
        }
    }
    MetafilePicture picture;
    picture.bitmap = drawRecords(width, height, PixelFormat::pf8, dibs);
    return picture;
}

}  // namespace

MetafilePicture readMetafile(std::span<const std::uint8_t> file)
{
    try {
        ByteReader in(file);
        const std::uint32_t first = in.u32le();
        // 88 bytes cover the header fields used. A leading 1 without the signature falls through
        // to the WMF path, whose header check then decides.
        if (first == kEmrHeader && file.size() >= 88) {
            ByteReader signature(file);
            signature.seek(40);
            if (signature.u32le() == kEmfSignature) return readEmf(file);
        }
        if (first == kPlaceableKey) {
            in.skip(2);  // handle
            const auto left = static_cast<std::int16_t>(in.u16le());
            const auto top = static_cast<std::int16_t>(in.u16le());
            const auto right = static_cast<std::int16_t>(in.u16le());
            const auto bottom = static_cast<std::int16_t>(in.u16le());
            const std::uint16_t unitsPerInch = in.u16le();
            if (unitsPerInch == 0) throw EInvalidGraphic(kInvalidMetafileText);
            // Units become pixels at 96 per inch: a box 2880 wide at 1440 units per inch gives
            // 192.
            const std::int64_t width = (std::int64_t(right) - left) * 96 / unitsPerInch;
            const std::int64_t height = (std::int64_t(bottom) - top) * 96 / unitsPerInch;
            Mapping mapping;
            mapping.originX = left;
            mapping.originY = top;
            mapping.extentX = std::int64_t(right) - left;
            mapping.extentY = std::int64_t(bottom) - top;
            // The placeable header takes 22 bytes; the standard one follows it.
            return readWmf(file, 22, width, height, &mapping);
        }
        return readWmf(file, 0, 0, 0, nullptr);
    } catch (const OstraFormatError&) {
        // Format errors from the readers leave as the same error as the explicit refusals above.
        throw EInvalidGraphic(kInvalidMetafileText);
    }
}

}  // namespace ostra
