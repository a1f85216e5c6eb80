#include "ostra/formats/core/tga.h"

#include <algorithm>
#include <cstring>

#include "ostra/formats/core/byte_reader.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/image_size.h"
#include "ostra/formats/core/in_file.h"
#include "ostra/formats/core/picture_helpers.h"

namespace ostra {

namespace {

constexpr std::size_t kHeaderSize = 18;

[[noreturn]] void refuse() { throw EInvalidGraphic("TTGAImage: Invalide or Unsupported TGA format"); }

PixelFormat formatOfDepth(int depth)
{
    switch (depth) {
    case 8: return PixelFormat::pf8;
    case 15:
    case 16: return PixelFormat::pf15;
    case 24: return PixelFormat::pf24;
    case 32: return PixelFormat::pf32;
    default: refuse();
    }
}

// Run-length packets into `pixels`; packets run across rows. Stops when the
// picture is full or the input ends.
void decodeRunLength(std::span<const std::uint8_t> in, std::span<std::uint8_t> pixels, std::size_t bytesPerPixel)
{
    std::size_t at = 0;
    std::size_t out = 0;
    while (out < pixels.size() && at < in.size()) {
        const std::uint8_t packet = in[at++];
        const std::size_t count = std::size_t(packet & 127) + 1;
        const std::size_t room = (pixels.size() - out) / bytesPerPixel;
        if (packet < 128) {
            const std::size_t bytes = std::min(count, room) * bytesPerPixel;
            const std::size_t copied = std::min(bytes, in.size() - at);
            std::memcpy(pixels.data() + out, in.data() + at, copied);
            at += copied;
            out += copied;
            if (copied < bytes) return;
        } else {
            if (in.size() - at < bytesPerPixel) return;
            for (std::size_t i = 0; i < std::min(count, room); ++i, out += bytesPerPixel)
                std::memcpy(pixels.data() + out, in.data() + at, bytesPerPixel);
            at += bytesPerPixel;
        }
    }
}

}  // namespace

void TTGAImage::LoadFromStream(std::span<const std::uint8_t> file)
{
    if (file.size() < kHeaderSize) refuse();
    ByteReader header(file);
    const std::uint8_t idLength = header.u8();
    const std::uint8_t mapType = header.u8();
    const std::uint8_t imageType = header.u8();
    header.u16le();  // first entry: not used
    const std::uint16_t mapLength = header.u16le();
    const std::uint8_t mapEntryBits = header.u8();
    const std::uint16_t xOrigin = header.u16le();
    const std::uint16_t yOrigin = header.u16le();
    const int width = header.u16le();
    const int height = header.u16le();
    const int depth = header.u8();
    const std::uint8_t descriptor = header.u8();
    if ((mapType >= 2 && mapType <= 20) || (imageType >= 3 && imageType <= 8) || (imageType >= 11 && imageType <= 20))
        refuse();
    const PixelFormat format = formatOfDepth(depth);
    checkedImageSize(width, height, depth);
    const std::size_t bytesPerPixel = static_cast<std::size_t>((depth + 4) / 8);

    Bitmap picture(width, height, format);
    const std::size_t mapStart = kHeaderSize + idLength;
    const std::size_t mapBytes = mapType != 0 ? std::size_t(mapLength) * mapEntryBits / 8 : 0;
    if (format == PixelFormat::pf8) {
        ColorTable table(256);
        if (mapType == 1) {
            const std::size_t entries = std::min<std::size_t>(256, mapLength);
            for (std::size_t i = 0; i < entries && mapStart + 3 * i + 3 <= file.size(); ++i) {
                const std::uint8_t* bgr = file.data() + mapStart + 3 * i;
                table[i] = {bgr[0], bgr[1], bgr[2], 0};
            }
        } else {
            for (int i = 0; i < 256; ++i) table[i] = {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 0};
        }
        picture.setColorTable(std::move(table));
    }

    const std::size_t rowBytes = static_cast<std::size_t>(width) * bytesPerPixel;
    std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(height), 0);
    const std::size_t dataStart = mapStart + mapBytes;
    const auto data = dataStart < file.size() ? file.subspan(dataStart) : std::span<const std::uint8_t>();
    if (imageType == 9 || imageType == 10)
        decodeRunLength(data, pixels, bytesPerPixel);
    else if (!data.empty() && !pixels.empty())  // an empty picture has no buffer to copy into
        std::memcpy(pixels.data(), data.data(), std::min(pixels.size(), data.size()));

    const bool topDown = (descriptor & 0x20) != 0;
    for (int i = 0; i < height && rowBytes > 0; ++i) {
        const int y = topDown ? i : height - 1 - i;
        std::memcpy(picture.scanLine(y), pixels.data() + static_cast<std::size_t>(i) * rowBytes, rowBytes);
    }
    if (depth == 32 && Transparent) {
        for (int y = 0; y < height; ++y) {
            std::uint8_t* p = picture.scanLine(y);
            const int fromBottom = height - 1 - y;
            for (int x = 0; x < width; ++x, p += 4) {
                const std::uint8_t background = checkerCell(x, fromBottom, 32);
                for (int c = 0; c < 3; ++c) p[c] = blendOver(p[c], p[3], background);
            }
        }
    }

    bitmap_ = std::move(picture);
    BitsPerPixel = depth;
    X_Origin = xOrigin;
    Y_Origin = yOrigin;
    HasPalette = mapType == 1;
}

void TTGAImage::LoadFromFile(const std::filesystem::path& path)
{
    const InFile file(path);
    LoadFromStream(file.readExact(0, file.size()));
}

}  // namespace ostra
