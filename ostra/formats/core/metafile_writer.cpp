/*
 * Packs a picture as one 24-bit bitmap and wraps it in the few records a metafile needs, as EMF or
 * placeable WMF. Both writers first build the packed bitmap, because the sizes in their headers
 * and records depend on its length and are written ahead of the data. The fields then go out
 * strictly in file order, with nothing patched afterwards, so a change to a record's layout must
 * be matched in its fixed-size constant.
 */
#include "ostra/formats/core/metafile.h"

#include <cstdint>

#include "common/byte_writer.h"
#include "ostra/formats/core/bmp.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/limit_texts.h"

namespace ostra {

namespace {

constexpr std::uint32_t kSrcCopy = 0x00CC0020;
constexpr std::uint32_t kDibRgbColors = 0;
constexpr std::uint32_t kEmrHeaderBytes = 88;
constexpr std::uint32_t kEmrStretchDiBitsFixedBytes = 80;
constexpr std::uint32_t kEmrEofBytes = 20;
// 6 bytes of size and function, 6 of raster operation and usage, and 16 for the eight coordinates.
constexpr std::uint32_t kWmfStretchDibFixedBytes = 28;
constexpr std::uint16_t kMetaStretchDib = 0x0F43;
constexpr int kDotsPerInch = 96;

// A 24-bit bottom-up packed DIB: the info header, then the rows.
struct PackedDib {
    std::vector<std::uint8_t> info;
    std::vector<std::uint8_t> bits;
};

PackedDib packedDibOf(const Bitmap& picture)
{
    // The conversion changes the bitmap in place, so it works on a copy and the caller's picture
    // keeps its format.
    Bitmap rows = picture;
    rows.convertTo(PixelFormat::pf24);
    common::ByteWriter info;
    info.u32le(bmp::kInfoHeaderBytes);
    info.u32le(std::uint32_t(rows.width()));
    // A positive height tells readers that the bottom row comes first, which the loop below must
    // keep to.
    info.u32le(std::uint32_t(rows.height()));
    info.u16le(1);   // planes
    info.u16le(24);  // bits per pixel
    info.u32le(bmp::kBiRgb);
    info.u32le(std::uint32_t(rows.stride() * std::size_t(rows.height())));
    info.zeros(16);  // resolutions and table counts
    PackedDib dib{std::move(info.bytes()), {}};
    dib.bits.reserve(rows.stride() * std::size_t(rows.height()));
    for (int y = rows.height() - 1; y >= 0; --y) {
        const std::uint8_t* row = rows.scanLine(y);
        // Whole strides are copied, padding included, to agree with the image size written in the
        // header.
        dib.bits.insert(dib.bits.end(), row, row + rows.stride());
    }
    return dib;
}

void rect32(common::ByteWriter& out, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    for (const std::int32_t v : {left, top, right, bottom}) out.u32le(std::uint32_t(v));
}

Block writeEmf(const Bitmap& picture)
{
    const PackedDib dib = packedDibOf(picture);
    const std::int32_t w = picture.width(), h = picture.height();
    // For 10 x 10 pixels with rows of 32 bytes this is 80 + 40 + 320 = 440, and the file is 88 +
    // 440 + 20 = 548 bytes.
    const auto stretchBytes = std::uint32_t(kEmrStretchDiBitsFixedBytes + dib.info.size() + dib.bits.size());
    const std::uint32_t fileBytes = kEmrHeaderBytes + stretchBytes + kEmrEofBytes;

    common::ByteWriter out;
    out.u32le(1);  // EMR_HEADER
    out.u32le(kEmrHeaderBytes);
    // Bounds include their last pixel, hence the minus 1; readEmf adds it back.
    rect32(out, 0, 0, w - 1, h - 1);
    // The frame in 0.01 mm: one pixel is 2540 / 96 of them.
    rect32(out, 0, 0, std::int32_t((std::int64_t(w) * 2540) / kDotsPerInch) - 1,
           std::int32_t((std::int64_t(h) * 2540) / kDotsPerInch) - 1);
    out.u32le(0x464D4520);  // " EMF"
    out.u32le(0x10000);
    out.u32le(fileBytes);
    // The header counts itself, beside the stretched bitmap and the end record.
    out.u32le(3);  // records
    out.u16le(1);  // handles
    out.u16le(0);
    out.u32le(0);  // description length
    out.u32le(0);  // description offset
    out.u32le(0);  // palette entries
    // Reference device: 1024 x 768 pixels at 96 dpi.
    out.u32le(1024);
    out.u32le(768);
    // The same device in millimetres: 1024 * 25.4 / 96 is about 271 and 768 * 25.4 / 96 about 203.
    out.u32le(271);
    out.u32le(203);

    out.u32le(81);  // EMR_STRETCHDIBITS
    out.u32le(stretchBytes);
    rect32(out, 0, 0, w - 1, h - 1);
    out.u32le(0);  // destination x, y
    out.u32le(0);
    out.u32le(0);  // source x, y
    out.u32le(0);
    out.u32le(std::uint32_t(w));  // source width, height
    out.u32le(std::uint32_t(h));
    // Offsets count from the start of this record: the info is at 80 and the pixels at 80 + 40 =
    // 120.
    out.u32le(kEmrStretchDiBitsFixedBytes);
    out.u32le(std::uint32_t(dib.info.size()));
    out.u32le(std::uint32_t(kEmrStretchDiBitsFixedBytes + dib.info.size()));
    out.u32le(std::uint32_t(dib.bits.size()));
    out.u32le(kDibRgbColors);
    out.u32le(kSrcCopy);
    out.u32le(std::uint32_t(w));  // destination width, height
    out.u32le(std::uint32_t(h));
    out.append(dib.info);
    out.append(dib.bits);

    out.u32le(14);  // EMR_EOF
    out.u32le(kEmrEofBytes);
    out.u32le(0);   // palette entries
    out.u32le(16);  // palette offset
    // The end record closes with its own size again, making five 4-byte fields.
    out.u32le(kEmrEofBytes);
    return std::move(out.bytes());
}

Block writeWmf(const Bitmap& picture)
{
    // Box sides are read back as signed 16-bit values, where 40000 would turn into -25536. The
    // test comes before the costly conversion.
    if (picture.width() > 32767 || picture.height() > 32767) throw OstraLimitError(limit_texts::kWmfSideBeyond32767);
    const PackedDib dib = packedDibOf(picture);
    const auto w = std::uint16_t(picture.width()), h = std::uint16_t(picture.height());

    common::ByteWriter out;
    // Placeable header; its checksum is the XOR of its first ten words.
    const std::uint16_t placeable[10] = {0xCDD7, 0x9AC6, 0, 0, 0, w, h, kDotsPerInch, 0, 0};
    std::uint16_t checksum = 0;
    for (const std::uint16_t word : placeable) {
        // Low word first, so the first two words read back as the 32-bit key 0x9AC6CDD7.
        out.u16le(word);
        checksum ^= word;
    }
    out.u16le(checksum);

    // WMF sizes count 16-bit words: 10 x 10 pixels give (28 + 40 + 320) / 2 = 194.
    const auto stretchWords = std::uint32_t((kWmfStretchDibFixedBytes + dib.info.size() + dib.bits.size()) / 2);
    constexpr std::uint32_t kHeaderWords = 9, kEofWords = 3;
    out.u16le(1);  // in memory
    out.u16le(kHeaderWords);
    out.u16le(0x300);
    // The total leaves out the placeable header: 9 + 194 + 3 = 206 words in that example.
    out.u32le(kHeaderWords + stretchWords + kEofWords);
    out.u16le(0);  // objects
    // The largest record, which is the bitmap's, as the end record has only 3 words.
    out.u32le(stretchWords);
    out.u16le(0);

    out.u32le(stretchWords);
    out.u16le(kMetaStretchDib);
    out.u32le(kSrcCopy);
    out.u16le(kDibRgbColors);
    // Source height, width, y, x; destination height, width, y, x.
    for (const std::uint16_t word : {h, w, std::uint16_t(0), std::uint16_t(0), h, w, std::uint16_t(0), std::uint16_t(0)})
        out.u16le(word);
    // The bitmap starts at byte 28 of the record, where readWmf looks for it.
    out.append(dib.info);
    out.append(dib.bits);

    out.u32le(kEofWords);
    out.u16le(0);
    return std::move(out.bytes());
}

}  // namespace

Block writeMetafile(const Bitmap& picture, bool enhanced)
{
    return enhanced ? writeEmf(picture) : writeWmf(picture);
}

}  // namespace ostra
