#pragma once
// Valid one-colour pictures of any size whose files stay small (but for the BMP):
// a grey baseline JPEG whose blocks take two bits each, PNGs deflated row by row, an
// RGBA TIFF in PackBits runs, a GIF written row by row with giflib, and a 32-bit BMP.

#include <gif_lib.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "common/byte_writer.h"
#include "support/png_test_builder.h"

namespace imaging_test {

// Grey 128 everywhere: every block has DC difference 0 and ends at once, and both
// Huffman tables hold one one-bit code, so the scan is a zero bit pair per block.
inline Bytes solidGreyJpeg(int width, int height)
{
    common::ByteWriter out;
    const auto segment = [&](std::uint8_t marker, const Bytes& body) {
        out.u8(0xFF);
        out.u8(marker);
        out.u16be(static_cast<std::uint16_t>(body.size() + 2));
        out.append(body);
    };
    out.append(Bytes{0xFF, 0xD8});
    Bytes quantisation(65, 1);
    quantisation[0] = 0;
    segment(0xDB, quantisation);
    segment(0xC0, Bytes{8, std::uint8_t(height >> 8), std::uint8_t(height), std::uint8_t(width >> 8),
                        std::uint8_t(width), 1, 1, 0x11, 0});
    for (const std::uint8_t tableClass : {0x00, 0x10}) {
        Bytes table(18, 0);
        table[0] = tableClass;
        table[1] = 1;  // one code of length 1, for symbol 0: DC category 0, or end of block
        segment(0xC4, table);
    }
    segment(0xDA, Bytes{1, 1, 0x00, 0, 63, 0});
    const std::int64_t bits = 2 * std::int64_t((width + 7) / 8) * ((height + 7) / 8);
    Bytes scan(static_cast<std::size_t>((bits + 7) / 8), 0);
    if (bits % 8 != 0) scan.back() = static_cast<std::uint8_t>(0xFF >> (bits % 8));  // one bits pad the end
    out.append(scan);
    out.append(Bytes{0xFF, 0xD9});
    return out.bytes();
}

// Colour type 6 (RGBA 30 60 C0 FF) or 3 (index 0 of a one-entry table, 30 60 C0); 8 bits.
inline Bytes solidPng(int width, int height, int colorType)
{
    const bool palette = colorType == 3;
    const Bytes pixel = palette ? Bytes{0} : Bytes{0x30, 0x60, 0xC0, 0xFF};
    Bytes row(1 + pixel.size() * std::size_t(width));
    for (std::size_t x = 0; x < std::size_t(width); ++x)
        std::copy(pixel.begin(), pixel.end(), row.begin() + 1 + x * pixel.size());
    int rowsGiven = 0;
    const Bytes data = zlibCompressPieces(
        [&] { return rowsGiven++ < height ? std::span<const std::uint8_t>(row) : std::span<const std::uint8_t>(); });
    PngFile file;
    file.header(width, height, 8, colorType, false);
    if (palette) file.chunk("PLTE", Bytes{0x30, 0x60, 0xC0});
    file.chunk("IDAT", data);
    return file.end().bytes();
}

// 8-bit RGBA, unassociated alpha, every sample 0x80; strips of 64 rows in PackBits
// runs (libtiff decodes a strip at a time).
inline Bytes solidRgbaTiff(int width, int height)
{
    constexpr std::uint16_t kShort = 3, kLong = 4;
    struct Entry {
        std::uint16_t tag, type;
        std::uint32_t count, value;
    };
    constexpr std::uint32_t kEntries = 11;
    constexpr std::uint32_t kRowsPerStrip = 64;
    constexpr std::uint32_t kDepthsAt = 8 + 2 + kEntries * 12 + 4;
    constexpr std::uint32_t kOffsetsAt = kDepthsAt + 8;
    const std::uint32_t strips = (std::uint32_t(height) + kRowsPerStrip - 1) / kRowsPerStrip;
    const std::uint32_t countsAt = kOffsetsAt + 4 * strips;
    const std::uint32_t dataAt = countsAt + 4 * strips;
    const std::uint32_t rowBytes = 4 * std::uint32_t(width);
    const std::uint32_t packedRowBytes = 2 * ((rowBytes + 127) / 128);
    const Entry entries[kEntries] = {{256, kLong, 1, std::uint32_t(width)},  {257, kLong, 1, std::uint32_t(height)},
                                     {258, kShort, 4, kDepthsAt},            {259, kShort, 1, 32773},
                                     {262, kShort, 1, 2},                    {273, kLong, strips, kOffsetsAt},
                                     {277, kShort, 1, 4},                    {278, kLong, 1, kRowsPerStrip},
                                     {279, kLong, strips, countsAt},         {284, kShort, 1, 1},
                                     {338, kShort, 1, 2}};
    common::ByteWriter out;
    out.append(Bytes{'I', 'I', 42, 0});
    out.u32le(8);
    out.u16le(kEntries);
    for (const Entry& e : entries) {
        out.u16le(e.tag);
        out.u16le(e.type);
        out.u32le(e.count);
        if (e.type == kShort && e.count == 1) {
            out.u16le(static_cast<std::uint16_t>(e.value));
            out.u16le(0);
        } else {
            out.u32le(e.value);
        }
    }
    out.u32le(0);
    for (int i = 0; i < 4; ++i) out.u16le(8);
    const auto rowsOf = [&](std::uint32_t strip) {
        return std::min(kRowsPerStrip, std::uint32_t(height) - strip * kRowsPerStrip);
    };
    for (std::uint32_t s = 0; s < strips; ++s) out.u32le(dataAt + s * kRowsPerStrip * packedRowBytes);
    for (std::uint32_t s = 0; s < strips; ++s) out.u32le(rowsOf(s) * packedRowBytes);
    for (int y = 0; y < height; ++y)
        for (std::uint32_t left = rowBytes; left > 0;) {
            const std::uint32_t run = std::min<std::uint32_t>(left, 128);
            out.u8(static_cast<std::uint8_t>(257 - run));  // repeat the next byte `run` times
            out.u8(0x80);
            left -= run;
        }
    return out.bytes();
}

inline int appendGifBytes(GifFileType* gif, const GifByteType* data, int length)
{
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// Index 0 of a two-entry global table (30 60 C0, black) everywhere.
inline Bytes solidGif(int width, int height)
{
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendGifBytes, &error);
    GifColorType colours[2] = {{0x30, 0x60, 0xC0}, {0, 0, 0}};
    ColorMapObject* table = GifMakeMapObject(2, colours);
    EGifPutScreenDesc(gif, width, height, 8, 0, table);
    EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
    std::vector<GifByteType> row(static_cast<std::size_t>(width), 0);
    for (int y = 0; y < height; ++y) EGifPutLine(gif, row.data(), width);
    EGifCloseFile(gif, &error);
    GifFreeMapObject(table);
    return out;
}

// Uncompressed 32-bit rows, all zero.
inline Bytes blank32BitBmp(int width, int height)
{
    const std::uint32_t pixelBytes = 4 * std::uint32_t(width) * std::uint32_t(height);
    common::ByteWriter out;
    out.append(Bytes{'B', 'M'});
    out.u32le(54 + pixelBytes);
    out.u32le(0);
    out.u32le(54);
    out.u32le(40);
    out.u32le(static_cast<std::uint32_t>(width));
    out.u32le(static_cast<std::uint32_t>(height));
    out.u16le(1);
    out.u16le(32);
    out.u32le(0);
    out.u32le(pixelBytes);
    out.zeros(16);
    Bytes file = std::move(out.bytes());
    file.resize(file.size() + pixelBytes, 0);
    return file;
}

}  // namespace imaging_test
