/*
 * Builds a complete file image in memory from a Frame. encode puts the rows into stored order,
 * hands them to lzw and cuts the result into length-prefixed pieces, while sizeField fixes the
 * table length for both the flag byte and the table itself. Nothing checks that the fields agree:
 * the caller must supply width * height indexes, each below 2^minCodeSize, and a table of at most
 * 256 entries.
 */
#pragma once
// A small GIF encoder for tests: one frame, a global or local table, optional
// interlacing, real LZW with growing code widths and a clear code when the table is full.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "common/byte_writer.h"
#include "ostra/formats/core/color_entry.h"

namespace giftest {

struct Frame {
    int screenWidth = 0, screenHeight = 0;
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<std::uint8_t> indexes;  // width * height, row by row in display order
    ostra::ColorTable table;            // 2^(sizeField + 1) entries
    bool localTable = false;
    bool interlaced = false;
    std::uint8_t background = 0;
    int minCodeSize = 8;
    std::size_t paddedDataBytes = 0;  // zero bytes follow the codes up to this length
};

inline std::vector<std::uint8_t> lzw(const std::vector<std::uint8_t>& indexes, int minCodeSize)
{
    std::vector<std::uint8_t> out;
    std::uint32_t buffer = 0;
    int filled = 0;
    auto put = [&](int code, int width) {
        // Codes enter above the bits already waiting: clear code 4 in 3 bits, then code 1, gives 4
        // + (1 << 3) = 12. At most 7 bits wait, so a 12-bit code fits.
        buffer |= std::uint32_t(code) << filled;
        filled += width;
        while (filled >= 8) {
            out.push_back(static_cast<std::uint8_t>(buffer));
            buffer >>= 8;
            filled -= 8;
        }
    };
    const int clear = 1 << minCodeSize, end = clear + 1;
    std::map<std::pair<int, int>, int> dictionary;
    int next = end + 1, width = minCodeSize + 1;
    put(clear, width);
    // -1 means no string is pending, so empty input gives just the clear and end codes.
    int w = -1;
    for (const std::uint8_t k : indexes) {
        if (w < 0) {
            w = k;
            continue;
        }
        auto found = dictionary.find({w, k});
        if (found != dictionary.end()) {
            w = found->second;
            continue;
        }
        put(w, width);
        dictionary[{w, k}] = next++;
        // The decoder adds each entry one code later than this side, hence the + 1. With
        // minCodeSize 2 the first entry is 6, and codes go from 3 to 4 bits when next reaches 9.
        if (next == (1 << width) + 1 && width < 12) ++width;
        if (next == 4096) {
            // This must go out before the width is reset, because the decoder still reads 12 bits
            // here.
            put(clear, width);
            dictionary.clear();
            next = end + 1;
            width = minCodeSize + 1;
        }
        w = k;
    }
    if (w >= 0) put(w, width);
    // The decoder adds an entry after the last code but this side doesn't, so here the test has no
    // + 1.
    if (next == (1 << width) && width < 12) ++width;
    put(end, width);
    if (filled > 0) out.push_back(static_cast<std::uint8_t>(buffer));
    return out;
}

// Picks the smallest field whose 2^(field + 1) slots hold the table: 5 entries give 2, for 8
// slots.
inline int sizeField(const ostra::ColorTable& table)
{
    int field = 0;
    while ((std::size_t(2) << field) < table.size()) ++field;
    return field;
}

inline std::vector<std::uint8_t> encode(const Frame& frame)
{
    common::ByteWriter w;
    for (char c : std::string_view("GIF89a")) w.u8(static_cast<std::uint8_t>(c));
    w.u16le(static_cast<std::uint16_t>(frame.screenWidth));
    w.u16le(static_cast<std::uint16_t>(frame.screenHeight));
    const int field = sizeField(frame.table);
    w.u8(static_cast<std::uint8_t>(frame.localTable ? 0x70 : 0xF0 | field));
    w.u8(frame.background);
    w.u8(0);
    auto table = [&] {
        for (std::size_t i = 0; i < (std::size_t(2) << field); ++i) {
            const auto e = i < frame.table.size() ? frame.table[i] : ostra::ColorEntry{};
            w.u8(e.r);
            w.u8(e.g);
            w.u8(e.b);
        }
    };
    if (!frame.localTable) table();
    // A comment extension, which the reader skips.
    w.u8(0x21);
    w.u8(0xFE);
    w.u8(2);
    w.u8('h');
    w.u8('i');
    w.u8(0);
    w.u8(0x2C);
    w.u16le(static_cast<std::uint16_t>(frame.left));
    w.u16le(static_cast<std::uint16_t>(frame.top));
    w.u16le(static_cast<std::uint16_t>(frame.width));
    w.u16le(static_cast<std::uint16_t>(frame.height));
    w.u8(static_cast<std::uint8_t>((frame.localTable ? 0x80 | field : 0) | (frame.interlaced ? 0x40 : 0)));
    if (frame.localTable) table();
    std::vector<std::uint8_t> stored;
    if (frame.interlaced) {
        static constexpr int kStart[] = {0, 4, 2, 1};
        static constexpr int kStep[] = {8, 8, 4, 2};
        // A height of 8 is stored as rows 0, 4, 2, 6, 1, 3, 5, 7.
        for (int pass = 0; pass < 4; ++pass)
            for (int y = kStart[pass]; y < frame.height; y += kStep[pass])
                stored.insert(stored.end(), frame.indexes.begin() + y * frame.width,
                              frame.indexes.begin() + (y + 1) * frame.width);
    } else {
        stored = frame.indexes;
    }
    w.u8(static_cast<std::uint8_t>(frame.minCodeSize));
    auto data = lzw(stored, frame.minCodeSize);
    // The zeros land after the end code, so the picture stays the same.
    if (data.size() < frame.paddedDataBytes) data.resize(frame.paddedDataBytes, 0);
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - at);
        w.u8(static_cast<std::uint8_t>(n));
        w.append(std::span(data).subspan(at, n));
    }
    w.u8(0);
    w.u8(0x3B);
    return w.bytes();
}

}  // namespace giftest
