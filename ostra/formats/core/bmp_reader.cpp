/*
 * Decodes a BMP file held in memory into a Bitmap. loadBmp parses the headers, derives the pixel
 * format and checks that the data can fill the picture; only then does it allocate the bitmap and
 * run one of three decoders: plain row copy, shifted bit fields or run-length. BmpHeader carries
 * the results from step to step, and the table and row readers seek to their own offsets instead
 * of relying on where the last step stopped. A format error raised on the way leaves as
 * EInvalidGraphic with a single text.
 */
#include <algorithm>
#include <bit>
#include <cstring>

#include "common/bmp_rle.h"
#include "common/image_limits.h"
#include "ostra/formats/core/bmp.h"
#include "ostra/formats/core/byte_reader.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/image_size.h"

namespace ostra {
namespace {

using namespace bmp;

// Being noreturn lets formatOf and loadBmp end in this call without returning a value.
[[noreturn]] void invalid() { throw EInvalidGraphic(kInvalidBitmapText); }

struct BmpHeader {
    std::int64_t width = 0;
    // 64 bits wide, so negating a stored height of -2147483648 cannot overflow.
    std::int64_t height = 0;
    bool topDown = false;
    int bits = 0;
    std::uint32_t compression = kBiRgb;
    // 0 stands for a full table of 2^bits entries.
    std::uint32_t colorsUsed = 0;
    // In red, green, blue order; they stay zero unless the compression is kBiBitfields.
    std::uint32_t masks[3] = {0, 0, 0};
    bool coreHeader = false;
    std::size_t tableOffset = 0;
    std::size_t pixelOffset = 0;
};

// Reads the fields strictly in file order, so each skip has to match the width of what it passes
// over. On return both sizes are positive and the row direction lives in topDown alone.
BmpHeader readHeader(ByteReader& in)
{
    BmpHeader h;
    if (in.u8() != 'B' || in.u8() != 'M') invalid();
    in.skip(8);  // file size and reserved words: not trusted
    h.pixelOffset = in.u32le();
    const std::uint32_t headerBytes = in.u32le();
    if (headerBytes == 12) {
        h.coreHeader = true;
        h.width = in.u16le();
        h.height = in.u16le();
        in.skip(2);  // planes
        h.bits = in.u16le();
    } else if (headerBytes == 40 || headerBytes == 52 || headerBytes == 56 || headerBytes == 108 ||
               headerBytes == 124) {
        h.width = static_cast<std::int32_t>(in.u32le());
        h.height = static_cast<std::int32_t>(in.u32le());
        in.skip(2);
        h.bits = in.u16le();
        h.compression = in.u32le();
        in.skip(12);  // image size and resolution
        h.colorsUsed = in.u32le();
        // After this skip the reader stands at offset 54 (14 + 40), where the masks begin for
        // every header length accepted here.
        in.skip(4);
        // Masks follow a 40-byte header, and are part of the longer ones.
        if (h.compression == kBiBitfields)
            for (auto& mask : h.masks) mask = in.u32le();
    } else {
        invalid();
    }
    // Masks behind a 40-byte header push the table to 14 + 40 + 12 = 66. A 56-byte header already
    // counts them in its own length, so its table starts at 70.
    const bool masksAfterHeader = headerBytes == kInfoHeaderBytes && h.compression == kBiBitfields;
    h.tableOffset = kFileHeaderBytes + headerBytes + (masksAfterHeader ? 12 : 0);
    // A height of -480 means 480 rows stored from the top down.
    if (h.height < 0) {
        h.topDown = true;
        h.height = -h.height;
    }
    if (h.width <= 0 || h.height <= 0) invalid();
    return h;
}

bool masksAre(const BmpHeader& h, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return h.masks[0] == r && h.masks[1] == g && h.masks[2] == b;
}

// Masks at 16 or 32 bits that are contiguous, at most 8 bits each, inside the
// pixel and apart from each other.
bool hasShiftableFields(const BmpHeader& h)
{
    if (h.bits != 16 && h.bits != 32) return false;
    // Computed in 64 bits because a 32-bit value may not be shifted by 32; 16 bits give 0xFFFF.
    const std::uint64_t pixelBits = (std::uint64_t(1) << h.bits) - 1;
    std::uint32_t seen = 0;
    for (const std::uint32_t mask : h.masks) {
        // The zero test also protects the next line: countr_zero(0) is 32, an invalid shift for a
        // 32-bit mask.
        if (mask == 0 || (mask & ~pixelBits) != 0 || (mask & seen) != 0 || std::popcount(mask) > 8) return false;
        const std::uint32_t run = mask >> std::countr_zero(mask);
        // A solid run plus one shares no bit with it. Mask 0x0F00 gives 0x0F & 0x10 = 0 and
        // passes; 0x0500 gives 5 & 6 = 4 and is refused.
        if ((run & (run + 1)) != 0) return false;  // not contiguous
        seen |= mask;
    }
    return true;
}

// Combinations without a return break out to invalid(). A 12-byte header has no compression field
// and so keeps kBiRgb.
PixelFormat formatOf(const BmpHeader& h)
{
    switch (h.compression) {
    case kBiRgb:
        switch (h.bits) {
        case 1: return PixelFormat::pf1;
        case 4: return PixelFormat::pf4;
        case 8: return PixelFormat::pf8;
        case 16: return PixelFormat::pf15;
        case 24: return PixelFormat::pf24;
        case 32: return PixelFormat::pf32;
        }
        break;
    case kBiRle8:
        if (h.bits == 8) return PixelFormat::pf8;
        break;
    case kBiRle4:
        if (h.bits == 4) return PixelFormat::pf4;
        break;
    case kBiBitfields:
        // The exact layouts come first because their pixels can be copied unchanged; the general
        // test below would claim some of them, such as 5-6-5, for pf24.
        if (h.bits == 16 && masksAre(h, 0x7C00, 0x03E0, 0x001F)) return PixelFormat::pf15;
        if (h.bits == 16 && masksAre(h, 0xF800, 0x07E0, 0x001F)) return PixelFormat::pf16;
        if (h.bits == 32 && masksAre(h, 0xFF0000, 0x00FF00, 0x0000FF)) return PixelFormat::pf32;
        // Any other layout is widened to 8 bits a channel.
        if (hasShiftableFields(h)) return PixelFormat::pf24;
        break;
    }
    invalid();
}

// One channel of a bit-field pixel: where it stands and how far it moves up to 8 bits.
struct Field {
    std::uint32_t mask;
    int shift;
    int widen;
};

// Needs a mask that passed hasShiftableFields, or widen could turn negative. Mask 0x0F00 gives
// shift 8 and widen 4, so a full field 0xF becomes 0xF0, not 0xFF.
Field fieldOf(std::uint32_t mask)
{
    const int shift = std::countr_zero(mask);
    return {mask, shift, 8 - std::popcount(mask)};
}

ColorTable readColorTable(ByteReader& in, const BmpHeader& h)
{
    const std::uint32_t fullTable = 1u << h.bits;
    // A declared count above 2^bits is cut down, as no pixel could index the surplus.
    std::uint32_t count = h.colorsUsed == 0 ? fullTable : std::min(h.colorsUsed, fullTable);
    // A table cut short by the pixel data holds only the entries before it.
    const std::size_t entryBytes = h.coreHeader ? 3 : 4;
    // With the table at 54 and pixels at 94, 40 / 4 leaves 10 entries. An offset that is not past
    // the table's start sets no limit here.
    if (h.pixelOffset > h.tableOffset)
        count = static_cast<std::uint32_t>(std::min<std::size_t>(count, (h.pixelOffset - h.tableOffset) / entryBytes));
    in.seek(h.tableOffset);
    ColorTable table(count);
    for (auto& entry : table) {
        entry.b = in.u8();
        entry.g = in.u8();
        entry.r = in.u8();
        entry.x = h.coreHeader ? 0 : in.u8();
    }
    return table;
}

void readUncompressedRows(ByteReader& in, const BmpHeader& h, Bitmap& bitmap)
{
    in.seek(h.pixelOffset);
    for (int row = 0; row < bitmap.height(); ++row) {
        // The stride serves as the file's row length too, so row padding is read and copied along
        // with the pixels.
        const auto source = in.bytes(bitmap.stride());
        const int y = h.topDown ? row : bitmap.height() - 1 - row;
        std::memcpy(bitmap.scanLine(y), source.data(), source.size());
    }
}

// Bit-field pixels of any other layout into B, G, R bytes.
void readShiftedFields(ByteReader& in, const BmpHeader& h, Bitmap& bitmap)
{
    const Field fields[3] = {fieldOf(h.masks[2]), fieldOf(h.masks[1]), fieldOf(h.masks[0])};  // B, G, R
    const std::size_t pixelBytes = static_cast<std::size_t>(h.bits / 8);
    // The file's row length has to be computed here, since the pf24 bitmap's stride differs from
    // it. Three 16-bit pixels take 6 bytes, padded to 8.
    const std::size_t sourceStride = (static_cast<std::size_t>(bitmap.width()) * pixelBytes + 3) / 4 * 4;
    in.seek(h.pixelOffset);
    for (int row = 0; row < bitmap.height(); ++row) {
        const auto source = in.bytes(sourceStride);
        std::uint8_t* line = bitmap.scanLine(h.topDown ? row : bitmap.height() - 1 - row);
        for (int x = 0; x < bitmap.width(); ++x) {
            const std::uint8_t* p = source.data() + x * pixelBytes;
            const std::uint32_t value = pixelBytes == 2 ? std::uint32_t(p[0] | p[1] << 8)
                                                        : std::uint32_t(p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24);
            for (int c = 0; c < 3; ++c)
                line[3 * x + c] = static_cast<std::uint8_t>(((value & fields[c].mask) >> fields[c].shift) << fields[c].widen);
        }
    }
}

// Expands RLE8 or RLE4 into the zeroed bitmap: skipped pixels keep index 0.
void decodeRunLength(std::span<const std::uint8_t> file, const BmpHeader& h, Bitmap& bitmap)
{
    const bool fourBit = h.bits == 4;
    common::expandBmpRle(file.subspan(h.pixelOffset), fourBit, bitmap.width(), bitmap.height(),
                         [&](std::int64_t x, std::int64_t row, int index) {
                             // Rows arrive counted in file order, so row 0 of a bottom-up picture
                             // is the last line of the bitmap.
                             const int y = h.topDown ? static_cast<int>(row) : bitmap.height() - 1 - static_cast<int>(row);
                             std::uint8_t* line = bitmap.scanLine(y);
                             const auto at = static_cast<std::size_t>(x);
                             // Two pixels share a byte, the even one in the high half: index 5 at
                             // x = 2 ORs 0x50 into byte 1 and leaves the pixel at x = 3 alone.
                             if (fourBit) line[at / 2] |= static_cast<std::uint8_t>((at & 1) ? index : index << 4);
                             else line[at] = static_cast<std::uint8_t>(index);
                         });
}

}  // namespace

Bitmap loadBmp(std::span<const std::uint8_t> file)
{
    try {
        ByteReader in(file);
        const BmpHeader header = readHeader(in);
        const PixelFormat format = formatOf(header);
        // Bit fields and pf24 meet only in formatOf's widening case, so ordinary 24-bit files
        // still take the plain row copy.
        const bool shiftedFields = header.compression == kBiBitfields && format == PixelFormat::pf24;
        const std::size_t pictureBytes = checkedImageSize(header.width, header.height, storageBits(format));
        const bool runLength = header.compression == kBiRle8 || header.compression == kBiRle4;
        // Refuse short uncompressed data before allocating the picture.
        in.seek(header.pixelOffset);
        // Measured with the file's bit count, not the format's: a 16-bit file widened to pf24
        // supplies 2 bytes a pixel, not 3. Run-length data has no fixed size and gets its own test
        // below.
        if (!runLength && !in.canRead(checkedImageSize(header.width, header.height, header.bits))) invalid();
        // A run-length picture whose data gives too few of its pixels is damaged.
        if (runLength) {
            const std::int64_t pixels = std::int64_t(header.width) * header.height;
            const std::int64_t given = common::countBmpRlePixels(file.subspan(header.pixelOffset), header.bits == 4,
                                                                 header.width, header.height);
            if (!common::keepsCutShortPicture(given, pixels, static_cast<std::int64_t>(pictureBytes))) invalid();
        }
        Bitmap bitmap(static_cast<int>(header.width), static_cast<int>(header.height), format);
        if (isIndexed(format)) bitmap.setColorTable(readColorTable(in, header));
        if (runLength) decodeRunLength(file, header, bitmap);
        else if (shiftedFields) readShiftedFields(in, header, bitmap);
        else readUncompressedRows(in, header, bitmap);
        return bitmap;
    } catch (const OstraFormatError&) {
        invalid();
    }
}

}  // namespace ostra
