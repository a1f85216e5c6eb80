/*
 * Writes a TGA file in memory from a description and the pixel bytes in stored order. The image
 * type alone decides whether the pixels are copied or first packed into run-length packets, and
 * the size fields are not compared with the data, so a test can also make files whose header and
 * contents disagree.
 */
#pragma once
// Hand-made TGA files: header, ID field, colour map, raw or run-length pixel data
// (alternating run and raw packets), optional TGA 2.0 footer.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/byte_writer.h"

namespace ostratest {

struct TgaSpec {
    int imageType = 2;
    int width = 1;
    int height = 1;
    int depth = 24;
    int descriptor = 0;
    std::string id;
    int mapType = 0;
    std::vector<std::uint8_t> mapBgr;  // 3 bytes an entry
    bool footer = false;
};

inline TgaSpec tgaSpec(int imageType, int width, int height, int depth, int descriptor = 0, int mapType = 0)
{
    TgaSpec s;
    s.imageType = imageType;
    s.width = width;
    s.height = height;
    s.depth = depth;
    s.descriptor = descriptor;
    s.mapType = mapType;
    return s;
}

// Run-length packets over whole pixels; they run across rows.
inline std::vector<std::uint8_t> tgaRunLength(const std::vector<std::uint8_t>& pixels, std::size_t bytesPerPixel)
{
    std::vector<std::uint8_t> out;
    // Bytes left over after the last whole pixel are dropped.
    const std::size_t count = pixels.size() / bytesPerPixel;
    auto same = [&](std::size_t a, std::size_t b) {
        return std::memcmp(&pixels[a * bytesPerPixel], &pixels[b * bytesPerPixel], bytesPerPixel) == 0;
    };
    for (std::size_t i = 0; i < count;) {
        std::size_t run = 1;
        while (i + run < count && run < 128 && same(i, i + run)) ++run;
        if (run > 1) {
            // The high bit marks a run and the low seven bits hold the length less one, so six
            // equal pixels give 0x85.
            out.push_back(static_cast<std::uint8_t>(0x80 | (run - 1)));
            out.insert(out.end(), pixels.begin() + i * bytesPerPixel, pixels.begin() + (i + 1) * bytesPerPixel);
            i += run;
            continue;
        }
        // The first pixel is known to differ from the next, or to be the last, so the count starts
        // at 1. The packet stops before any equal pair: A B C C becomes 0x01 A B and then 0x81 C.
        std::size_t raw = 1;
        while (i + raw < count && raw < 128 && !(i + raw + 1 < count && same(i + raw, i + raw + 1))) ++raw;
        out.push_back(static_cast<std::uint8_t>(raw - 1));
        out.insert(out.end(), pixels.begin() + i * bytesPerPixel, pixels.begin() + (i + raw) * bytesPerPixel);
        i += raw;
    }
    return out;
}

// `pixels` are the stored rows in file order; types 9 and 10 get them run-length coded.
inline std::vector<std::uint8_t> tgaFile(const TgaSpec& s, const std::vector<std::uint8_t>& pixels)
{
    common::ByteWriter out;
    out.u8(static_cast<std::uint8_t>(s.id.size()));
    out.u8(static_cast<std::uint8_t>(s.mapType));
    out.u8(static_cast<std::uint8_t>(s.imageType));
    out.u16le(0);
    out.u16le(static_cast<std::uint16_t>(s.mapBgr.size() / 3));
    // Without a colour map both the entry count and the entry size are zero.
    out.u8(s.mapBgr.empty() ? 0 : 24);
    out.u16le(0);
    out.u16le(0);
    out.u16le(static_cast<std::uint16_t>(s.width));
    out.u16le(static_cast<std::uint16_t>(s.height));
    out.u8(static_cast<std::uint8_t>(s.depth));
    out.u8(static_cast<std::uint8_t>(s.descriptor));
    out.append(std::vector<std::uint8_t>(s.id.begin(), s.id.end()));
    out.append(s.mapBgr);
    // Rounding up gives 15 and 16 bits two bytes each, and a depth of 12 also two.
    const std::size_t bytesPerPixel = static_cast<std::size_t>((s.depth + 7) / 8);
    out.append(s.imageType == 9 || s.imageType == 10 ? tgaRunLength(pixels, bytesPerPixel) : pixels);
    if (s.footer) {
        out.u32le(0);
        out.u32le(0);
        const char signature[] = "TRUEVISION-XFILE.";
        // The size of the array includes its closing zero byte, which belongs to the footer: 18
        // bytes here and 8 before them make 26.
        out.append(std::vector<std::uint8_t>(signature, signature + sizeof(signature)));
    }
    return out.bytes();
}

}  // namespace ostratest
