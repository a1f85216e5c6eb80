// TSHPIData: decoding the pixel data of an entry.

#include <algorithm>
#include <cstring>
#include <vector>

#include "ostra/formats/core/core_globals.h"
#include "ostra/formats/core/dxt.h"
#include "ostra/formats/core/shpi_data.h"
#include "ostra/formats/core/shpi_rows.h"

namespace ostra {
namespace {

// Row y of the stored data; a row that runs past the data is completed with zeros in scratch.
const std::uint8_t* storedRow(std::span<const std::uint8_t> data, std::size_t rowBytes, int y, std::vector<std::uint8_t>& scratch)
{
    // With 25 bytes of data in rows of 10, row 2 starts at 20: its 5 stored bytes are copied and 5
    // zeros follow. scratch must hold rowBytes bytes, and a pointer into it is good only until the
    // next call that fills it.
    const std::size_t at = rowBytes * static_cast<std::size_t>(y);
    if (at + rowBytes <= data.size()) return data.data() + at;
    std::fill(scratch.begin(), scratch.end(), 0);
    if (at < data.size()) std::memcpy(scratch.data(), data.data() + at, data.size() - at);
    return scratch.data();
}

// Integer division: a format below 8 bits a pixel gives 0.
int bytesPerPixelOf(PixelFormat format) { return storageBits(format) / 8; }

}  // namespace

void TSHPIData::decodePixels(std::span<const std::uint8_t> data, std::uint8_t lowType)
{
    if (shpi::isPaletteOnlyEntry(lowType)) {
        picture_.create(256, 256, PixelFormat::pf8);
        for (int y = 0; y < 256; ++y) {
            std::uint8_t* row = picture_.scanLine(y);
            // Shows the palette as 16 x 16 swatches of 16 pixels a side: at y = 35, x = 50 the
            // index is 32 + 3 = 35.
            for (int x = 0; x < 256; ++x) row[x] = static_cast<std::uint8_t>((y & 0xF0) + x / 16);
        }
        return;
    }
    if (holdsDxt()) {
        decodeDxt(data);
        return;
    }
    if (IsPacked && (lowType == shpi::kPixel4Bit16Colors || lowType == shpi::kPixel1Bit)) return;  // left undecoded
    decodeRows(data, lowType);
}

void TSHPIData::decodeDxt(std::span<const std::uint8_t> data)
{
    const S3tcPackKind kind = S3TCPackType == 3 ? S3tcPackKind::Dxt3 : S3tcPackKind::Dxt1;
    int width = EntryHeader.width;
    int height = EntryHeader.height;
    picture_.create(width, height, kind == S3tcPackKind::Dxt3 ? PixelFormat::pf32 : PixelFormat::pf24);
    // used is both the size of the main level and the offset at which the first smaller level
    // starts.
    std::size_t used = decodeDxtLevel(data, width, height, kind, picture_, 0, 0);
    if (!coreGlobals().shpiShowMipMaps) return;
    // The levels are drawn nested into the top-left corner, as long as each lies wholly inside the data.
    for (int level = 0; level < Mipmaps; ++level) {
        // Halving rounds up, so a side of 5 goes 3, 2, 1 and never reaches 0.
        width = (width + 1) / 2;
        height = (height + 1) / 2;
        const std::size_t size = dxtLevelSize(width, height, kind);
        if (used + size > data.size()) return;
        used += decodeDxtLevel(data.subspan(used), width, height, kind, picture_, 0, 0);
    }
}

void TSHPIData::decodeRows(std::span<const std::uint8_t> data, std::uint8_t lowType)
{
    // Unlike the palette-only and DXT paths, this one does not create the picture: its size and
    // format must be set before the call.
    const int width = picture_.width();
    const int bytesPerPixel = bytesPerPixelOf(picture_.format());
    const std::size_t rowBytes = shpirows::storedRowBytes(lowType, width, bytesPerPixel);
    std::vector<std::uint8_t> scratch(rowBytes);
    const std::size_t pixelBytes = (static_cast<std::size_t>(width) * storageBits(picture_.format()) + 7) / 8;
    const std::size_t copyBytes = std::min(rowBytes, pixelBytes);

    // The picture is freshly zeroed: rows wholly past the data stay so.
    const std::size_t rowsPresent = rowBytes == 0 ? 0 : (data.size() + rowBytes - 1) / rowBytes;
    // A row present only in part counts, hence the rounding up: 25 bytes in rows of 10 give 3
    // rows, the last completed by storedRow.
    const int rows = static_cast<int>(std::min<std::size_t>(picture_.height(), rowsPresent));
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* in = storedRow(data, rowBytes, y, scratch);
        std::uint8_t* out = picture_.scanLine(y);
        switch (lowType) {
        case shpi::kPixel4Bit16Colors:
        case shpi::kPixel4Bit:
            // The even pixel sits in the low half of the byte: 0x21 gives index 1, then 2, each
            // widened to a byte of its own.
            for (int x = 0; x < width; ++x) out[x] = (x & 1) ? in[x / 2] >> 4 : in[x / 2] & 0x0F;
            break;
        case shpi::kPixelX1B5G5R5: shpirows::swapRedBlue15(in, out, width); break;
        case shpi::kPixelRgb24: shpirows::swapRgb(in, out, width); break;
        case shpi::kPixelA4R4G4B4:
            for (int x = 0; x < width; ++x) {
                // Each 4-bit channel is doubled to 5 bits and alpha is dropped: 0xF8A3 has red 8,
                // green 10, blue 3, which become 16, 20, 6 and the word 0x4286. Full intensity 15
                // becomes 30, not 31.
                const unsigned w = in[2 * x] | in[2 * x + 1] << 8;
                const unsigned word = ((w >> 8) & 15) * 2 << 10 | ((w >> 4) & 15) * 2 << 5 | (w & 15) * 2;
                out[2 * x] = static_cast<std::uint8_t>(word);
                out[2 * x + 1] = static_cast<std::uint8_t>(word >> 8);
            }
            break;
        default: std::memcpy(out, in, copyBytes);
        }
    }
}

}  // namespace ostra
