#include <algorithm>
#include <cstring>

#include "ostra/formats/core/bmp.h"
#include "ostra/formats/core/byte_reader.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/image_size.h"

namespace ostra {
namespace {

using namespace bmp;

[[noreturn]] void invalid() { throw EInvalidGraphic(kInvalidBitmapText); }

struct BmpHeader {
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool topDown = false;
    int bits = 0;
    std::uint32_t compression = kBiRgb;
    std::uint32_t colorsUsed = 0;
    std::uint32_t masks[3] = {0, 0, 0};
    bool coreHeader = false;
    std::size_t tableOffset = 0;
    std::size_t pixelOffset = 0;
};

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
        in.skip(4);
        // Masks follow a 40-byte header, and are part of the longer ones.
        if (h.compression == kBiBitfields)
            for (auto& mask : h.masks) mask = in.u32le();
    } else {
        invalid();
    }
    const bool masksAfterHeader = headerBytes == kInfoHeaderBytes && h.compression == kBiBitfields;
    h.tableOffset = kFileHeaderBytes + headerBytes + (masksAfterHeader ? 12 : 0);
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
        if (h.bits == 16 && masksAre(h, 0x7C00, 0x03E0, 0x001F)) return PixelFormat::pf15;
        if (h.bits == 16 && masksAre(h, 0xF800, 0x07E0, 0x001F)) return PixelFormat::pf16;
        if (h.bits == 32 && masksAre(h, 0xFF0000, 0x00FF00, 0x0000FF)) return PixelFormat::pf32;
        break;
    }
    invalid();
}

ColorTable readColorTable(ByteReader& in, const BmpHeader& h)
{
    const std::uint32_t fullTable = 1u << h.bits;
    const std::uint32_t count = h.colorsUsed == 0 ? fullTable : std::min(h.colorsUsed, fullTable);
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
        const auto source = in.bytes(bitmap.stride());
        const int y = h.topDown ? row : bitmap.height() - 1 - row;
        std::memcpy(bitmap.scanLine(y), source.data(), source.size());
    }
}

// Decodes RLE8 or RLE4 into the (zeroed) bitmap. Pixels outside the picture are
// dropped; data that ends without an end-of-bitmap mark ends the picture.
class RleDecoder {
public:
    RleDecoder(const BmpHeader& h, Bitmap& bitmap) : header_(h), bitmap_(bitmap), fourBit_(h.bits == 4) {}

    void decode(ByteReader& in)
    {
        in.seek(header_.pixelOffset);
        while (row_ < bitmap_.height() && in.canRead(2)) {
            const std::uint8_t count = in.u8();
            const std::uint8_t value = in.u8();
            if (count > 0) {
                for (int i = 0; i < count; ++i) put(fourBit_ ? ((i & 1) ? value & 0x0F : value >> 4) : value);
                continue;
            }
            switch (value) {
            case 0:  // end of line
                x_ = 0;
                ++row_;
                break;
            case 1: return;  // end of bitmap
            case 2:          // delta
                if (!in.canRead(2)) return;
                x_ += in.u8();
                row_ += in.u8();
                break;
            default: {  // absolute run of `value` pixels, padded to a 16-bit boundary
                const std::size_t bytes = fourBit_ ? (value + 1u) / 2 : value;
                if (!in.canRead(bytes + (bytes & 1))) return;
                const auto run = in.bytes(bytes + (bytes & 1));
                for (int i = 0; i < value; ++i) put(fourBit_ ? ((i & 1) ? run[i / 2] & 0x0F : run[i / 2] >> 4) : run[i]);
            }
            }
        }
    }

private:
    void put(int index)
    {
        if (x_ < bitmap_.width() && row_ < bitmap_.height()) {
            const int y = header_.topDown ? static_cast<int>(row_) : bitmap_.height() - 1 - static_cast<int>(row_);
            std::uint8_t* line = bitmap_.scanLine(y);
            const auto x = static_cast<std::size_t>(x_);
            if (fourBit_) line[x / 2] |= static_cast<std::uint8_t>((x & 1) ? index : index << 4);
            else line[x] = static_cast<std::uint8_t>(index);
        }
        ++x_;
    }

    const BmpHeader& header_;
    Bitmap& bitmap_;
    bool fourBit_;
    std::int64_t x_ = 0;
    std::int64_t row_ = 0;
};

}  // namespace

Bitmap loadBmp(std::span<const std::uint8_t> file)
{
    try {
        ByteReader in(file);
        const BmpHeader header = readHeader(in);
        const PixelFormat format = formatOf(header);
        const std::size_t imageBytes = checkedImageSize(header.width, header.height, storageBits(format));
        const bool runLength = header.compression == kBiRle8 || header.compression == kBiRle4;
        // Refuse short uncompressed data before allocating the picture.
        in.seek(header.pixelOffset);
        if (!runLength && !in.canRead(imageBytes)) invalid();
        Bitmap bitmap(static_cast<int>(header.width), static_cast<int>(header.height), format);
        if (isIndexed(format)) bitmap.setColorTable(readColorTable(in, header));
        if (runLength) RleDecoder(header, bitmap).decode(in);
        else readUncompressedRows(in, header, bitmap);
        return bitmap;
    } catch (const OstraFormatError&) {
        invalid();
    }
}

}  // namespace ostra
