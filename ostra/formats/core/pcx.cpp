/*
 * Decodes 16 and 256 colour PCX files from memory into a bitmap and writes 8-bit bitmaps back as
 * PCX. Loading checks the header, runs through the packed data once just to count it, and then
 * allocates the picture and unpacks the data in a second run. The result reaches bitmap_ in the
 * last step, so a refused file leaves the earlier picture in place. Saving builds the whole file
 * in memory first.
 */
#include "ostra/formats/core/pcx.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/byte_writer.h"
#include "common/image_limits.h"
#include "ostra/formats/core/byte_reader.h"
#include "ostra/formats/core/in_file.h"
#include "ostra/formats/core/replace_file.h"

namespace ostra {

namespace {

constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kPaletteTail = 769;  // the marker 12 and 256 x R, G, B

// One run-length stream over all rows; a run that passes a row's end is cut there.
class RunLengthReader {
public:
    explicit RunLengthReader(std::span<const std::uint8_t> data) : data_(data) {}

    // Fills `row` as far as the data reaches; the rest keeps its zeros. Returns the bytes filled.
    std::size_t readRow(std::span<std::uint8_t> row)
    {
        return walkRow(row.size(), [&](std::size_t at, std::size_t count, std::uint8_t value) {
            std::fill_n(row.begin() + static_cast<std::ptrdiff_t>(at), count, value);
        });
    }
    // As readRow, without writing.
    std::size_t skipRow(std::size_t rowBytes)
    {
        return walkRow(rowBytes, [](std::size_t, std::size_t, std::uint8_t) {});
    }

    bool exhausted() const { return at_ >= data_.size(); }

private:
    // A code under 192 is itself one byte of the row; from 192 up, code - 192 (0..63) repeats the
    // byte after it. With 8 of 10 row bytes filled, code 197 writes 2 and drops the other 3, which
    // do not carry over to the next row. A run code with no byte after it gives nothing.
    template <class Fill>
    std::size_t walkRow(std::size_t rowBytes, Fill&& fill)
    {
        std::size_t out = 0;
        while (out < rowBytes && at_ < data_.size()) {
            const std::uint8_t code = data_[at_++];
            if (code < 192) {
                fill(out++, 1, code);
                continue;
            }
            if (at_ >= data_.size()) break;
            const std::uint8_t value = data_[at_++];
            const std::size_t count = std::min<std::size_t>(code - 192u, rowBytes - out);
            fill(out, count, value);
            out += count;
        }
        return out;
    }

    std::span<const std::uint8_t> data_;
    // Kept from row to row, so rows must be taken in order from the top.
    std::size_t at_ = 0;
};

ColorTable tailPalette(std::span<const std::uint8_t> file)
{
    ColorTable table(256);
    // The size test keeps the marker from being looked for inside the header. Without a marker the
    // table stays at 256 default entries.
    if (file.size() < kPaletteTail + kHeaderSize || file[file.size() - kPaletteTail] != 12) return table;
    const std::uint8_t* rgb = file.data() + file.size() - kPaletteTail + 1;
    for (std::size_t i = 0; i < 256; ++i) table[i] = {rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i], 0};
    return table;
}

// Reads bytes 16..63, so the caller must have checked the header's length.
ColorTable headerPalette(std::span<const std::uint8_t> file)
{
    ColorTable table(16);
    for (std::size_t i = 0; i < 16; ++i) {
        const std::uint8_t* rgb = file.data() + 16 + 3 * i;
        table[i] = {rgb[2], rgb[1], rgb[0], 0};
    }
    return table;
}

void writeRow(common::ByteWriter& out, const std::uint8_t* row, int width)
{
    for (int x = 0; x < width;) {
        const std::uint8_t value = row[x];
        int run = 1;
        while (x + run < width && run < 63 && row[x + run] == value) ++run;
        // A lone value from 192 up would read as a run code, so it gets a count too: 200 becomes
        // 193, 200. The limit of 63 keeps the count byte within 255; 70 zeros become 255, 0, 199,
        // 0.
        if (run > 1 || value >= 192) out.u8(static_cast<std::uint8_t>(192 + run));
        out.u8(value);
        x += run;
    }
}

}  // namespace

bool TPCXBitmap::LoadFromStream(std::span<const std::uint8_t> file, MessageSink& sink)
{
    if (file.size() < kHeaderSize) return false;
    std::copy_n(file.begin(), header_.size(), header_.begin());
    if (header_[0] != 10) return false;

    const bool colors256 = bitsPerPixel() == 8 && planes() == 1;
    if (!colors256 && !(bitsPerPixel() == 1 && planes() == 4)) {
        sink.show("Only 16 and 256 color PCX Images are supported", MessageKind::Plain);
        return false;
    }
    decoderKind_ = colors256 ? 1 : 0;

    ByteReader fields(file);
    fields.seek(4);
    const int xMin = fields.u16le(), yMin = fields.u16le(), xMax = fields.u16le(), yMax = fields.u16le();
    fields.seek(66);
    const std::size_t bytesPerLine = fields.u16le();
    // Both corners belong to the picture: 0..319 is 320 pixels.
    const int width = xMax - xMin + 1;
    const int height = yMax - yMin + 1;
    const auto pictureBytes = common::checkedImageBytes(width, height, colors256 ? 8 : 4, 4);
    if (!pictureBytes) return false;
    const std::size_t lineBytes = bytesPerLine * static_cast<std::size_t>(planes());
    std::size_t present = 0;
    // Counts what the data would fill before memory is taken for the picture, so a file with far
    // too little data can be refused first.
    RunLengthReader counter(file.subspan(kHeaderSize));
    for (int y = 0; y < height && !counter.exhausted(); ++y) present += counter.skipRow(lineBytes);
    if (!common::keepsCutShortPicture(static_cast<std::int64_t>(present),
                                      static_cast<std::int64_t>(lineBytes) * height, *pictureBytes))
        return false;

    Bitmap picture(width, height, colors256 ? PixelFormat::pf8 : PixelFormat::pf4);
    picture.setColorTable(colors256 ? tailPalette(file) : headerPalette(file));
    // A new reader, as counter has already moved through the data.
    RunLengthReader data(file.subspan(kHeaderSize));
    std::vector<std::uint8_t> line(lineBytes);
    // Rows past the end of the data stay zero; stopping there keeps a header whose
    // line length far exceeds the width from costing a full line per row.
    for (int y = 0; y < height && !data.exhausted(); ++y) {
        // line is reused and readRow writes just as far as the data goes; without this a cut row
        // would end in bytes of the row before.
        std::fill(line.begin(), line.end(), 0);
        data.readRow(line);
        std::uint8_t* row = picture.scanLine(y);
        if (colors256) {
            std::copy_n(line.begin(), std::min<std::size_t>(bytesPerLine, static_cast<std::size_t>(width)), row);
            continue;
        }
        const std::size_t covered = std::min<std::size_t>(static_cast<std::size_t>(width), bytesPerLine * 8);
        // The planes lie one after another in line, and plane p gives bit p of the value. Pixel 10
        // is bit 5 of byte 1 in its plane; set in planes 0 and 2 it gives 5, stored as 0x50 in
        // row[5], since even pixels take the high half.
        for (std::size_t x = 0; x < covered; ++x) {
            int value = 0;
            for (int plane = 0; plane < 4; ++plane)
                value |= ((line[plane * bytesPerLine + x / 8] >> (7 - x % 8)) & 1) << plane;
            row[x / 2] |= static_cast<std::uint8_t>(x % 2 ? value : value << 4);
        }
    }
    bitmap_ = std::move(picture);
    return true;
}

bool TPCXBitmap::LoadFromFile(const std::filesystem::path& path, MessageSink& sink)
{
    const InFile file(path);
    return LoadFromStream(file.readExact(0, file.size()), sink);
}

bool TPCXBitmap::SaveToFile(const std::filesystem::path& path, MessageSink& sink) const
{
    if (bitmap_.format() != PixelFormat::pf8) {
        sink.show("Error: Imput Image not 8bpp (256 colors).", MessageKind::Plain);
        return false;
    }
    const int width = bitmap_.width();
    const int height = bitmap_.height();
    common::ByteWriter out;
    out.append(std::vector<std::uint8_t>{10, 5, 1, 8});
    out.u16le(0);
    out.u16le(0);
    out.u16le(static_cast<std::uint16_t>(width - 1));
    out.u16le(static_cast<std::uint16_t>(height - 1));
    out.u16le(300);
    out.u16le(300);
    out.zeros(48);
    out.u8(0);
    out.u8(1);
    // Rows are written without padding, so the line length equals the width; it lands at offset
    // 66, where LoadFromStream reads it.
    out.u16le(static_cast<std::uint16_t>(width));
    out.u16le(1);
    out.zeros(kHeaderSize - out.size());
    for (int y = 0; y < height; ++y) writeRow(out, bitmap_.scanLine(y), width);
    out.u8(12);
    const ColorTable& table = bitmap_.colorTable();
    for (std::size_t i = 0; i < 256; ++i) {
        // Shorter tables are filled up to 256, since tailPalette looks for the 12 exactly 769
        // bytes before the end.
        const ColorEntry entry = i < table.size() ? table[i] : ColorEntry{};
        out.u8(entry.r);
        out.u8(entry.g);
        out.u8(entry.b);
    }
    replaceFileContent(path, out.bytes());
    return true;
}

}  // namespace ostra
