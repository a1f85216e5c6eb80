/*
 * Decodes a TGA file from memory into a bitmap, from plain or run-length data. The header fixes
 * the pixel format and where the colour map and pixels lie; then the pixel bytes really present
 * are counted, and only after that is the picture allocated and filled. Both kinds of data reach
 * it through one mapping from file offset to picture row, which handles either row order.
 * Run-length data is walked twice with the same routine, once to count and once to copy. The
 * object's own fields change last.
 */
#include "ostra/formats/core/tga.h"

#include <algorithm>
#include <cstring>

#include "common/image_limits.h"
#include "ostra/formats/core/byte_reader.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/image_size.h"
#include "ostra/formats/core/in_file.h"
#include "ostra/formats/core/picture_helpers.h"

namespace ostra {

namespace {

constexpr std::size_t kHeaderSize = 18;

// Being noreturn lets formatOfDepth end its default case without returning a value.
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

// Walks the run-length packets (they run across rows) until `total` bytes of pixels
// are given or the input ends: put(source, pixels, repeated) for each packet, clipped
// to what is left. Returns the pixel bytes given.
template <class Put>
std::size_t walkRunLength(std::span<const std::uint8_t> in, std::size_t total, std::size_t bytesPerPixel, Put&& put)
{
    std::size_t at = 0;
    std::size_t out = 0;
    while (out < total && at < in.size()) {
        const std::uint8_t packet = in[at++];
        // The low 7 bits hold the count less one, so packet 0x83 repeats one pixel 4 times.
        // Because total is a whole number of pixels, at least one is still wanted here, and
        // clipping stops the last packet from running past the picture.
        const std::size_t count = std::min(std::size_t(packet & 127) + 1, (total - out) / bytesPerPixel);
        if (packet < 128) {
            // A literal packet cut off by the end of the input still gives its whole pixels; a
            // trailing part of a pixel is dropped.
            const std::size_t pixels = std::min(count, (in.size() - at) / bytesPerPixel);
            put(in.data() + at, pixels, false);
            at += pixels * bytesPerPixel;
            out += pixels * bytesPerPixel;
            if (pixels < count) break;
        } else {
            // A repeat packet needs its one source pixel in full, or nothing of it is given.
            if (in.size() - at < bytesPerPixel) break;
            put(in.data() + at, count, true);
            at += bytesPerPixel;
            out += count * bytesPerPixel;
        }
    }
    return out;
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
    const std::size_t pictureBytes = checkedImageSize(width, height, depth);
    // The 4 added makes depth 15 round up to two bytes: 19 / 8 = 2. Depths 8, 16, 24 and 32 give
    // 1, 2, 3 and 4.
    const std::size_t bytesPerPixel = static_cast<std::size_t>((depth + 4) / 8);
    const std::size_t mapStart = kHeaderSize + idLength;
    // The map's size is needed even for pictures that don't use its colours, since the pixels
    // start after it.
    const std::size_t mapBytes = mapType != 0 ? std::size_t(mapLength) * mapEntryBits / 8 : 0;

    const std::size_t rowBytes = static_cast<std::size_t>(width) * bytesPerPixel;
    const std::size_t pixelBytes = rowBytes * static_cast<std::size_t>(height);
    const std::size_t dataStart = mapStart + mapBytes;
    const auto data = dataStart < file.size() ? file.subspan(dataStart) : std::span<const std::uint8_t>();
    const bool runLength = imageType == 9 || imageType == 10;
    // This first walk passes a put that does nothing, so it just counts the pixel bytes the
    // packets yield, before memory is taken for the picture.
    const std::size_t present = runLength ? walkRunLength(data, pixelBytes, bytesPerPixel, [](auto...) {})
                                          : std::min(data.size(), pixelBytes);
    if (!common::keepsCutShortPicture(present, pixelBytes, pictureBytes)) refuse();

    Bitmap picture(width, height, format);
    if (format == PixelFormat::pf8) {
        ColorTable table(256);
        if (mapType == 1) {
            const std::size_t entries = std::min<std::size_t>(256, mapLength);
            // Both the table's 256 places and the end of the file bound the loop, so a map cut
            // short fills only the entries it holds.
            for (std::size_t i = 0; i < entries && mapStart + 3 * i + 3 <= file.size(); ++i) {
                const std::uint8_t* bgr = file.data() + mapStart + 3 * i;
                table[i] = {bgr[0], bgr[1], bgr[2], 0};
            }
        } else {
            for (int i = 0; i < 256; ++i) table[i] = {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 0};
        }
        picture.setColorTable(std::move(table));
    }

    // Rows go straight into the picture; the file's row i is picture row y.
    const bool topDown = (descriptor & 0x20) != 0;
    // An offset counts pixel bytes in file order. With 30-byte rows and a height of 10, offset 65
    // is byte 5 of file row 2, which is picture row 2 when top-down and row 7 otherwise.
    const auto target = [&](std::size_t offset) {
        const int i = static_cast<int>(offset / rowBytes);
        return picture.scanLine(topDown ? i : height - 1 - i) + offset % rowBytes;
    };
    if (runLength) {
        std::size_t out = 0;
        walkRunLength(data, pixelBytes, bytesPerPixel, [&](const std::uint8_t* source, std::size_t count, bool repeated) {
            // The address is worked out anew for each pixel because a packet may run on into the
            // next row, which in a bottom-up file is the picture row above.
            for (std::size_t k = 0; k < count; ++k, out += bytesPerPixel)
                std::memcpy(target(out), repeated ? source : source + k * bytesPerPixel, bytesPerPixel);
        });
    } else {
        for (std::size_t done = 0; done < present;) {
            // A chunk never crosses a row end, so each copy stays within one scan line. When the
            // data is short, the rest of the picture stays as Bitmap created it.
            const std::size_t chunk = std::min(rowBytes - done % rowBytes, present - done);
            std::memcpy(target(done), data.data() + done, chunk);
            done += chunk;
        }
    }
    if (depth == 32 && Transparent) {
        for (int y = 0; y < height; ++y) {
            std::uint8_t* p = picture.scanLine(y);
            // The checker pattern is counted from the bottom row, so the cells line up with the
            // lower edge whatever the height. Blending changes the three colour bytes and leaves
            // the fourth as loaded.
            const int fromBottom = height - 1 - y;
            for (int x = 0; x < width; ++x, p += 4) {
                const std::uint8_t background = checkerCell(x, fromBottom, 32);
                for (int c = 0; c < 3; ++c) p[c] = blendOver(p[c], p[3], background);
            }
        }
    }

    // Nothing in the object is assigned before this point, so a refused file leaves the earlier
    // picture and its fields in place.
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
