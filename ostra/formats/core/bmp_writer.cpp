/*
 * Serialises a Bitmap as an uncompressed BMP in one pass: headers, masks for pf16, colour table,
 * then the rows from last to first. The header states offsets and sizes before those parts exist,
 * so they are computed up front, and every later step must write exactly the number of bytes
 * counted there.
 */
#include <cstddef>

#include "common/byte_writer.h"
#include "ostra/formats/core/bmp.h"

namespace ostra {

using namespace bmp;

std::vector<std::uint8_t> saveBmp(const Bitmap& bitmap)
{
    const PixelFormat format = bitmap.format();
    const int bits = storageBits(format);
    const std::uint32_t tableEntries = isIndexed(format) ? (1u << bits) : 0;
    const std::uint32_t maskBytes = format == PixelFormat::pf16 ? 12 : 0;
    // An 8-bit picture starts its pixels at 14 + 40 + 4 * 256 = 1078, a pf16 one at 66.
    const std::uint32_t pixelOffset = kFileHeaderBytes + kInfoHeaderBytes + maskBytes + 4 * tableEntries;
    const auto imageBytes = static_cast<std::uint32_t>(bitmap.stride() * static_cast<std::size_t>(bitmap.height()));

    common::ByteWriter out;
    out.bytes().reserve(pixelOffset + imageBytes);
    out.u8('B');
    out.u8('M');
    out.u32le(pixelOffset + imageBytes);
    out.u32le(0);  // two reserved words
    out.u32le(pixelOffset);

    out.u32le(kInfoHeaderBytes);
    out.u32le(static_cast<std::uint32_t>(bitmap.width()));
    out.u32le(static_cast<std::uint32_t>(bitmap.height()));  // positive: bottom-up rows
    out.u16le(1);
    out.u16le(static_cast<std::uint16_t>(bits));
    out.u32le(maskBytes ? kBiBitfields : kBiRgb);
    out.u32le(imageBytes);
    out.u32le(0);  // resolution
    out.u32le(0);
    out.u32le(0);  // colours used: the full table
    out.u32le(0);

    if (maskBytes) {
        out.u32le(0xF800);
        out.u32le(0x07E0);
        out.u32le(0x001F);
    }
    const ColorTable& table = bitmap.colorTable();
    for (std::uint32_t i = 0; i < tableEntries; ++i) {
        // A short table is filled up with zero entries, because pixelOffset already counts all
        // 2^bits of them.
        const ColorEntry entry = i < table.size() ? table[i] : ColorEntry{};
        out.u8(entry.b);
        out.u8(entry.g);
        out.u8(entry.r);
        out.u8(entry.x);
    }
    for (int y = bitmap.height() - 1; y >= 0; --y) out.append({bitmap.scanLine(y), bitmap.stride()});
    return std::move(out.bytes());
}

}  // namespace ostra
