/*
 * Loads one entry of an icon file into a picture and a 1-bit mask, and saves the picture as a file
 * with a single entry. Loading follows the directory entry chosen by IconNo to its header, reads
 * the table, pixels and mask in file order, and paints the masked pixels with the palette colour
 * nearest BackGroundColor. Saving does not use the stored mask: it scales the picture to the side
 * given by IconDimensions and derives a new mask from its colours. Both directions turn rows over,
 * since the file keeps them bottom-up.
 */
#include "ostra/formats/core/ico.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "common/byte_writer.h"
#include "ostra/formats/core/byte_reader.h"
#include "ostra/formats/core/in_file.h"
#include "ostra/formats/core/picture_helpers.h"
#include "ostra/formats/core/replace_file.h"

namespace ostra {

namespace {

constexpr std::size_t kInfoHeaderSize = 40;
const ColorTable kMaskTable = {{0, 0, 0, 0}, {255, 255, 255, 0}};

// Files written in the old layout (no 1-bit table, unpadded mask rows) are known by
// (header width, bit count, directory byte count).
bool isOldLayout(int width, int bits, std::uint32_t directoryBytes)
{
    struct Signature {
        int width;
        int bits;
        std::uint32_t bytes;
    };
    static constexpr std::array<Signature, 5> kOld = {{{16, 1, 104}, {16, 4, 264}, {16, 8, 1352}, {32, 1, 296}, {64, 1, 1064}}};
    return std::any_of(kOld.begin(), kOld.end(), [&](const Signature& s) {
        return s.width == width && s.bits == bits && s.bytes == directoryBytes;
    });
}

// Rows end on a 4-byte boundary: 16 pixels take 4 bytes at 1 bit and 8 bytes at 4 bits.
std::size_t paddedRow(int width, int bits) { return (static_cast<std::size_t>(width) * bits + 31) / 32 * 4; }

int sideOf(TIconSize size)
{
    switch (size) {
    case TIconSize::is16x16: return 16;
    case TIconSize::is32x32: return 32;
    default: return 64;
    }
}

// Copies bottom-up rows of rowBytes each from `data` into the picture's top-down rows.
void fillBottomUp(Bitmap& picture, std::span<const std::uint8_t> data, std::size_t rowBytes)
{
    const std::size_t copied = std::min(rowBytes, picture.stride());
    for (int i = 0; i < picture.height(); ++i)
        std::memcpy(picture.scanLine(picture.height() - 1 - i), data.data() + static_cast<std::size_t>(i) * rowBytes, copied);
}

}  // namespace

TWinIcon::TWinIcon() : mask_(32, 32, PixelFormat::pf1) { mask_.setColorTable(kMaskTable); }

bool TWinIcon::LoadFromIconBytes(std::span<const std::uint8_t> file)
{
    ByteReader in(file);
    in.skip(4);  // reserved and type are not checked
    const int count = in.u16le();
    // IconNo counts from 0, so an empty directory refuses any value.
    if (IconNo < 0 || IconNo >= count) return false;

    // The directory starts after a 6-byte file header and has 16 bytes per entry.
    in.seek(6 + 16 * static_cast<std::size_t>(IconNo));
    in.skip(8);  // width, height, colours, reserved, planes, bit count: the header holds them
    const std::uint32_t directoryBytes = in.u32le();
    const std::uint32_t offset = in.u32le();

    in.seek(offset);
    // The canRead test must come first, because the two bytes are taken straight from the span at
    // an offset the file supplies.
    if (in.canRead(4) && file[offset] == 0x89 && file[offset + 1] == 'P') return false;  // PNG entry
    in.skip(4);
    const auto width = static_cast<std::int32_t>(in.u32le());
    // The header's height counts the picture and the mask together, so 64 means 32 rows of each.
    const auto height = static_cast<std::int32_t>(in.u32le()) / 2;
    in.skip(2);
    const int bitCount = in.u16le();
    in.skip(16);  // compression, image size, resolutions
    const std::uint32_t colorsUsed = in.u32le();
    in.skip(4);
    // Checked before the bitmaps are created, so the file cannot ask for more than 256x256.
    if (width < 1 || width > 256 || height < 1 || height > 256) return false;
    // A count of 3 is stored as 4 bits, but isOldLayout and BitsPerPixel get the number from the
    // file.
    const int bits = bitCount == 3 ? 4 : bitCount;
    if (bits != 1 && bits != 4 && bits != 8) return false;
    const PixelFormat format = bits == 1 ? PixelFormat::pf1 : bits == 4 ? PixelFormat::pf4 : PixelFormat::pf8;

    Bitmap picture(width, height, format);
    Bitmap mask(width, height, PixelFormat::pf1);
    mask.setColorTable(kMaskTable);
    const bool old = isOldLayout(width, bitCount, directoryBytes);

    std::size_t entries = std::size_t(1) << bits;
    if (old && bits == 1) entries = 0;  // the old layout has no 1-bit table
    // A shorter table is honoured so that the pixel data is read from the right place. 0 or too
    // large a number means the full table.
    if (!old && colorsUsed >= 1 && colorsUsed <= entries) entries = colorsUsed;
    if (entries > 0) {
        const auto raw = in.bytes(4 * entries);
        // Sized for every index the depth allows, so entries the file leaves out keep default
        // values.
        ColorTable table(std::size_t(1) << bits);
        for (std::size_t i = 0; i < entries; ++i) table[i] = {raw[4 * i], raw[4 * i + 1], raw[4 * i + 2], raw[4 * i + 3]};
        picture.setColorTable(std::move(table));
    } else {
        picture.setColorTable(kMaskTable);
    }

    if (old) {
        // The old pixel data fills the padded bottom-up rows from their start.
        std::vector<std::uint8_t> padded(picture.stride() * static_cast<std::size_t>(height), 0);
        const auto raw = in.bytes(static_cast<std::size_t>(width) * height * bits / 8);
        std::copy(raw.begin(), raw.end(), padded.begin());
        fillBottomUp(picture, padded, picture.stride());
        const std::size_t maskRow = static_cast<std::size_t>(width) / 8;
        fillBottomUp(mask, in.bytes(maskRow * height), maskRow);
    } else {
        fillBottomUp(picture, in.bytes(paddedRow(width, bits) * height), paddedRow(width, bits));
        fillBottomUp(mask, in.bytes(paddedRow(width, 1) * height), paddedRow(width, 1));
    }

    // Red is in the low byte: 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF.
    const std::uint8_t bgR = static_cast<std::uint8_t>(BackGroundColor);
    const std::uint8_t bgG = static_cast<std::uint8_t>(BackGroundColor >> 8);
    const std::uint8_t bgB = static_cast<std::uint8_t>(BackGroundColor >> 16);
    const int background = nearestPaletteIndex(picture.colorTable(), bgR, bgG, bgB);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* maskRow = mask.scanLine(y);
        std::uint8_t* row = picture.scanLine(y);
        for (int x = 0; x < width; ++x) {
            // A mask bit of 0 marks an opaque pixel, which keeps its index.
            if (indexAt(maskRow, x, PixelFormat::pf1) == 0) continue;
            // Clear the pixel's bits, then set the background index.
            if (format == PixelFormat::pf8) {
                row[x] = static_cast<std::uint8_t>(background);
            } else if (format == PixelFormat::pf4) {
                row[x >> 1] &= static_cast<std::uint8_t>((x & 1) ? 0xF0 : 0x0F);
                setIndex(row, x, format, background);
            } else {
                row[x >> 3] &= static_cast<std::uint8_t>(~(0x80 >> (x & 7)));
                setIndex(row, x, format, background);
            }
        }
    }

    // A picture of any other width leaves IconDimensions as it was.
    if (width == 16) IconDimensions = TIconSize::is16x16;
    if (width == 32) IconDimensions = TIconSize::is32x32;
    if (width == 64) IconDimensions = TIconSize::is64x64;
    BitsPerPixel = bitCount;
    // The members change from IconDimensions on, after all reads and checks, so a refused file
    // leaves the previous icon in place.
    bitmap_ = std::move(picture);
    mask_ = std::move(mask);
    return true;
}

bool TWinIcon::LoadFromIconFile(const std::filesystem::path& path)
{
    const InFile file(path);
    return LoadFromIconBytes(file.readExact(0, file.size()));
}

bool TWinIcon::SaveToIconFile(const std::filesystem::path& path) const
{
    int bits;
    int colorCount;
    switch (bitmap_.format()) {
    case PixelFormat::pf1: bits = 1, colorCount = 2; break;
    case PixelFormat::pf4: bits = 4, colorCount = 16; break;
    // The directory's colour count is a single byte, so 256 colours are written as 0.
    case PixelFormat::pf8: bits = 8, colorCount = 0; break;
    default: return false;
    }
    const int side = sideOf(IconDimensions);
    Bitmap work = scaleNearest(bitmap_, side, side);
    const PixelFormat format = work.format();
    ColorTable table = work.colorTable();
    // Gives each index of this depth an entry to look up, and makes the written table the full
    // size that a colours-used field of 0 implies.
    table.resize(std::size_t(1) << bits);
    auto colourOf = [&](int index) {
        const ColorEntry e = table[static_cast<std::size_t>(index)];
        return std::array<std::uint8_t, 3>{e.r, e.g, e.b};
    };

    // The bottom-left pixel's colour becomes the entry nearest black; every pixel of
    // that entry's colour, black ones included, is transparent.
    const auto transparent = colourOf(indexAt(work.scanLine(side - 1), 0, format));
    const int black = nearestPaletteIndex(table, 0, 0, 0);
    const auto blackColour = colourOf(black);
    const std::size_t pixelRow = paddedRow(side, bits);
    const std::size_t maskRow = paddedRow(side, 1);
    std::vector<std::uint8_t> pixels(pixelRow * side, 0), mask(maskRow * side, 0);
    for (int y = 0; y < side; ++y) {
        const std::uint8_t* src = work.scanLine(y);
        // Picture row 0 goes to the last file row; the mask row below is placed the same way.
        std::uint8_t* row = pixels.data() + static_cast<std::size_t>(side - 1 - y) * pixelRow;
        std::uint8_t* maskBits = mask.data() + static_cast<std::size_t>(side - 1 - y) * maskRow;
        for (int x = 0; x < side; ++x) {
            int index = indexAt(src, x, format);
            // Colours are compared, not indexes, so duplicate table entries of the same colour
            // count as transparent too.
            if (colourOf(index) == transparent) index = black;
            setIndex(row, x, format, index);
            // Tested after the replacement above, so it catches both the replaced pixels and those
            // that were black already.
            if (colourOf(index) == blackColour) setIndex(maskBits, x, PixelFormat::pf1, 1);
        }
    }

    // A 32x32 icon with 4 bits gives 40 + 64 + 512 + 128 = 744. LoadFromIconBytes compares this
    // number with the old sizes, and the table and padded rows keep it from matching one.
    const auto imageBytes = static_cast<std::uint32_t>(kInfoHeaderSize + 4 * table.size() + pixels.size() + mask.size());
    common::ByteWriter out;
    out.u16le(0);
    out.u16le(1);
    out.u16le(1);
    out.u8(static_cast<std::uint8_t>(side));
    out.u8(static_cast<std::uint8_t>(side));
    out.u8(static_cast<std::uint8_t>(colorCount));
    out.u8(0);
    out.u16le(0);  // planes and bit count stay 0, as the editor always wrote them
    out.u16le(0);
    out.u32le(imageBytes);
    // The image follows the 6-byte header and one 16-byte entry, so it starts at 22.
    out.u32le(22);
    out.u32le(kInfoHeaderSize);
    out.u32le(static_cast<std::uint32_t>(side));
    // Twice the side, as the loader halves it again.
    out.u32le(static_cast<std::uint32_t>(2 * side));
    out.u16le(1);
    out.u16le(static_cast<std::uint16_t>(bits));
    out.u32le(0);
    out.u32le(static_cast<std::uint32_t>(pixels.size() + mask.size()));
    // Completes the 40-byte header with resolutions and colour counts of 0; the loader reads a
    // colours-used of 0 as a full table.
    out.zeros(16);
    for (const ColorEntry& e : table) {
        out.u8(e.b);
        out.u8(e.g);
        out.u8(e.r);
        out.u8(0);
    }
    out.append(pixels);
    out.append(mask);
    // The whole file is built in memory first, so the target is not touched while the data is
    // still being assembled.
    replaceFileContent(path, out.bytes());
    return true;
}

}  // namespace ostra
