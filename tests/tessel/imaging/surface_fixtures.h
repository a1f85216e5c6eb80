#pragma once
// Fixture builders for the surface tests: pictures made in the test, never binary files.

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include "common/byte_writer.h"
#include "platform/platform_profile.h"
#include "tessel/imaging/c32bppdib.h"

namespace fixtures {

inline platform::PlatformProfile windowsProfile(bool ntFamily, int major, int minor, int servicePack)
{
    platform::PlatformProfile profile;
    profile.windowsVersion = {ntFamily, major, minor, servicePack};
    return profile;
}
inline platform::PlatformProfile profileNt5() { return windowsProfile(true, 5, 0, 0); }
inline platform::PlatformProfile profileNt4(int servicePack) { return windowsProfile(true, 4, 0, servicePack); }
inline platform::PlatformProfile profileWin98() { return windowsProfile(false, 4, 10, 0); }
inline platform::PlatformProfile profileWin95() { return windowsProfile(false, 4, 0, 0); }

using Bytes = std::vector<std::uint8_t>;
using Bgra = std::array<std::uint8_t, 4>;

// A 3x2 picture, top row first: transparent, A128 over (0,0,128) premultiplied,
// opaque pixels, and transparent again in the bottom right.
inline const std::vector<Bgra> kMixed3x2 = {{0, 0, 0, 0}, {0, 0, 128, 128}, {10, 20, 30, 255},
                                            {1, 2, 3, 255}, {4, 5, 6, 255}, {0, 0, 0, 0}};

// A surface from literal premultiplied pixels, listed top row first.
inline void fillSurface(tessel::imaging::c32bppDIB& s, int w, int h, const std::vector<Bgra>& topDown,
                        int alphaType = 2)
{
    s.InitializeDIB(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Bgra& p = topDown[static_cast<std::size_t>(y * w + x)];
            std::copy(p.begin(), p.end(), s.BitsPointer() + 4 * (w * (h - 1 - y) + x));
        }
    s.setAlpha(alphaType);
    s.setImageType(7);
}

inline Bgra pixelAt(const tessel::imaging::c32bppDIB& s, int x, int y)
{
    const std::uint8_t* p = s.BitsPointer() + 4 * (s.Width() * (s.Height() - 1 - y) + x);
    return {p[0], p[1], p[2], p[3]};
}

// BMP file header plus a BITMAPINFOHEADER (or a longer header of infoSize bytes).
inline void bmpHeader(common::ByteWriter& out, int w, int h, int bits, std::uint32_t compression,
                      std::uint32_t dataOffset, std::uint32_t imageSize, std::uint32_t infoSize = 40,
                      std::uint32_t colours = 0)
{
    out.u8('B');
    out.u8('M');
    out.u32le(dataOffset + imageSize);
    out.u32le(0);
    out.u32le(dataOffset);
    out.u32le(infoSize);
    out.u32le(static_cast<std::uint32_t>(w));
    out.u32le(static_cast<std::uint32_t>(h));
    out.u16le(1);
    out.u16le(static_cast<std::uint16_t>(bits));
    out.u32le(compression);
    out.u32le(imageSize);
    out.u32le(0);
    out.u32le(0);
    out.u32le(colours);
    out.u32le(0);
    out.zeros(infoSize - 40);
}

// 32-bit uncompressed BMP of pixels listed top row first, stored bottom-up or top-down.
inline Bytes bmp32(int w, int h, const std::vector<Bgra>& topDown, bool storeTopDown = false,
                   std::uint32_t infoSize = 40)
{
    common::ByteWriter out;
    const auto imageSize = static_cast<std::uint32_t>(4 * w * h);
    bmpHeader(out, w, storeTopDown ? -h : h, 32, 0, 14 + infoSize, imageSize, infoSize);
    for (int r = 0; r < h; ++r) {
        const int y = storeTopDown ? r : h - 1 - r;
        for (int x = 0; x < w; ++x) {
            const Bgra& p = topDown[static_cast<std::size_t>(y * w + x)];
            out.append(p);
        }
    }
    return out.bytes();
}

// 8-bit palette BMP, uncompressed or RLE8 (runs per row), indices listed top row first.
inline Bytes bmp8(int w, int h, const std::vector<Bgra>& palette, const std::vector<std::uint8_t>& indices,
                  bool rle)
{
    common::ByteWriter data;
    for (int r = 0; r < h; ++r) {
        const int y = h - 1 - r;
        if (rle) {
            for (int x = 0; x < w; ++x) {
                data.u8(1);
                data.u8(indices[static_cast<std::size_t>(y * w + x)]);
            }
            data.u8(0);
            data.u8(r == h - 1 ? 1 : 0);  // end of line, end of bitmap
        } else {
            for (int x = 0; x < w; ++x) data.u8(indices[static_cast<std::size_t>(y * w + x)]);
            data.zeros(static_cast<std::size_t>((4 - w % 4) % 4));
        }
    }
    common::ByteWriter out;
    const auto offset = static_cast<std::uint32_t>(54 + 4 * palette.size());
    bmpHeader(out, w, h, 8, rle ? 1 : 0, offset, static_cast<std::uint32_t>(data.size()), 40,
              static_cast<std::uint32_t>(palette.size()));
    for (const Bgra& p : palette) out.append(p);
    out.append(data.bytes());
    return out.bytes();
}

inline Bytes encodeWithQt(const QImage& image, const char* format)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image)) return {};
    return Bytes(data.begin(), data.end());
}

// A 1x1 GIF of the given colour (first palette entry), padded by a comment block.
inline Bytes gif1x1(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    common::ByteWriter out;
    out.append(Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, r, g, b, 0, 0, 0,
                     0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x21, 0xFE, 30});
    for (int i = 0; i < 30; ++i) out.u8('c');
    out.u8(0);
    out.u8(0x3B);
    return out.bytes();
}

// Encoded with libjpeg: RGB from an RGB32 image, or grey from a Grayscale8 image;
// asCmyk stores the RGB bytes plus a zero fourth channel as CMYK.
Bytes encodeJpeg(const QImage& image, int quality = 95, bool asCmyk = false);

inline QImage decodeWithQt(const Bytes& bytes, const char* format = nullptr)
{
    return QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), format);
}

inline void writeFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

// An asymmetric RGBA picture: every pixel different, some transparent and partial.
inline QImage asymmetricImage(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int alpha = (x + y) % 3 == 0 ? 255 : ((x + y) % 3 == 1 ? 128 : 0);
            image.setPixel(x, y, qRgba(40 * x + 20, 60 * y + 10, 200 - 30 * x, alpha));
        }
    return image;
}

}  // namespace fixtures
