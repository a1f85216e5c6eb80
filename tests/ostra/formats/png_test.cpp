// PNG writer and reader: chunk bytes, cross-checks against Qt's reader and writer and
// libpng's writer, hand-built files, the blend rules and hostile input.

#include <png.h>
#include <zlib.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "ostra/formats/core/codec_registration.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/png.h"
#include "ostra/formats/random_bitmap.h"
#include "ostra/formats/recording_sink.h"
#include "ostra/formats/support/codec_oracles.h"
#include "ostra/formats/support/picture_generators.h"
#include "support/hostile_input.h"
#include "support/peak_allocation.h"
#include "support/png_test_builder.h"

namespace {

using ostra::Bitmap;
using ostra::PixelFormat;
using ostra::TPNG;
using ostra::TPngImage;
using ostratest::RecordingSink;
using Bytes = std::vector<std::uint8_t>;
using ostratest::asBytes;
using ostratest::asQBytes;

// One chunk as it stands in the file. crcOk records whether the stored CRC matches one computed
// again from the type and payload bytes, so a test can check the writer's checksums without
// repeating the sum.
struct Chunk {
    std::string type;
    Bytes payload;
    bool crcOk;
};

// Walks the file from offset 8, just past the PNG signature. Every chunk takes 12 bytes besides
// its payload (length, type and CRC at 4 each), so the loop stops when fewer than 12 bytes remain.
// The stated lengths are followed as they stand; here it is given the writer's own output.
std::vector<Chunk> chunksOf(const Bytes& file)
{
    std::vector<Chunk> chunks;
    std::size_t at = 8;
    while (at + 12 <= file.size()) {
        // PNG numbers are big-endian: the bytes 0, 0, 3, 0 give 768. The first byte is widened to
        // 32 bits before the shift because a value of 128 or more moved up 24 places would not fit
        // a signed int.
        const std::uint32_t length = std::uint32_t(file[at]) << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3];
        Chunk c{std::string(file.begin() + at + 4, file.begin() + at + 8),
                Bytes(file.begin() + at + 8, file.begin() + at + 8 + length), false};
        const std::size_t crcAt = at + 8 + length;
        const std::uint32_t stored = std::uint32_t(file[crcAt]) << 24 | file[crcAt + 1] << 16 | file[crcAt + 2] << 8 | file[crcAt + 3];
        // The CRC covers type and payload but not the length field, hence the start at at + 4 and
        // the length + 4 bytes.
        c.crcOk = stored == ::crc32(0, file.data() + at + 4, static_cast<uInt>(length + 4));
        chunks.push_back(std::move(c));
        at += 12 + length;
    }
    return chunks;
}

std::vector<std::string> typesOf(const std::vector<Chunk>& chunks)
{
    std::vector<std::string> types;
    for (const auto& c : chunks) types.push_back(c.type);
    return types;
}

// The size argument is a capacity, not the expected length: uncompress fails when the output does
// not fit, and otherwise puts the real count in n, to which the result is cut. A capacity of 16
// for a one-pixel RGB picture returns 4 bytes.
Bytes inflateAll(const Bytes& stream, std::size_t size)
{
    Bytes out(size);
    uLongf n = static_cast<uLongf>(size);
    EXPECT_EQ(uncompress(out.data(), &n, stream.data(), static_cast<uLong>(stream.size())), Z_OK);
    out.resize(n);
    return out;
}

// Pins level, resolution and clock so that chunk payloads can be compared byte for byte. The sink
// is handed over only at construction, yet receives messages during EncodeGraphic, so it must
// outlive the returned writer.
TPNG fixedWriter(RecordingSink& sink)
{
    TPNG png(sink);
    png.CompressionLevel = 6;
    // pHYs counts pixels per metre: 96 / 0.0254 is 3779.5, stored as 3780 or 0x0EC4, which is what
    // the aspect row expects.
    png.Env.dpi = 96;
    png.Env.localTime = [] {
        std::tm t{};
        // tm_year counts from 1900 and tm_mon from 0, while tIME holds the full year and months
        // from 1. The month value 11 therefore has to appear as 0x0C in the payload.
        t.tm_year = 2026 - 1900;
        t.tm_mon = 11;
        t.tm_mday = 17;
        t.tm_hour = 10;
        t.tm_min = 11;
        t.tm_sec = 12;
        return t;
    };
    return png;
}


// Encodes a picture with no switch set to get the baseline chunk list, then once for each switch,
// and expects that list plus exactly one chunk at its proper place. Both an RGB and an indexed
// picture are used because the extra PLTE chunk makes the order stricter.
TEST(PngWriter, EachSwitchAddsItsChunkWithTheExactPayload)
{
    struct Row {
        const char* name;
        void (*set)(TPNG&);
        std::string type;
        Bytes payload;
    };
    // gAMA and cHRM hold values times 100000: 0x000186A0 is 100000, a gamma of 1.0, and the first
    // cHRM number 0x7A26 is 31270, a white point x of 0.3127. The last byte of pHYs is the unit, 1
    // for the metre.
    const std::vector<Row> rows = {
        {"gamma", [](TPNG& p) { p.WriteGamma = true; }, "gAMA", {0x00, 0x01, 0x86, 0xA0}},
        {"chroma", [](TPNG& p) { p.WriteChromaticity = true; }, "cHRM",
         {0, 0, 0x7A, 0x26, 0, 0, 0x80, 0x84, 0, 0, 0xFA, 0x00, 0, 0, 0x80, 0xE8,
          0, 0, 0x75, 0x30, 0, 0, 0xEA, 0x60, 0, 0, 0x3A, 0x98, 0, 0, 0x17, 0x70}},
        {"aspect", [](TPNG& p) { p.WriteAspect = true; }, "pHYs", {0, 0, 0x0E, 0xC4, 0, 0, 0x0E, 0xC4, 1}},
        {"time", [](TPNG& p) { p.WriteTime = true; }, "tIME", {0x07, 0xEA, 0x0C, 0x11, 0x0A, 0x0B, 0x0C}},
    };
    for (const PixelFormat format : {PixelFormat::pf24, PixelFormat::pf8}) {
        const Bitmap picture = ostratest::randomBitmap(5, 4, format, 3);
        const bool indexed = format == PixelFormat::pf8;
        RecordingSink sink;
        TPNG plain = fixedWriter(sink);
        ASSERT_TRUE(plain.EncodeGraphic(picture));
        const auto plainChunks = chunksOf(plain.data());
        const std::vector<std::string> expectedPlain =
            indexed ? std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"} : std::vector<std::string>{"IHDR", "IDAT", "IEND"};
        EXPECT_EQ(typesOf(plainChunks), expectedPlain);
        // IHDR holds width and height as four bytes each, then depth 8 and the colour type, 3 for
        // indexed and 2 for RGB. The three zeros are compression, filter method and no
        // interlacing.
        EXPECT_EQ(plainChunks[0].payload, (Bytes{0, 0, 0, 5, 0, 0, 0, 4, 8, std::uint8_t(indexed ? 3 : 2), 0, 0, 0}));
        for (const Row& row : rows) {
            // A new writer for each row keeps the switches from adding up, so the list can differ
            // from the baseline by one chunk only.
            TPNG png = fixedWriter(sink);
            row.set(png);
            ASSERT_TRUE(png.EncodeGraphic(picture));
            const auto chunks = chunksOf(png.data());
            std::vector<std::string> expected = typesOf(plainChunks);
            // tIME goes just before IEND and the others directly after IHDR. For an indexed
            // picture that puts them ahead of PLTE, which the PNG standard demands of gAMA and
            // cHRM.
            const auto where = row.type == "tIME" ? expected.end() - 1 : expected.begin() + 1;
            expected.insert(where, row.type);
            EXPECT_EQ(typesOf(chunks), expected) << row.name;
            for (const auto& c : chunks) {
                EXPECT_TRUE(c.crcOk) << c.type;
                if (c.type == row.type) {
                    EXPECT_EQ(c.payload, row.payload) << row.name;
                }
            }
        }
        // The sink is shared by the plain writer and all four switched ones, so this one check
        // covers every encode of the format.
        EXPECT_TRUE(sink.messages.empty());
    }
}

TEST(PngWriter, PaletteIsAlways768BytesAndConvertsOnlyACopy)
{
    Bitmap indexed(4, 4, PixelFormat::pf8);
    ostra::ColorTable table(16);
    // Colour entries are laid out blue, green, red, spare, so red is 3 * i here. PLTE wants red
    // first, which is why entry 15 is expected to start with 45 and end with 15.
    for (int i = 0; i < 16; ++i) table[i] = {std::uint8_t(i), std::uint8_t(2 * i), std::uint8_t(3 * i), 0};
    indexed.setColorTable(table);
    RecordingSink sink;
    TPNG png = fixedWriter(sink);
    ASSERT_TRUE(png.EncodeGraphic(indexed));
    const auto chunks = chunksOf(png.data());
    ASSERT_EQ(chunks[1].type, "PLTE");
    ASSERT_EQ(chunks[1].payload.size(), 768u);
    EXPECT_EQ(chunks[1].payload[3 * 15], 45);  // red of entry 15
    EXPECT_EQ(chunks[1].payload[3 * 15 + 2], 15);
    // The table has 16 entries, or 48 bytes; the remaining 240 entries must be written as black to
    // fill the 768.
    EXPECT_TRUE(std::all_of(chunks[1].payload.begin() + 48, chunks[1].payload.end(), [](std::uint8_t b) { return b == 0; }));

    const Bitmap deep = ostratest::randomBitmap(3, 2, PixelFormat::pf32, 8);
    const Bitmap before = deep;
    // A pf32 picture is written as plain RGB (colour type 2, byte 9 of IHDR). The conversion must
    // not touch the caller's bitmap, hence the comparison with the copy taken before. The same
    // writer is used again, and data() then holds the newer file.
    ASSERT_TRUE(png.EncodeGraphic(deep));
    EXPECT_EQ(chunksOf(png.data())[0].payload[9], 2);
    EXPECT_EQ(deep, before);
}

// Sub stores each byte less the matching byte of the pixel to the left, and that neighbour counts
// as zero for the first pixel. The row is therefore filter byte 1 followed by the unchanged
// colour, turned from the bitmap's B, G, R into the file's R, G, B. An RGB file has no PLTE, so
// chunk 1 is IDAT.
TEST(PngWriter, OnePixelWithSubFilterHasNoLeftNeighbour)
{
    Bitmap pixel(1, 1, PixelFormat::pf24);
    pixel.scanLine(0)[0] = 0x30;  // B
    pixel.scanLine(0)[1] = 0x20;  // G
    pixel.scanLine(0)[2] = 0x10;  // R
    RecordingSink sink;
    TPNG png = fixedWriter(sink);
    png.Filter = ostra::ftSub;
    ASSERT_TRUE(png.EncodeGraphic(pixel));
    EXPECT_EQ(inflateAll(chunksOf(png.data())[1].payload, 16), (Bytes{1, 0x10, 0x20, 0x30}));
}

TEST(PngWriter, FailedDeflateShowsZlibsMessageAndGivesNothing)
{
    RecordingSink sink;
    TPNG png = fixedWriter(sink);
    // zlib takes levels up to 9, so 10 makes the encode fail. The caller must then see false, an
    // empty data() and exactly one message.
    png.CompressionLevel = 10;
    EXPECT_FALSE(png.EncodeGraphic(ostratest::randomBitmap(3, 3, PixelFormat::pf24, 1)));
    EXPECT_TRUE(png.data().empty());
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, "Compression Level property is invalid");
}

// Indices and table colours equal; our reader's fourth bytes are 255.
void expectSamePicture(const Bitmap& read, const Bitmap& source, const std::string& label)
{
    // The ASSERT macros return from this helper only: a mismatch ends this comparison and marks
    // the test as failed, while the calling loop goes on.
    ASSERT_EQ(read.format(), source.format()) << label;
    ASSERT_EQ(read.width(), source.width()) << label;
    ASSERT_EQ(read.height(), source.height()) << label;
    // Only pixel bytes are compared, not the padding at the end of a row: an RGB row 3 wide has 9
    // bytes that count out of a stride of 12.
    const std::size_t bytes = static_cast<std::size_t>(source.width()) * (source.format() == PixelFormat::pf8 ? 1 : 3);
    for (int y = 0; y < source.height(); ++y)
        ASSERT_EQ(std::memcmp(read.scanLine(y), source.scanLine(y), bytes), 0) << label << " row " << y;
    if (source.format() == PixelFormat::pf8) {
        for (std::size_t i = 0; i < 256; ++i) {
            const auto a = read.colorTable()[i], b = source.colorTable()[i];
            ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b && a.x == 255) << label << " entry " << i;
        }
    }
}

// Each file is decoded twice. Qt shows that it follows the standard, and our own reader shows the
// round trip; with our reader alone, a mistake made alike in writer and reader would go unnoticed.
TEST(PngWriter, QtAndOurReaderDecodeEveryFilterInterlaceAndLevel)
{
    struct Size {
        int w, h;
    };
    int files = 0;
    for (const PixelFormat format : {PixelFormat::pf8, PixelFormat::pf24}) {
        // The small sizes leave Adam7 passes empty: 1x1 fills only the first, and 3x3 has nothing
        // in the second and third, which start at column 4 and row 4. The larger sizes are not
        // multiples of 8, so their last blocks are partial.
        for (const Size size : {Size{1, 1}, Size{3, 3}, Size{13, 7}, Size{33, 17}}) {
            const Bitmap source = ostratest::randomBitmap(size.w, size.h, format, 100u + size.w);
            const QImage expected = ostratest::toArgb(source);
            for (int filter = 0; filter <= 4; ++filter) {
                for (const bool interlace : {false, true}) {
                    for (const int level : {1, 9}) {
                        const std::string label = std::to_string(size.w) + "x" + std::to_string(size.h) + " f" +
                                                  std::to_string(filter) + (interlace ? " adam7" : "") + " l" +
                                                  std::to_string(level) + (format == PixelFormat::pf8 ? " idx" : " rgb");
                        RecordingSink sink;
                        TPNG png(sink);
                        png.Filter = static_cast<std::uint8_t>(filter);
                        png.Interlace = interlace;
                        png.CompressionLevel = level;
                        ASSERT_TRUE(png.EncodeGraphic(source)) << label;
                        const QImage qt = QImage::fromData(asQBytes(png.data()), "PNG");
                        ASSERT_FALSE(qt.isNull()) << label;
                        EXPECT_EQ(ostratest::differingPixels(qt, expected, true), 0) << label;
                        TPngImage reader;
                        ASSERT_TRUE(reader.LoadFromPngStream(png.data(), sink)) << label;
                        expectSamePicture(reader.bitmap(), source, label);
                        ++files;
                    }
                }
            }
        }
    }
    // 2 formats * 4 sizes * 5 filters * 2 interlace settings * 2 levels. The ASSERTs of
    // expectSamePicture do not stop the loop, so files are counted even after a mismatch there.
    EXPECT_EQ(files, 160);
}

TEST(PngWriter, LargeTexturePictureRoundTripsAtLevelSix)
{
    const auto bgra = ostratest::bgra32(1024, 1024);
    Bitmap source(1024, 1024, PixelFormat::pf24);
    // The generator gives four bytes per pixel and pf24 takes three, so the copy takes B, G, R and
    // leaves out the fourth byte. It goes row by row through scanLine because a bitmap row may
    // carry padding.
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x) std::memcpy(source.scanLine(y) + 3 * x, &bgra[(std::size_t(y) * 1024 + x) * 4], 3);
    RecordingSink sink;
    TPNG png(sink);
    png.Filter = ostra::ftPaeth;
    png.CompressionLevel = 6;
    ASSERT_TRUE(png.EncodeGraphic(source));
    EXPECT_EQ(ostratest::differingPixels(QImage::fromData(asQBytes(png.data()), "PNG"), ostratest::toArgb(source)), 0);
    TPngImage reader;
    ASSERT_TRUE(reader.LoadFromPngStream(png.data(), sink));
    expectSamePicture(reader.bitmap(), source, "1024");
}

// A PNG written by libpng from 8- or 16-bit samples (interleaved, row by row).
Bytes libpngFile(int width, int height, int colorType, int depth, bool interlace, const std::vector<std::uint8_t>& rows,
                 const std::vector<png_color>& palette = {}, const std::vector<png_byte>& alpha = {})
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Bytes out;
    // libpng reports an error by jumping back to this point. The write structures are then freed
    // and an empty vector stands for failure, which the test over the reference files rejects
    // before decoding.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    // libpng hands over the file in pieces, and the callback appends each to out, reached through
    // the io pointer. That pointer refers to the local vector itself, so out must stay in place
    // until png_write_end has returned.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, width, height, depth, colorType, interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    // tRNS may be shorter than the palette; entries without a value count as opaque. The reference
    // palette file gives 4 alpha values for 256 colours.
    if (!alpha.empty()) png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
    png_write_info(png, info);
    // The row length comes from the data, so no table of depths and channels is needed: 72 bytes
    // for 3 rows of 16-bit RGB give 24, and 6 bytes for 3 one-bit rows give 2. The caller must
    // pass exactly height full rows.
    const std::size_t rowBytes = rows.size() / height;
    std::vector<png_bytep> pointers(height);
    for (int y = 0; y < height; ++y) pointers[y] = const_cast<png_bytep>(rows.data() + y * rowBytes);
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// About a third of the bytes are forced to 0 or 255, so that fully clear and fully opaque alpha
// turn up often; the rest are random. A given seed yields the same bytes on each run.
std::vector<std::uint8_t> randomSamples(std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> s(n);
    for (auto& b : s) b = static_cast<std::uint8_t>(rng() % 3 == 0 ? (rng() % 2 ? 255 : 0) : rng());
    return s;
}

// Collects files from two independent encoders, all with 8-bit samples, under labels that appear
// in failure messages. The Qt files bring indexed colour with alpha; the libpng ones add Adam7 and
// grey with alpha.
std::map<std::string, Bytes> referenceFiles()
{
    std::map<std::string, Bytes> files;
    const int w = 13, h = 7;
    auto qtFile = [](const QImage& image) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        EXPECT_TRUE(writer.write(image));
        return asBytes(bytes);
    };
    QImage rgb(w, h, QImage::Format_RGB888), argb(w, h, QImage::Format_ARGB32), grey(w, h, QImage::Format_Grayscale8);
    QImage indexed(w, h, QImage::Format_Indexed8);
    QVector<QRgb> table;
    // Entries 0 to 3 get alpha 0, 60, 120 and 180 and all others 255, so the saved file needs a
    // tRNS chunk.
    for (int i = 0; i < 256; ++i) table.push_back(qRgba(i, 255 - i, (i * 7) & 255, i < 4 ? i * 60 : 255));
    indexed.setColorTable(table);
    const auto noise = randomSamples(std::size_t(w) * h * 4, 5);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* n = &noise[(std::size_t(y) * w + x) * 4];
            rgb.setPixel(x, y, qRgb(n[0], n[1], n[2]));
            argb.setPixel(x, y, qRgba(n[0], n[1], n[2], n[3]));
            // All three channels are equal because setPixel turns the colour into a grey level;
            // with equal channels the result is n[0] itself. For the indexed image below, setPixel
            // takes the table index instead of a colour.
            grey.setPixel(x, y, qRgb(n[0], n[0], n[0]));
            indexed.setPixel(x, y, n[1]);
        }
    }
    files["qt rgb"] = qtFile(rgb);
    files["qt argb"] = qtFile(argb);
    files["qt grey"] = qtFile(grey);
    files["qt indexed+tRNS"] = qtFile(indexed);

    std::vector<png_color> palette(256);
    for (int i = 0; i < 256; ++i) palette[i] = {png_byte(i), png_byte(i * 3), png_byte(255 - i)};
    const std::vector<png_byte> alpha = {0, 64, 128, 200};
    files["libpng adam7 rgb"] = libpngFile(w, h, PNG_COLOR_TYPE_RGB, 8, true, randomSamples(w * h * 3, 6));
    files["libpng adam7 rgba"] = libpngFile(w, h, PNG_COLOR_TYPE_RGBA, 8, true, randomSamples(w * h * 4, 7));
    files["libpng adam7 grey"] = libpngFile(w, h, PNG_COLOR_TYPE_GRAY, 8, true, randomSamples(w * h, 8));
    files["libpng adam7 palette"] =
        libpngFile(w, h, PNG_COLOR_TYPE_PALETTE, 8, true, randomSamples(w * h, 9), palette, alpha);
    files["libpng grey+alpha"] = libpngFile(w, h, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, randomSamples(w * h * 2, 10));
    files["libpng adam7 grey+alpha"] = libpngFile(w, h, PNG_COLOR_TYPE_GRAY_ALPHA, 8, true, randomSamples(w * h * 2, 11));
    return files;
}

TEST(PngReader, EightBitFilesOfQtAndLibpngReadAsQtDecodesThem)
{
    for (const auto& [name, file] : referenceFiles()) {
        ASSERT_FALSE(file.empty()) << name;
        const QImage qt = QImage::fromData(asQBytes(file), "PNG");
        ASSERT_FALSE(qt.isNull()) << name;
        for (const bool convert32 : {false, true}) {
            RecordingSink sink;
            TPngImage image;
            image.Convert32Bmp = convert32;
            ASSERT_TRUE(image.LoadFromPngStream(file, sink)) << name;
            // The resulting format tells whether alpha survived. If it did, it must match Qt's; if
            // not, it is left out of the comparison, since Qt's decoded image still carries the
            // file's alpha.
            const bool alphaKept = image.bitmap().format() == PixelFormat::pf32;
            EXPECT_EQ(ostratest::differingPixels(ostratest::toArgb(image.bitmap(), alphaKept ? ostra::ViewAlpha::Use : ostra::ViewAlpha::Ignore), qt, alphaKept), 0)
                << name << (convert32 ? " 32" : "");
            EXPECT_TRUE(sink.messages.empty()) << name;
        }
    }
}

// Both files are valid PNGs, but the reader takes 8-bit samples only. It must return false and
// leave the bitmap empty rather than misread the rows. The sample counts follow from the depth: 6
// bytes for a 16-bit RGB pixel, 2 bytes for a row of 16 one-bit pixels.
TEST(PngReader, SixteenBitAndOneBitFilesGiveNoPicture)
{
    const Bytes sixteen = libpngFile(4, 3, PNG_COLOR_TYPE_RGB, 16, false, randomSamples(4 * 3 * 6, 1));
    const Bytes oneBit = libpngFile(16, 3, PNG_COLOR_TYPE_GRAY, 1, false, randomSamples(2 * 3, 2));
    for (const Bytes& file : {sixteen, oneBit}) {
        RecordingSink sink;
        TPngImage image;
        EXPECT_FALSE(image.LoadFromPngStream(file, sink));
        EXPECT_TRUE(image.bitmap().isEmpty());
    }
}

using imaging_test::PngFile;
using imaging_test::PngPicture;

Bytes streamOf(const PngPicture& p, int filterSeed = 0) { return imaging_test::zlibCompress(imaging_test::filteredScanlines(p, filterSeed)); }

// The header describes p, but the data is whatever stream the caller passes. That lets tests pair
// a header with data that is too long, cut short or no deflate stream at all, and give the IDAT
// chunk a CRC of their choice.
Bytes fileWithStream(const PngPicture& p, const Bytes& stream, std::optional<std::uint32_t> crc = std::nullopt)
{
    PngFile f;
    f.header(p.width, p.height, p.depth, p.colorType, p.interlaced);
    f.chunk("IDAT", stream, crc);
    return f.end().bytes();
}

TEST(PngReader, HandBuiltFiles)
{
    RecordingSink sink;
    {  // 3x2 RGB rows are padded to 12 bytes
        const auto p = imaging_test::randomPicture(3, 2, 2, 8, false, 1);
        TPngImage image;
        ASSERT_TRUE(image.LoadFromPngStream(imaging_test::pngBytes(p), sink));
        EXPECT_EQ(image.bitmap().stride(), 12u);
        // Bitmap rows start with blue while the picture's samples run red, green, blue, so byte 0
        // of the second row is compared with channel 2 of pixel (0, 1).
        EXPECT_EQ(image.bitmap().scanLine(1)[0], p.sample(0, 1, 2));
    }
    {  // Adam7 over all five filters equals the plain file
        auto p = imaging_test::randomPicture(3, 3, 2, 8, false, 2);
        TPngImage plain, interlaced;
        ASSERT_TRUE(plain.LoadFromPngStream(imaging_test::pngBytes(p, {}, {}, 0), sink));
        // The interlaced flag changes only how the same samples are laid out in the file, so each
        // result must equal the picture loaded without interlacing.
        for (int seed = 0; seed < 5; ++seed) {
            p.interlaced = true;
            ASSERT_TRUE(interlaced.LoadFromPngStream(imaging_test::pngBytes(p, {}, {}, seed), sink));
            EXPECT_EQ(interlaced.bitmap(), plain.bitmap()) << seed;
            EXPECT_EQ(interlaced.Interlace, 1);
        }
    }
    EXPECT_TRUE(sink.messages.empty());
    {  // a stream longer than expected: the message, and still a picture
        const auto p = imaging_test::randomPicture(4, 4, 2, 8, false, 3);
        auto longer = p;
        // The header promises 4 rows and the stream carries 5, with 12 surplus samples of value 7.
        // The first four rows are complete, so the load succeeds and reports the excess once.
        longer.height = 5;
        longer.samples.resize(4 * 5 * 3, 7);
        TPngImage image;
        EXPECT_TRUE(image.LoadFromPngStream(fileWithStream(p, streamOf(longer)), sink));
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_EQ(sink.messages[0].text, "Output Buffer too small");
        // The sink is shared by the blocks of this test; without the reset the next one would find
        // this message and fail.
        sink.messages.clear();
    }
    {  // a truncated stream: no message, zero bottom rows
        const auto p = imaging_test::randomPicture(8, 8, 0, 8, false, 4, 200);
        // Level 0 stores the bytes uncompressed, so the cut falls at a known place. Eight rows of
        // 9 bytes plus 7 in front and a 4-byte checksum make 83; half is 41, which holds 34 data
        // bytes, or three whole rows and part of the fourth. Row 0 is therefore readable and row 7
        // stays zero.
        Bytes stream = imaging_test::zlibCompress(imaging_test::filteredScanlines(p, 0), 0);
        stream.resize(stream.size() / 2);
        TPngImage image;
        ASSERT_TRUE(image.LoadFromPngStream(fileWithStream(p, stream), sink));
        EXPECT_TRUE(sink.messages.empty());
        EXPECT_EQ(image.bitmap().scanLine(0)[0], p.sample(0, 0, 0));
        EXPECT_TRUE(std::all_of(image.bitmap().scanLine(7), image.bitmap().scanLine(7) + 8, [](std::uint8_t b) { return b == 0; }));
    }
    {  // a wrong CRC changes nothing
        const auto p = imaging_test::randomPicture(5, 3, 2, 8, false, 5);
        TPngImage good, bad;
        ASSERT_TRUE(good.LoadFromPngStream(fileWithStream(p, streamOf(p)), sink));
        ASSERT_TRUE(bad.LoadFromPngStream(fileWithStream(p, streamOf(p), 0x12345678u), sink));
        EXPECT_EQ(bad.bitmap(), good.bitmap());
    }
}

// The image data is read as one stream however the IDAT chunks cut it: one byte a
// chunk with empty chunks between, the Adler-32 check alone in the last ones.
TEST(PngReader, ImageDataCutIntoAnyChunksReadsAlike)
{
    auto p = imaging_test::randomPicture(7, 5, 2, 8, true, 7);
    auto longer = p;
    // A sixth row changes only the last Adam7 pass, which takes rows 1, 3 and 5 instead of 1 and
    // 3. The surplus thus lies at the very end of the stream, and everything before it still fits
    // the header.
    longer.height = 6;
    longer.samples.resize(7 * 6 * 3, 9);
    for (const bool overlong : {false, true}) {
        const Bytes stream = streamOf(overlong ? longer : p);
        PngFile split;
        split.header(p.width, p.height, 8, 2, true);
        for (const std::uint8_t byte : stream) split.chunk("IDAT", Bytes{byte}).chunk("IDAT", {});
        RecordingSink wholeSink, splitSink;
        TPngImage whole, pieces;
        ASSERT_TRUE(whole.LoadFromPngStream(fileWithStream(p, stream), wholeSink)) << overlong;
        ASSERT_TRUE(pieces.LoadFromPngStream(split.end().bytes(), splitSink)) << overlong;
        EXPECT_EQ(pieces.bitmap(), whole.bitmap()) << overlong;
        // The surplus is spread over many one-byte chunks, yet it must be reported once, just as
        // for the file with a single IDAT.
        ASSERT_EQ(splitSink.messages.size(), overlong ? 1u : 0u);
        ASSERT_EQ(wholeSink.messages.size(), splitSink.messages.size());
        if (overlong) {
            EXPECT_EQ(splitSink.messages[0].text, "Output Buffer too small");
        }
    }
}

Bytes rgbaFile(std::uint8_t alpha, std::optional<Bytes> background)
{
    // PngPicture names the colour type before the depth (6, then 8), while header() below takes
    // the depth first. The pixel is red 10, green 20, blue 250.
    PngPicture p{1, 1, 6, 8, false, {10, 20, 250, alpha}};
    PngFile f;
    f.header(1, 1, 8, 6, false);
    if (background) f.chunk("bKGD", *background);
    f.chunk("IDAT", streamOf(p));
    return f.end().bytes();
}

TEST(PngReader, BlendRules)
{
    RecordingSink sink;
    // Returns the first pixel in the bitmap's own order: blue, green, red, and alpha when the
    // format is pf32.
    auto pixel = [](const TPngImage& image) {
        const std::uint8_t* p = image.bitmap().scanLine(0);
        return std::vector<int>(p, p + (image.bitmap().format() == PixelFormat::pf32 ? 4 : 3));
    };
    TPngImage shown;
    shown.ShowAlpha = true;
    // With alpha 0 the pixel shows nothing but the background, which is light grey 0xC0C0C0 when
    // the file has no bKGD.
    ASSERT_TRUE(shown.LoadFromPngStream(rgbaFile(0, std::nullopt), sink));
    EXPECT_EQ(pixel(shown), (std::vector<int>{0xC0, 0xC0, 0xC0}));
    EXPECT_EQ(shown.Background, 0xC0C0C0u);
    // For RGB files bKGD holds three 16-bit numbers, here red 1, green 2, blue 3. Background keeps
    // red in the lowest byte, giving 0x030201, whereas the pixel reads blue first as 3, 2, 1.
    ASSERT_TRUE(shown.LoadFromPngStream(rgbaFile(0, Bytes{0, 1, 0, 2, 0, 3}), sink));
    EXPECT_EQ(pixel(shown), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(shown.Background, 0x030201u);
    // The load before this one set its own background, and this file has none, so the result also
    // shows that each load goes back to 192. Adding 127 before the division rounds to nearest: the
    // three channels come to 221, 106 and 101.
    ASSERT_TRUE(shown.LoadFromPngStream(rgbaFile(128, std::nullopt), sink));
    // (128 * c + 127 * 192 + 127) / 255 for c = 250, 20, 10
    EXPECT_EQ(pixel(shown), (std::vector<int>{(128 * 250 + 127 * 192 + 127) / 255, (128 * 20 + 127 * 192 + 127) / 255,
                                              (128 * 10 + 127 * 192 + 127) / 255}));

    TPngImage kept;
    kept.ShowAlpha = true;
    // Convert32Bmp takes precedence over ShowAlpha: the colour is kept unblended and the alpha of
    // 0 is stored beside it.
    kept.Convert32Bmp = true;
    ASSERT_TRUE(kept.LoadFromPngStream(rgbaFile(0, std::nullopt), sink));
    EXPECT_EQ(pixel(kept), (std::vector<int>{250, 20, 10, 0}));
    EXPECT_TRUE(kept.HasAlpha);

    // palette + tRNS
    PngPicture indexed{2, 1, 3, 8, false, {0, 1}};
    // Two entries in file order: red 100, green 50, blue 0, then pure blue 200. The tRNS values
    // make the first fully clear and the second opaque, so with ShowAlpha only the first is
    // replaced by the background, while without it both keep their colours.
    const Bytes palette = {100, 50, 0, 0, 0, 200};
    const Bytes paletteFile = imaging_test::pngBytes(indexed, {palette, Bytes{0, 255}});
    TPngImage plain;
    ASSERT_TRUE(plain.LoadFromPngStream(paletteFile, sink));
    EXPECT_TRUE(plain.HasAlpha);
    EXPECT_EQ(plain.bitmap().colorTable()[0], (ostra::ColorEntry{0, 50, 100, 255}));
    EXPECT_EQ(plain.bitmap().colorTable()[1], (ostra::ColorEntry{200, 0, 0, 255}));
    ASSERT_TRUE(shown.LoadFromPngStream(paletteFile, sink));
    EXPECT_EQ(shown.bitmap().colorTable()[0], (ostra::ColorEntry{0xC0, 0xC0, 0xC0, 0}));
    EXPECT_EQ(shown.bitmap().colorTable()[1], (ostra::ColorEntry{200, 0, 0, 1}));
    EXPECT_EQ(shown.AlphaTable[0], 0);

    // a bKGD index takes the palette entry
    PngFile withIndex;
    withIndex.header(2, 1, 8, 3, false).chunk("PLTE", palette).chunk("bKGD", Bytes{1}).chunk("IDAT", streamOf(indexed));
    ASSERT_TRUE(shown.LoadFromPngStream(withIndex.end().bytes(), sink));
    // In an indexed file bKGD is a single index. Entry 1 is blue 200, and blue sits in bits 16 to
    // 23 of Background.
    EXPECT_EQ(shown.Background, 200u << 16);

    // grey + alpha is never blended
    PngPicture greyAlpha{1, 1, 4, 8, false, {77, 0}};
    ASSERT_TRUE(shown.LoadFromPngStream(imaging_test::pngBytes(greyAlpha), sink));
    EXPECT_EQ(pixel(shown), (std::vector<int>{77, 77, 77}));

    // not a PNG
    TPngImage none;
    EXPECT_FALSE(none.LoadFromPngStream(Bytes(40, 'x'), sink));
    EXPECT_EQ(none.Background, 0u);
    // None of the loads above, the refused one included, may have left a message in the shared
    // sink.
    EXPECT_TRUE(sink.messages.empty());
}

TEST(PngReader, RegistryLoaderNeverBlendsNorKeepsAlpha)
{
    ostra::PictureRegistry registry;
    ostra::registerCodecs(registry);
    const auto* png = registry.find("png");
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->description, "W3 Png");
    // The pixel is fully transparent, yet the result is pf24 with blue still 250: the loader
    // neither mixes in a background nor hands over an alpha channel. Where LoadFromPngStream
    // returns false, the loader throws EInvalidGraphic.
    const Bitmap picture = png->loader(rgbaFile(0, std::nullopt));
    ASSERT_EQ(picture.format(), PixelFormat::pf24);
    EXPECT_EQ(picture.scanLine(0)[0], 250);
    EXPECT_THROW(png->loader(Bytes(40, 'x')), ostra::EInvalidGraphic);
    for (const char* ext : {"PCX", "tga", "PSD"}) EXPECT_NE(registry.find(ext), nullptr) << ext;
    ostra::unregisterCodecs(registry);
    for (const char* ext : {"png", "PCX", "tga", "PSD"}) EXPECT_EQ(registry.find(ext), nullptr) << ext;
}

TEST(PngReader, HeaderPairsOutsideTheStandardGiveNoPicture)
{
    imaging_test::forEachHeaderPairFile([](const Bytes& file, const std::string& name, int depth, int colorType) {
        RecordingSink sink;
        TPngImage image;
        const bool loaded = image.LoadFromPngStream(file, sink);
        EXPECT_TRUE(sink.messages.empty()) << name;
        // Of the pairs the standard allows, only those with depth 8 load; all others must give
        // false and an empty bitmap, without a message. The return leaves the lambda for this file
        // only, and the remaining pairs are still tried.
        if (!imaging_test::standardPair(colorType, depth) || depth != 8) {
            EXPECT_FALSE(loaded) << name;
            EXPECT_TRUE(image.bitmap().isEmpty()) << name;
            return;
        }
        ASSERT_TRUE(loaded) << name;
        const QImage qt = QImage::fromData(asQBytes(file), "PNG");
        EXPECT_EQ(ostratest::differingPixels(ostratest::toArgb(image.bitmap(), ostra::ViewAlpha::Ignore), qt, false), 0)
            << name;
    });
}

TEST(PngReader, UndefinedMethodBytesGiveNoPicture)
{
    const Bytes valid = imaging_test::pngBytes(imaging_test::randomPicture(3, 2, 2, 8, false, 6));
    // The IHDR payload starts at byte 16, after the 8-byte signature and the chunk's length and
    // type; width and height take 8 bytes, then come depth and colour type. The standard defines
    // only 0 for compression and filter method, and 0 and 1 for interlace, so 2 is the first
    // undefined interlace value.
    for (const auto& [at, value] : {std::pair{26, 1}, std::pair{27, 1}, std::pair{28, 2}, std::pair{28, 63}}) {
        Bytes file = valid;  // compression at 26, filter at 27, interlace at 28; the CRC is not checked
        file[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(value);
        RecordingSink sink;
        TPngImage image;
        EXPECT_FALSE(image.LoadFromPngStream(file, sink)) << at << " " << value;
        EXPECT_TRUE(image.bitmap().isEmpty());
        EXPECT_TRUE(sink.messages.empty());
    }
}

TEST(PngReader, HeaderPromisingMoreThanTheDataCanHoldIsRefusedBeforeAllocating)
{
    if (!testsupport::PeakAllocation::available()) GTEST_SKIP() << "needs the sanitizer's allocation hooks";
    // 1,560 bytes claiming 31264 x 6400 RGB; no deflate stream of 1,503 bytes fills 600 MB.
    const Bytes file = PngFile().header(31264, 6400, 8, 2, false).chunk("IDAT", Bytes(1503, 0xA5)).end().bytes();
    ASSERT_EQ(file.size(), 1560u);
    RecordingSink sink;
    TPngImage image;
    testsupport::PeakAllocation peak;
    EXPECT_FALSE(image.LoadFromPngStream(file, sink));
    // The claimed picture needs 31264 * 6400 * 3 = 600,268,800 bytes, about nine times this limit,
    // so the test fails if the bitmap is allocated before the refusal. At deflate's best ratio of
    // 1032 to 1, the 1,503 bytes could yield only some 1.55 MB.
    EXPECT_LT(peak.bytes(), 64u << 20);
    EXPECT_TRUE(image.bitmap().isEmpty());
    EXPECT_TRUE(sink.messages.empty());
}

// Marks the boundary between no picture and a partial one: 7 + 8 bytes lack the last byte of the
// first row, and 7 + 1 bytes of the Adam7 stream hold only the filter byte of the one-pixel first
// pass. In the remaining case 0xA5 is no valid start of a zlib stream.
TEST(PngReader, DataThatGivesNoWholeRowLoadsNoPicture)
{
    const auto p = imaging_test::randomPicture(8, 8, 0, 8, false, 4);
    const Bytes stored = imaging_test::zlibCompress(imaging_test::filteredScanlines(p, 0), 0);
    auto interlaced = p;
    interlaced.interlaced = true;
    const Bytes storedAdam7 = imaging_test::zlibCompress(imaging_test::filteredScanlines(interlaced, 0), 0);
    // A stored block's data starts after 2 + 5 bytes; the first row is 9 bytes, Adam7's 2.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"not a deflate stream", fileWithStream(p, Bytes(20, 0xA5))},
        {"cut inside the first row", fileWithStream(p, Bytes(stored.begin(), stored.begin() + 7 + 8))},
        {"Adam7 cut inside the first row", fileWithStream(interlaced, Bytes(storedAdam7.begin(), storedAdam7.begin() + 7 + 1))},
    };
    for (const auto& [name, file] : cases) {
        RecordingSink sink;
        TPngImage image;
        EXPECT_FALSE(image.LoadFromPngStream(file, sink)) << name;
        EXPECT_TRUE(image.bitmap().isEmpty()) << name;
    }
    // One whole row is enough for the partial picture.
    RecordingSink sink;
    TPngImage image;
    ASSERT_TRUE(image.LoadFromPngStream(fileWithStream(p, Bytes(stored.begin(), stored.begin() + 7 + 9)), sink));
    // The last pixel of the row is checked, since it is the one that the cut one byte shorter
    // loses.
    EXPECT_EQ(image.bitmap().scanLine(0)[7], p.sample(7, 0, 0));
}

// The counterpart to the refusal of impossible headers: the size estimate must not turn away a
// real file that compresses extremely well. Each row is a filter byte plus 2048 pixels, 4,196,352
// bytes in all. The picture's samples stay empty because only its dimensions go into the header.
TEST(PngReader, DataAtDeflatesBestRatioStillLoads)
{
    // 4 MB of zero rows (filter None) packs close to deflate's limit of 1032 to 1.
    const PngPicture black{2048, 2048, 0, 8, false, {}};
    const Bytes stream = imaging_test::zlibCompress(Bytes(2049u * 2048u, 0));
    ASSERT_GT((2049u * 2048u) / stream.size(), 1000u);
    RecordingSink sink;
    TPngImage image;
    ASSERT_TRUE(image.LoadFromPngStream(fileWithStream(black, stream), sink));
    EXPECT_EQ(image.bitmap().width(), 2048);
}

// Loads the bytes with both alpha options off and then on, to reach the plain and the alpha paths.
// Returning false, returning a picture and throwing an OstraError are all accepted; any other
// exception escapes and fails the test.
void loadHostile(const Bytes& bytes)
{
    RecordingSink sink;
    for (const bool show : {false, true}) {
        TPngImage image;
        image.ShowAlpha = show;
        image.Convert32Bmp = show;
        try {
            image.LoadFromPngStream(bytes, sink);
        } catch (const ostra::OstraError&) {
        }
    }
}

TEST(PngReader, HostileInputFailsCleanly)
{
    // A small interlaced palette picture, so the variants made from it touch the PLTE, tRNS and
    // Adam7 handling together.
    auto p = imaging_test::randomPicture(13, 7, 3, 8, true, 12, 16);
    Bytes palette(48);
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i * 5);
    const Bytes valid = imaging_test::pngBytes(p, {palette, Bytes{0, 100}});
    ASSERT_LT(valid.size(), 4096u);
    testsupport::forEachHostileVariant(valid, 99, loadHostile);

    const Bytes idat = streamOf(p);
    std::vector<Bytes> crafted;
    // The order of these files matters, as entries 0, 4 and 5 are loaded again below by index.
    // They hold a second header after the data, a PLTE above 768 bytes, a tRNS above 256, a bKGD
    // longer than the 6 bytes RGB uses, an enormous size, and data ahead of the header.
    crafted.push_back(PngFile().header(13, 7, 8, 3, true).chunk("IDAT", idat).header(5000, 7, 8, 3, true).end().bytes());
    crafted.push_back(PngFile().header(13, 7, 8, 3, true).chunk("PLTE", Bytes(1000, 9)).chunk("IDAT", idat).end().bytes());
    crafted.push_back(PngFile().header(13, 7, 8, 3, true).chunk("tRNS", Bytes(300, 9)).chunk("IDAT", idat).end().bytes());
    crafted.push_back(PngFile().header(13, 7, 8, 2, true).chunk("bKGD", Bytes(10, 9)).chunk("IDAT", idat).end().bytes());
    crafted.push_back(PngFile().header(65535, 65535, 8, 6, false).chunk("IDAT", idat).end().bytes());
    crafted.push_back(PngFile().chunk("IDAT", idat).header(13, 7, 8, 3, true).end().bytes());
    Bytes overlong = PngFile().header(13, 7, 8, 3, true).bytes();
    // The chunk states a length of 0xFFFFFFF0, or 4,294,967,280 bytes, but only three follow and
    // the file ends there.
    for (std::uint8_t b : Bytes{0xFF, 0xFF, 0xFF, 0xF0, 'I', 'D', 'A', 'T', 1, 2, 3}) overlong.push_back(b);
    crafted.push_back(overlong);
    for (const Bytes& file : crafted) loadHostile(file);

    RecordingSink sink;
    TPngImage image;
    // 65535 x 65535 pixels of four bytes come to about 17 GB, which is reported by an exception
    // instead of false. The same image object is then used for a refused file and a good one, so a
    // failed load must leave it usable.
    EXPECT_THROW(image.LoadFromPngStream(crafted[4], sink), ostra::OstraLimitError);
    EXPECT_FALSE(image.LoadFromPngStream(crafted[5], sink));
    ASSERT_TRUE(image.LoadFromPngStream(crafted[0], sink));
    // The first header counts: the later one claiming a width of 5000 must not change the picture.
    EXPECT_EQ(image.bitmap().width(), 13);
}

}  // namespace
