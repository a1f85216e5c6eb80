/*
 * Builds a whole little-endian TIFF in memory and then hands it to replaceFileContent.
 * WriteTiffFile picks the builder by pixel format: rgbFile for true colour and paletteFile for 4
 * and 8 bits. Both lay the file out alike, with the header, the data too large for a directory
 * entry, the pixels as one strip, and the directory last. Each block's position is noted just
 * before it is written, so the directory can point back to it.
 */
#include <string_view>

#include "common/byte_writer.h"
#include "ostra/formats/core/replace_file.h"
#include "ostra/formats/core/tiff.h"
#include "ostra/formats/core/tiff_directory.h"

namespace ostra {

namespace {

constexpr std::string_view kSoftware = "Ostra Graphics Editor";

// One 12-byte directory entry. `value` holds the value itself when it fits in four bytes,
// otherwise the file position of the data.
struct DirectoryEntry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::uint32_t value;  // a SHORT sits in the low half, i.e. the first two bytes
};

// Call it once and last: the size on entry is where the directory begins, and that goes into the
// header's offset field at byte 4. The entries are written in the order given, so the caller must
// list them by ascending tag, as TIFF requires.
void writeDirectory(common::ByteWriter& out, std::initializer_list<DirectoryEntry> entries)
{
    out.patchU32le(4, static_cast<std::uint32_t>(out.size()));
    out.u16le(static_cast<std::uint16_t>(entries.size()));
    for (const DirectoryEntry& e : entries) {
        out.u16le(e.tag);
        out.u16le(e.type);
        out.u32le(e.count);
        out.u32le(e.value);
    }
    // A next offset of 0 ends the chain, so the file holds one picture.
    out.u32le(0);
}

// Two RATIONALs of 8 bytes, numerator before denominator, first X and then Y; this is why
// YResolution points 8 bytes further. 877 / 10 is 87.7, per inch under ResolutionUnit 2.
void writeResolutions(common::ByteWriter& out)
{
    for (int i = 0; i < 2; ++i) {
        out.u32le(877);
        out.u32le(10);
    }
}

void writeSoftware(common::ByteWriter& out)
{
    out.append(std::span(reinterpret_cast<const std::uint8_t*>(kSoftware.data()), kSoftware.size()));
}

// Expects pf24 or pf32 pixels; WriteTiffFile converts 15- and 16-bit pictures before it calls
// this. The fourth byte of a pf32 pixel is skipped, so alpha does not reach the file.
common::ByteWriter rgbFile(const Bitmap& picture)
{
    using namespace tiff;
    const auto width = static_cast<std::uint32_t>(picture.width());
    const auto height = static_cast<std::uint32_t>(picture.height());
    const std::size_t pixelBytes = picture.format() == PixelFormat::pf32 ? 4 : 3;
    common::ByteWriter out;
    out.append(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>("II"), 2));
    out.u16le(42);
    // Holds the place of the directory offset until writeDirectory fills it in.
    out.u32le(0);
    const auto resolutionsAt = static_cast<std::uint32_t>(out.size());
    writeResolutions(out);
    const auto bitsAt = static_cast<std::uint32_t>(out.size());
    // Three SHORTs take 6 bytes, too many for the value field, so they are stored here and the
    // entry points to them.
    for (int i = 0; i < 3; ++i) out.u16le(8);
    const auto softwareAt = static_cast<std::uint32_t>(out.size());
    writeSoftware(out);
    const auto pixelsAt = static_cast<std::uint32_t>(out.size());
    for (int y = 0; y < picture.height(); ++y) {
        const std::uint8_t* p = picture.scanLine(y);
        for (std::uint32_t x = 0; x < width; ++x, p += pixelBytes) {
            // Swaps the bitmap's blue, green, red order to the file's red, green, blue.
            out.u8(p[2]);
            out.u8(p[1]);
            out.u8(p[0]);
        }
    }
    // RowsPerStrip equals the height, so the single strip holds every row: a 100 by 50 picture has
    // 3 * 100 * 50 = 15000 bytes.
    writeDirectory(out, {{NewSubfileType, Long, 1, 0},
                         {ImageWidth, Short, 1, width},
                         {ImageLength, Short, 1, height},
                         {BitsPerSample, Short, 3, bitsAt},
                         {Compression, Short, 1, 1},
                         {Photometric, Short, 1, 2},
                         {StripOffsets, Long, 1, pixelsAt},
                         {SamplesPerPixel, Short, 1, 3},
                         {RowsPerStrip, Long, 1, height},
                         {StripByteCounts, Long, 1, 3 * width * height},
                         {XResolution, Rational, 1, resolutionsAt},
                         {YResolution, Rational, 1, resolutionsAt + 8},
                         {PlanarConfiguration, Short, 1, 1},
                         {ResolutionUnit, Short, 1, 2},
                         {Software, Ascii, static_cast<std::uint32_t>(kSoftware.size()), softwareAt}});
    return out;
}

common::ByteWriter paletteFile(const Bitmap& picture)
{
    using namespace tiff;
    const int bits = picture.format() == PixelFormat::pf4 ? 4 : 8;
    const std::uint32_t entries = 1u << bits;
    const auto width = static_cast<std::uint32_t>(picture.width());
    const auto height = static_cast<std::uint32_t>(picture.height());
    common::ByteWriter out;
    out.append(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>("II"), 2));
    out.u16le(42);
    out.u32le(0);
    const auto mapAt = static_cast<std::uint32_t>(out.size());
    const ColorTable& table = picture.colorTable();
    // The map stores all reds, then greens, then blues, giving 48 SHORTs for 4 bits and 768 for 8.
    // Multiplying by 256 puts the component in the upper byte, where the reader looks for it: 255
    // becomes 65280, and 65280 >> 8 is 255 again. Colours past the end of the table are written as
    // black, because the map must have its full length.
    for (auto channel : {&ColorEntry::r, &ColorEntry::g, &ColorEntry::b}) {
        for (std::uint32_t i = 0; i < entries; ++i)
            out.u16le(static_cast<std::uint16_t>(i < table.size() ? table[i].*channel * 256 : 0));
    }
    const auto resolutionsAt = static_cast<std::uint32_t>(out.size());
    writeResolutions(out);
    const auto softwareAt = static_cast<std::uint32_t>(out.size());
    writeSoftware(out);
    const auto pixelsAt = static_cast<std::uint32_t>(out.size());
    // Rounded up to whole bytes, so 5 pixels at 4 bits take 3. Only these bytes of each scan line
    // are written, without any padding behind them.
    const std::size_t rowBytes = (std::size_t(width) * bits + 7) / 8;
    for (int y = 0; y < picture.height(); ++y) out.append(std::span(picture.scanLine(y), rowBytes));
    const auto pixelBytes = static_cast<std::uint32_t>(out.size() - pixelsAt);
    writeDirectory(out, {{NewSubfileType, Long, 1, 0},
                         {ImageWidth, Short, 1, width},
                         {ImageLength, Short, 1, height},
                         {BitsPerSample, Short, 1, static_cast<std::uint32_t>(bits)},
                         {Compression, Short, 1, 1},
                         {Photometric, Short, 1, 3},
                         {StripOffsets, Long, 1, pixelsAt},
                         {SamplesPerPixel, Short, 1, 1},
                         {RowsPerStrip, Long, 1, height},
                         {StripByteCounts, Long, 1, pixelBytes},
                         {XResolution, Rational, 1, resolutionsAt},
                         {YResolution, Rational, 1, resolutionsAt + 8},
                         {ResolutionUnit, Short, 1, 2},
                         {Software, Ascii, static_cast<std::uint32_t>(kSoftware.size()), softwareAt},
                         {ColorMap, Short, 3 * entries, mapAt}});
    return out;
}

}  // namespace

// The file is built completely before replaceFileContent is called, and an unsupported format
// returns without touching the path.
bool WriteTiffFile(const std::filesystem::path& path, const Bitmap& picture)
{
    switch (picture.format()) {
    case PixelFormat::pf4:
    case PixelFormat::pf8: replaceFileContent(path, paletteFile(picture).bytes()); return true;
    case PixelFormat::pf24:
    case PixelFormat::pf32: replaceFileContent(path, rgbFile(picture).bytes()); return true;
    case PixelFormat::pf15:
    case PixelFormat::pf16: {
        // The caller's picture is const, so the conversion works on a copy.
        Bitmap converted = picture;
        converted.convertTo(PixelFormat::pf24);
        replaceFileContent(path, rgbFile(converted).bytes());
        return true;
    }
    default: return false;
    }
}

}  // namespace ostra
