/*
 * Works out, independently of the code under test, what a picture or palette colour should look
 * like after being written and read again, by applying the precision loss of each storage type
 * directly to the source. It also joins single-image files into one, so that tests can get a
 * multi-image file from images made one at a time.
 */
#include "ostra/formats/support/shpi_oracle.h"

#include <algorithm>
#include <cmath>

namespace ostratest {
namespace {

// Scales 0..31 to 0..255 with rounding: 1 gives 8, 16 gives 132 and 31 gives 255.
std::uint8_t expand5(unsigned c) { return static_cast<std::uint8_t>(std::lround(c * 8.2258)); }

void putWord(std::uint8_t* p, unsigned w)
{
    p[0] = static_cast<std::uint8_t>(w);
    p[1] = static_cast<std::uint8_t>(w >> 8);
}

}  // namespace

ostra::Bitmap expectedReadBack(std::uint8_t type, int dxtMode, const ostra::Bitmap& source, bool transparency)
{
    using ostra::PixelFormat;
    ostra::Bitmap rgba = source;
    rgba.convertTo(PixelFormat::pf32);
    const int w = source.width();
    const int h = source.height();
    // DXT is settled before the switch, so with mode 1 or 3 the pixel type has no influence on the
    // result.
    if (dxtMode == 1 || dxtMode == 3) {
        // Flat 4x4 blocks survive in 565; DXT3 keeps the alpha's top nibble.
        ostra::Bitmap out(w, h, dxtMode == 3 ? PixelFormat::pf32 : PixelFormat::pf24);
        const int bytes = dxtMode == 3 ? 4 : 3;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* p = rgba.scanLine(y) + 4 * x;
                std::uint8_t* q = out.scanLine(y) + bytes * x;
                // The lost low bits are expected as zeros, not as copies of the high bits: 255
                // becomes 248 in blue and red, and 252 in green.
                q[0] = static_cast<std::uint8_t>(p[0] & 0xF8);
                q[1] = static_cast<std::uint8_t>(p[1] & 0xFC);
                q[2] = static_cast<std::uint8_t>(p[2] & 0xF8);
                // Multiplying the nibble by 17 repeats it in both halves of the byte, so 0xAB
                // becomes 0xAA.
                if (bytes == 4) q[3] = static_cast<std::uint8_t>((p[3] >> 4) * 17);
            }
        return out;
    }
    switch (type) {
    case 0x78:
    case 0x7E:
    case 0x6D: {
        ostra::Bitmap out(w, h, type == 0x78 ? PixelFormat::pf16 : PixelFormat::pf15);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* p = rgba.scanLine(y) + 4 * x;
                unsigned word = 0;
                if (type == 0x78) word = unsigned(p[2] >> 3) << 11 | unsigned(p[1] >> 2) << 5 | unsigned(p[0] >> 3);
                if (type == 0x7E)
                    word = (transparency ? p[3] >> 7 : 1u) << 15 | unsigned(p[2] >> 3) << 10 | unsigned(p[1] >> 3) << 5 | unsigned(p[0] >> 3);
                // Four bits a channel are kept and doubled to sit in a five-bit field, so the
                // brightest value is 30, not 31.
                if (type == 0x6D) word = unsigned(p[2] >> 4) * 2 << 10 | unsigned(p[1] >> 4) * 2 << 5 | unsigned(p[0] >> 4) * 2;
                putWord(out.scanLine(y) + 2 * x, word);
            }
        return out;
    }
    case 0x42: {
        ostra::Bitmap out = source;
        out.convertTo(PixelFormat::pf15);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) out.scanLine(y)[2 * x + 1] &= 0x7F;
        return out;
    }
    case 0x43:
    case 0x7F: {
        ostra::Bitmap out = source;
        out.convertTo(PixelFormat::pf24);
        return out;
    }
    case 0x7D: return rgba;
    case 0x79: {
        ostra::Bitmap out = source;
        out.convertTo(PixelFormat::pf1);
        return out;
    }
    default: {  // indexed: the indices, as pf8
        ostra::Bitmap out = source;
        // A pf4 source stays packed here and is split by hand below: even columns come from the
        // high nibble, odd ones from the low.
        if (out.format() != PixelFormat::pf4) out.convertTo(PixelFormat::pf8);
        ostra::Bitmap indices(w, h, PixelFormat::pf8);
        indices.setColorTable(out.colorTable());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* row = out.scanLine(y);
                indices.scanLine(y)[x] = out.format() == PixelFormat::pf4 ? ((x & 1) ? row[x / 2] & 15 : row[x / 2] >> 4) : row[x];
            }
        return indices;
    }
    }
}

ostra::ColorEntry expectedPaletteEntry(std::uint8_t paletteType, ostra::ColorEntry c, std::uint8_t alpha)
{
    const auto five = [&](std::uint8_t v) { return expand5(v >> 3); };
    switch (paletteType) {
    case 0x2A: return {c.b, c.g, c.r, alpha};
    case 0x2C: return {five(c.b), five(c.g), five(c.r), alpha};
    case 0x29:
    // Opacity shrinks to on or off here, with 128 the first value that counts as opaque.
    case 0x2D: return {five(c.b), five(c.g), five(c.r), static_cast<std::uint8_t>(alpha >= 128 ? 255 : 0)};
    case 0x23: return {five(c.b), five(c.g), five(c.r), 0};
    default: return {c.b, c.g, c.r, 255};
    }
}

ostra::Block assembleShpi(const std::vector<std::pair<std::string, ostra::Block>>& images)
{
    // A one-image file has a 16-byte header and one 8-byte directory entry, so its image data
    // starts at 24.
    constexpr std::size_t kEntryStart = 24;
    std::size_t offset = 16 + 8 * images.size();
    ostra::Block out(offset, 0);
    std::copy_n("SHPI", 4, out.begin());
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put32(8, static_cast<std::uint32_t>(images.size()));
    std::copy_n("GIMX", 4, out.begin() + 12);
    for (std::size_t i = 0; i < images.size(); ++i) {
        const auto& [name, image] = images[i];
        // Names are cut after four characters, and shorter ones keep the zeros already in the
        // directory.
        for (std::size_t k = 0; k < 4 && k < name.size(); ++k) out[16 + 8 * i + k] = static_cast<std::uint8_t>(name[k]);
        // The offset is the size before the append, which is where this image will start; with two
        // images the first lands at 32.
        put32(16 + 8 * i + 4, static_cast<std::uint32_t>(out.size()));
        out.insert(out.end(), image.begin() + kEntryStart, image.end());
    }
    // The total length is known only after the last image has been added.
    put32(4, static_cast<std::uint32_t>(out.size()));
    return out;
}

}  // namespace ostratest
