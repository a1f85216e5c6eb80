/*
 * Builds complete icon files in memory from top-down pixel and mask values. icoFile() writes the
 * directory first, with sizes and offsets computed by icoImageBytes(), and then each image's
 * header, colour table, pixels and mask. The size calculation and the writing code must follow the
 * same layout rules, or the directory entries point to the wrong bytes.
 */
#pragma once
// Hand-made icon files in the standard layout (padded rows, full 1-bit table) or the
// editor's old layout (no 1-bit table, pixel bytes cut to w*h*bits/8, unpadded mask).

#include <cstdint>
#include <vector>

#include "common/byte_writer.h"

namespace ostratest {

// Both indices and mask need width * height values, since the packing reads them without a bounds
// check.
struct IcoImage {
    int width = 16;
    int height = 16;
    int bits = 4;
    std::vector<std::uint8_t> tableBgrx;  // 4 bytes an entry
    std::vector<int> indices;             // top-down, width * height
    std::vector<int> mask;                // top-down, 1 = transparent
    bool oldLayout = false;
    std::uint32_t colorsUsed = 0;
};

// Bits must be 1, 2, 4 or 8 and each value must fit in them. The leftmost pixel takes the high
// bits: at 4 bits, x = 0 shifts by 4 and x = 1 by 0.
inline std::vector<std::uint8_t> packRowsBottomUp(int width, int height, int bits, const std::vector<int>& values,
                                                  std::size_t rowBytes)
{
    std::vector<std::uint8_t> out;
    for (int y = height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(rowBytes, 0);
        for (int x = 0; x < width; ++x) {
            const int v = values[static_cast<std::size_t>(y) * width + x];
            const std::size_t bit = static_cast<std::size_t>(x) * bits;
            // Pixels beyond a short row are dropped: an unpadded mask row for width 20 has 2
            // bytes, so x = 16 to 19 are lost.
            if (bit / 8 < rowBytes) row[bit / 8] |= static_cast<std::uint8_t>(v << (8 - bits - bit % 8));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// A standard 16 x 16 image with 4 bits and 16 table entries takes 40 + 64 + 128 + 64 = 296 bytes.
inline std::size_t icoImageBytes(const IcoImage& i)
{
    const std::size_t padded = (static_cast<std::size_t>(i.width) * i.bits + 31) / 32 * 4;
    const std::size_t table = i.oldLayout && i.bits == 1 ? 0 : i.tableBgrx.size();
    const std::size_t pixels = i.oldLayout ? static_cast<std::size_t>(i.width) * i.height * i.bits / 8 : padded * i.height;
    const std::size_t mask = i.oldLayout ? static_cast<std::size_t>(i.width) / 8 * i.height
                                         : (static_cast<std::size_t>(i.width) + 31) / 32 * 4 * i.height;
    return 40 + table + pixels + mask;
}

inline std::vector<std::uint8_t> icoFile(const std::vector<IcoImage>& images)
{
    common::ByteWriter out;
    out.u16le(0);
    out.u16le(1);
    out.u16le(static_cast<std::uint16_t>(images.size()));
    // Image data starts after the 6-byte header and 16 bytes per entry, so at 38 for two images.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (const IcoImage& i : images) {
        // A side of 256 wraps to 0, which is how the icon format stores it.
        out.u8(static_cast<std::uint8_t>(i.width));
        out.u8(static_cast<std::uint8_t>(i.height));
        out.u8(0);
        out.u8(0);
        out.u16le(i.oldLayout ? 0 : 1);
        out.u16le(static_cast<std::uint16_t>(i.oldLayout ? 0 : i.bits));
        out.u32le(static_cast<std::uint32_t>(icoImageBytes(i)));
        out.u32le(offset);
        offset += static_cast<std::uint32_t>(icoImageBytes(i));
    }
    for (const IcoImage& i : images) {
        const std::size_t padded = (static_cast<std::size_t>(i.width) * i.bits + 31) / 32 * 4;
        out.u32le(40);
        out.u32le(static_cast<std::uint32_t>(i.width));
        // The stored height is doubled because it counts the mask rows as well as the pixel rows.
        out.u32le(static_cast<std::uint32_t>(2 * i.height));
        out.u16le(1);
        out.u16le(static_cast<std::uint16_t>(i.bits));
        out.u32le(0);
        out.u32le(0);
        out.u32le(0);
        out.u32le(0);
        out.u32le(i.colorsUsed);
        out.u32le(0);
        if (!(i.oldLayout && i.bits == 1)) out.append(i.tableBgrx);
        std::vector<std::uint8_t> pixels = packRowsBottomUp(i.width, i.height, i.bits, i.indices, padded);
        // Rows are packed with padding and the tail is cut afterwards. At 16 x 16 with 1 bit, 64
        // bytes shrink to 32, which leaves the bottom eight rows.
        if (i.oldLayout) pixels.resize(static_cast<std::size_t>(i.width) * i.height * i.bits / 8);
        out.append(pixels);
        const std::size_t maskRow = i.oldLayout ? static_cast<std::size_t>(i.width) / 8 : (static_cast<std::size_t>(i.width) + 31) / 32 * 4;
        out.append(packRowsBottomUp(i.width, i.height, 1, i.mask, maskRow));
    }
    return out.bytes();
}

}  // namespace ostratest
