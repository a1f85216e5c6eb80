/*
 * Turns QImages into complete icon or cursor files. buildIco encodes each entry with icoEntryData
 * before it writes anything, because the directory comes first in the file and needs the sizes and
 * offsets of the data behind it. The directory and header overrides in IcoEntry change only the
 * header fields, never the encoded pixels, so a test can make a file contradict itself.
 * iconPicture supplies pictures with few enough colours for a 4-bit palette.
 */
#pragma once
// Builds ICO and CUR files in the test: bitmap entries of 1..32 bits with their AND
// mask (set where the picture's alpha is 0), and PNG entries.

#include <algorithm>
#include <cstdint>
#include <vector>

#include <QImage>

#include "common/byte_writer.h"
#include "surface_fixtures.h"

namespace fixtures {

struct IcoEntry {
    QImage picture;  // ARGB32, straight alpha
    int bits = 32;   // 1, 4, 8, 24, 32 (64: 32-bit pixels in 8 bytes); ignored for PNG entries
    bool png = false;
    // Written into the directory; -1 takes the picture's own (256 as 0).
    int directoryWidth = -1;
    int directoryHeight = -1;
    // At -1 the directory gets bits, or 32 for a PNG entry. 0 is written as a real 0.
    int directoryBits = -1;
    int headerBits = -1;  // bit count in the info header; -1: bits
};

// A PNG entry is a whole PNG file. A bitmap entry is an info header, a palette up to 8 bits, the
// colour rows and the AND mask, with no BMP file header in front.
inline std::vector<std::uint8_t> icoEntryData(const IcoEntry& e)
{
    if (e.png) return encodeWithQt(e.picture, "png");
    const QImage p = e.picture.convertToFormat(QImage::Format_ARGB32);
    const int w = p.width();
    const int h = p.height();
    std::vector<QRgb> table;
    if (e.bits <= 8) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Alpha is forced to 255 so that a transparent and an opaque pixel of one colour
                // share a palette slot. The index lookup further down has to apply the same OR, or
                // it would miss the table.
                const QRgb c = p.pixel(x, y) | 0xFF000000u;
                if (std::find(table.begin(), table.end(), c) == table.end()) table.push_back(c);
            }
        // The table is padded with black to its full size, such as 16 colours at 4 bits. A longer
        // one is cut, so an entry can equal its source picture only if the colours fit the depth.
        table.resize(std::size_t(1) << e.bits, 0xFF000000u);
    }
    common::ByteWriter out;
    out.u32le(40);
    out.u32le(static_cast<std::uint32_t>(w));
    // The height field counts colour rows and mask rows together, hence twice the picture's
    // height.
    out.u32le(static_cast<std::uint32_t>(2 * h));
    out.u16le(1);
    out.u16le(static_cast<std::uint16_t>(e.headerBits < 0 ? e.bits : e.headerBits));
    // The fields so far take 16 bytes, and 24 zeros complete the 40 announced at the start.
    out.zeros(24);
    for (QRgb c : table) out.append(std::vector<std::uint8_t>{std::uint8_t(qBlue(c)), std::uint8_t(qGreen(c)),
                                                              std::uint8_t(qRed(c)), 0});
    // Rows are padded to 4 bytes: 15 pixels at 24 bits give (360 + 31) / 32 * 4 = 48.
    const std::size_t stride = std::size_t((w * e.bits + 31) / 32 * 4);
    // Rows are stored bottom first, in the mask below as well.
    for (int y = h - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(stride, 0);
        for (int x = 0; x < w; ++x) {
            const QRgb c = p.pixel(x, y);
            if (e.bits <= 8) {
                const auto index = static_cast<unsigned>(
                    std::find(table.begin(), table.end(), c | 0xFF000000u) - table.begin());
                const int perByte = 8 / e.bits;
                // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and x =
                // 1 by 0.
                const int shift = 8 - e.bits * (x % perByte + 1);
                row[std::size_t(x / perByte)] |= static_cast<std::uint8_t>(index << shift);
            } else {
                std::uint8_t* px = row.data() + std::size_t(x) * (e.bits / 8);
                px[0] = std::uint8_t(qBlue(c));
                px[1] = std::uint8_t(qGreen(c));
                px[2] = std::uint8_t(qRed(c));
                // At 64 bits a pixel spans 8 bytes, and the upper four keep the zeros of the fresh
                // row.
                if (e.bits >= 32) px[3] = std::uint8_t(qAlpha(c));
            }
        }
        out.append(row);
    }
    // The mask has 1 bit a pixel and the same 4-byte padding, so 17 pixels take 4 bytes and 33
    // take 8.
    const std::size_t maskStride = std::size_t((w + 31) / 32 * 4);
    for (int y = h - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(maskStride, 0);
        for (int x = 0; x < w; ++x)
            if (qAlpha(p.pixel(x, y)) == 0) row[std::size_t(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.append(row);
    }
    return out.bytes();
}

inline std::vector<std::uint8_t> buildIco(const std::vector<IcoEntry>& entries, bool cursor = false)
{
    std::vector<std::vector<std::uint8_t>> data;
    for (const IcoEntry& e : entries) data.push_back(icoEntryData(e));
    common::ByteWriter out;
    out.u16le(0);
    out.u16le(cursor ? 2 : 1);
    out.u16le(static_cast<std::uint16_t>(entries.size()));
    // Data begins right behind the directory, at 6 + 16 * 3 = 54 for three entries. The offsets
    // leave no gaps, so the data must be appended in the same order.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const IcoEntry& e = entries[i];
        const int w = e.directoryWidth < 0 ? e.picture.width() : e.directoryWidth;
        const int h = e.directoryHeight < 0 ? e.picture.height() : e.directoryHeight;
        // One byte holds the size, so 256 is stored as 0.
        out.u8(static_cast<std::uint8_t>(w & 0xFF));
        out.u8(static_cast<std::uint8_t>(h & 0xFF));
        out.u8(0);
        out.u8(0);
        out.u16le(1);
        out.u16le(static_cast<std::uint16_t>(e.directoryBits < 0 ? (e.png ? 32 : e.bits) : e.directoryBits));
        out.u32le(static_cast<std::uint32_t>(data[i].size()));
        out.u32le(offset);
        offset += static_cast<std::uint32_t>(data[i].size());
    }
    for (const auto& d : data) out.append(d);
    return out.bytes();
}

// A picture with transparent, partly transparent and opaque pixels in few colours.
inline QImage iconPicture(int w, int h, bool partialAlpha)
{
    QImage image(w, h, QImage::Format_ARGB32);
    static const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 128, 255), qRgb(20, 200, 40), qRgb(250, 250, 250)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int alpha = (x + 2 * y) % 5 == 0 ? 0 : 255;
            // This also overrides a transparent pixel: (1, 7) first gets alpha 0, as 15 % 5 is 0,
            // and then 100, as 7 % 3 is 1.
            if (partialAlpha && (x * y) % 3 == 1) alpha = 100;
            const QRgb c = colours[(x / 3 + y) % 4];
            image.setPixel(x, y, qRgba(qRed(c), qGreen(c), qBlue(c), alpha));
        }
    return image;
}

}  // namespace fixtures
