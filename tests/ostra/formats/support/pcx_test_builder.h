/*
 * Builds a complete PCX file in memory from a few header values and scan-line bytes that the
 * caller has already run-length coded. Nothing is checked or encoded here, so a test can describe
 * a broken file just as easily as a good one.
 */
#pragma once
// Hand-made PCX files: the 128-byte header, run-length data as given, an optional
// 256-colour palette tail.

#include <cstdint>
#include <optional>
#include <vector>

#include "common/byte_writer.h"

namespace ostratest {

struct PcxHeader {
    int width = 1;
    int height = 1;
    int bitsPerPixel = 8;
    int planes = 1;
    int bytesPerLine = 1;
    int manufacturer = 10;
    std::vector<std::uint8_t> colorMap;  // up to 48 bytes R, G, B
};

inline std::vector<std::uint8_t> pcxFile(const PcxHeader& h, const std::vector<std::uint8_t>& data,
                                         std::optional<std::vector<std::uint8_t>> paletteRgb = std::nullopt)
{
    common::ByteWriter out;
    out.u8(static_cast<std::uint8_t>(h.manufacturer));
    out.u8(5);
    out.u8(1);
    out.u8(static_cast<std::uint8_t>(h.bitsPerPixel));
    out.u16le(0);
    out.u16le(0);
    // The header stores the last column and row, not the size: width 1 goes out as 0, and width 0
    // wraps to 65535.
    out.u16le(static_cast<std::uint16_t>(h.width - 1));
    out.u16le(static_cast<std::uint16_t>(h.height - 1));
    out.u16le(72);
    out.u16le(72);
    std::vector<std::uint8_t> map = h.colorMap;
    map.resize(48, 0);
    out.append(map);
    out.u8(0);
    out.u8(static_cast<std::uint8_t>(h.planes));
    out.u16le(static_cast<std::uint16_t>(h.bytesPerLine));
    out.u16le(1);
    // The fields so far take 70 bytes, so 58 zeros complete the header.
    out.zeros(128 - out.size());
    out.append(data);
    if (paletteRgb) {
        out.u8(12);
        std::vector<std::uint8_t> rgb = *paletteRgb;
        rgb.resize(768, 0);
        out.append(rgb);
    }
    return out.bytes();
}

}  // namespace ostratest
