/*
 * Turns the directories of an uncompressed TIFF into a bitmap, one after another. ReadTiffFile
 * loads the bytes and hands them to ReadTiffBytes, which parses the chain and picks a decoder kind
 * from the photometric value and, for grey pictures, the sample depth. DirectoryDecoder then
 * checks the tags, builds the colour table, gathers the strips into one block and copies its rows.
 * It draws into a picture of its own and moves that into the caller's bitmap at the end, so a
 * directory that fails with a message leaves the result of an earlier one in place.
 */
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>

#include "common/image_limits.h"
#include "ostra/formats/core/image_size.h"
#include "ostra/formats/core/in_file.h"
#include "ostra/formats/core/tiff.h"
#include "ostra/formats/core/tiff_directory.h"

namespace ostra {

namespace {

using tiff::TFileTiff;
using tiff::TGraphicTiff;

enum class Decoder { Bilevel, Grey, Palette, Rgb };

// Turns one directory into the bitmap; shows a message and leaves the bitmap as
// it was when something is missing.
class DirectoryDecoder {
public:
    DirectoryDecoder(const TFileTiff& file, const TGraphicTiff& directory, MessageSink& sink)
        : file_(file), directory_(directory), sink_(sink)
    {
    }

    // The checks run in a fixed order: tags first, then the size, then the strips, and no pixel
    // memory is taken until they pass. Each failed check that shows a message returns at once, so
    // one call shows at most one message. `photometric` matters only for bilevel pictures, where
    // it decides which of the two colours comes first.
    void decode(Decoder kind, int photometric, Bitmap& bitmap)
    {
        const auto width = directory_.firstValue(tiff::ImageWidth);
        if (!width) return fail("Error reading tag Image Width");
        const auto height = directory_.firstValue(tiff::ImageLength);
        if (!height) return fail("Error reading tag Image Height");
        const auto compression = directory_.firstValue(tiff::Compression);
        if (!compression) return fail("Error reading tag Compression");
        if (*compression != 1) return fail("Read of Compressed TIFF format not supported");

        int bits = 1;
        int samplesPerPixel = 1;
        ColorTable table;
        switch (kind) {
        case Decoder::Bilevel:
            table = photometric == 0 ? ColorTable{{255, 255, 255, 0}, {0, 0, 0, 0}}
                                     : ColorTable{{0, 0, 0, 0}, {255, 255, 255, 0}};
            break;
        case Decoder::Grey: {
            const auto bps = directory_.firstValue(tiff::BitsPerSample);
            if (!bps) return fail("Error reading tag Bits Per Sample");
            if (*bps != 4 && *bps != 8) return fail("Error: Bits Per Sample not 4 or 8");
            bits = static_cast<int>(*bps);
            const int levels = 1 << bits;
            for (int i = 0; i < levels; ++i) {
                // Spreads the levels evenly over 0 to 255: with 4 bits the step is 255 / 15 = 17,
                // so level 5 becomes 85; with 8 bits each level maps to itself.
                const auto v = static_cast<std::uint8_t>(i * 255 / (levels - 1));
                table.push_back({v, v, v, 0});
            }
            break;
        }
        case Decoder::Palette: {
            const auto bps = directory_.firstValue(tiff::BitsPerSample);
            if (!bps) return fail("Error reading tag Bits Per Sample");
            const tiff::Entry* map = directory_.FindEntry(tiff::ColorMap);
            if (!map) return fail("Error reading tag Color Table Offset");
            if (*bps != 4 && *bps != 8) return;
            bits = static_cast<int>(*bps);
            table = paletteTable(*map, 1 << bits);
            break;
        }
        case Decoder::Rgb: {
            const tiff::Entry* bpsEntry = directory_.FindEntry(tiff::BitsPerSample);
            std::vector<std::uint32_t> bps = bpsEntry ? directory_.values(*bpsEntry) : std::vector<std::uint32_t>{};
            // A single value stands for all three channels, so a file that stores just one 8 is
            // taken like one that stores 8, 8, 8.
            if (bps.size() == 1) bps.assign(3, bps.front());
            if (bps.size() < 3 || bps[0] != 8 || bps[1] != 8 || bps[2] != 8)
                return fail("Error: Bits Per Sample (RGB) not 8");
            // Bounded before it becomes an int: a LONG count can exceed int's range.
            const std::uint32_t samples = std::max<std::uint32_t>(3, directory_.firstValue(tiff::SamplesPerPixel).value_or(3));
            if (samples > 64) return fail("Error reading image data");
            samplesPerPixel = static_cast<int>(samples);
            bits = 8 * samplesPerPixel;
            break;
        }
        }

        // Handled before the strips are looked at, because stripData and the row length below
        // divide by the height.
        if (*width == 0 || *height == 0) {
            bitmap = Bitmap();
            return;
        }
        checkedImageSize(*width, *height, bits);
        // Rows start on a byte boundary, so the bits are rounded up: 10 pixels take 2 bytes at 1
        // bit and 5 bytes at 4 bits.
        const std::size_t rowBytes = (std::size_t(*width) * bits + 7) / 8;
        const std::optional<Block> data = stripData(*height, rowBytes);
        if (!data) return fail("Error reading image data");
        // stripData cut the block to exactly height rows, so this division gives back its row
        // length without a remainder. That length can exceed rowBytes when the file pads its rows,
        // which is why it steps the source while rowBytes limits the copy.
        const std::size_t rowLength = data->size() / *height;

        const PixelFormat format = kind == Decoder::Rgb ? PixelFormat::pf24
                                   : bits == 1          ? PixelFormat::pf1
                                   : bits == 4          ? PixelFormat::pf4
                                                        : PixelFormat::pf8;
        Bitmap picture(static_cast<int>(*width), static_cast<int>(*height), format);
        if (!table.empty()) picture.setColorTable(std::move(table));
        for (int y = 0; y < picture.height(); ++y) {
            const std::uint8_t* src = data->data() + static_cast<std::size_t>(y) * rowLength;
            std::uint8_t* dst = picture.scanLine(y);
            if (kind != Decoder::Rgb) {
                std::memcpy(dst, src, rowBytes);
                continue;
            }
            // The file stores red, green, blue and the bitmap blue, green, red. Stepping by
            // samplesPerPixel skips extra samples such as alpha.
            for (int x = 0; x < picture.width(); ++x, src += samplesPerPixel, dst += 3) {
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
            }
        }
        bitmap = std::move(picture);
    }

private:
    void fail(const std::string& text) { sink_.show(text, MessageKind::Plain); }

    // The upper bytes of the red, green and blue thirds; entries the map does not
    // cover keep the grey ramp.
    ColorTable paletteTable(const tiff::Entry& map, int entries) const
    {
        // The map holds all reds, then all greens, then all blues, as 16-bit values. With 16
        // colours a third is 16, so entry 5 takes red from index 5, green from 21 and blue from
        // 37; a stored 0xFF00 becomes 0xFF.
        ColorTable table(static_cast<std::size_t>(entries));
        for (int i = 0; i < entries; ++i) table[i] = {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 0};
        const std::size_t third = map.count / 3;
        if (third < 1 || third > 256) return table;
        const std::vector<std::uint32_t> values = directory_.values(map);
        const std::size_t usable = std::min<std::size_t>(third, static_cast<std::size_t>(entries));
        // The blue index is the largest of the three, so checking it alone covers red and green
        // when the map is cut short.
        for (std::size_t i = 0; i < usable && 2 * third + i < values.size(); ++i) {
            table[i] = {static_cast<std::uint8_t>(values[2 * third + i] >> 8),
                        static_cast<std::uint8_t>(values[third + i] >> 8), static_cast<std::uint8_t>(values[i] >> 8), 0};
        }
        return table;
    }

    // All strips in order, rows of the first strip's row length; nothing when the
    // table or the strips do not hold height rows of at least rowBytes.
    std::optional<Block> stripData(std::uint32_t height, std::size_t rowBytes) const
    {
        const auto strips = directory_.strips();
        if (!strips) return std::nullopt;
        const std::span<const std::uint8_t> file = file_.bytes();
        std::uint64_t total = 0;
        for (const tiff::Strip& s : *strips) {
            // The offset is compared first so that the subtraction cannot wrap.
            if (s.offset > file.size() || s.byteCount > file.size() - s.offset) return std::nullopt;
            total += s.byteCount;
        }
        // Strips may each lie inside the file and still share bytes; this limit keeps the block
        // reserved below from growing past the file's size.
        if (total > file.size()) return std::nullopt;
        std::uint32_t rowsPerStrip = directory_.firstValue(tiff::RowsPerStrip).value_or(height);
        // A missing, zero or oversized value means one strip holds the whole picture. Writers may
        // store 0xFFFFFFFF for that, which ends up as height here.
        if (rowsPerStrip == 0 || rowsPerStrip > height) rowsPerStrip = height;
        // The row length comes from the first strip, not from the width, so padding is kept: 2416
        // bytes over 8 rows give 302, which is enough for 100 RGB pixels (300 bytes).
        const std::size_t rowLength = strips->front().byteCount / rowsPerStrip;
        if (rowLength < rowBytes || total < std::uint64_t(height) * rowLength) return std::nullopt;
        Block data;
        data.reserve(static_cast<std::size_t>(total));
        for (const tiff::Strip& s : *strips) data.insert(data.end(), file.begin() + s.offset, file.begin() + s.offset + s.byteCount);
        // Only ever shortens the block, since total was checked to be at least this much; it drops
        // bytes after the last row.
        data.resize(std::size_t(height) * rowLength);
        return data;
    }

    const TFileTiff& file_;
    const TGraphicTiff& directory_;
    MessageSink& sink_;
};

}  // namespace

void ReadTiffFile(const std::filesystem::path& path, Bitmap& bitmap, MessageSink& sink)
{
    std::error_code error;
    // The overload with an error code does not throw: a path that cannot be examined counts as no
    // regular file and gets the same message.
    if (!std::filesystem::is_regular_file(path, error))
        return sink.show("<" + path.string() + "> is not a valid TIFF file", MessageKind::Plain);
    const InFile in(path);
    ReadTiffBytes(in.readExact(0, in.size()), path.string(), bitmap, sink);
}

void ReadTiffBytes(std::span<const std::uint8_t> bytes, const std::string& name, Bitmap& bitmap, MessageSink& sink)
{
    // Must stay alive through the loop, because the directories and the decoder refer to it.
    const TFileTiff file(bytes);
    if (!file.valid()) return sink.show("<" + name + "> is not a valid TIFF file", MessageKind::Plain);

    // An absent or unknown photometric value ends the whole read, while a failure inside decode()
    // only gives up that directory and the loop goes on.
    for (std::size_t i = 0; i < file.ImageCount(); ++i) {
        const TGraphicTiff& directory = *file.Images(i);
        const auto photometric = directory.firstValue(tiff::Photometric);
        if (!photometric) return sink.show("Error reading tag Photometric interpretation", MessageKind::Plain);
        if (*photometric > 3)
            return sink.show("Error evaluating Photometric interpretation: " + std::to_string(*photometric),
                             MessageKind::Plain);
        DirectoryDecoder decoder(file, directory, sink);
        switch (*photometric) {
        case 0:
        case 1: {
            // Without a BitsPerSample tag the picture is taken as bilevel, which matches the TIFF
            // default of 1.
            const auto bps = directory.firstValue(tiff::BitsPerSample);
            if (!bps || *bps == 1)
                decoder.decode(Decoder::Bilevel, static_cast<int>(*photometric), bitmap);
            else if (*bps == 4 || *bps == 8)
                decoder.decode(Decoder::Grey, static_cast<int>(*photometric), bitmap);
            break;
        }
        case 2: decoder.decode(Decoder::Rgb, 2, bitmap); break;
        // Only 3 can arrive here, as larger values were refused above.
        default: decoder.decode(Decoder::Palette, 3, bitmap); break;
        }
    }
}

}  // namespace ostra
