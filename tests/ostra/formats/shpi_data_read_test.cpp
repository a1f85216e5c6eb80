/*
 * Builds small SHPI images in memory, feeds them to TSHPIData and compares the decoded picture,
 * palette, header fields and offsets with hand-worked values. Many tests go through the fixture's
 * read(), which makes a fresh object and calls ReadEntry; the loading tests own their object and
 * drive LoadFromShpiFile and LoadFromStream with plain and packed input, and the last test reaches
 * the reader through PictureRegistry. Decoding also depends on the process-wide coreGlobals(), so
 * a test must set a display flag before the read it is meant to affect. Entry indexes passed to
 * the reader are one-based.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "file_layer_fixtures.h"
#include "ostra/formats/core/bmp.h"
#include "ostra/formats/core/codec_registration.h"
#include "ostra/formats/core/core_globals.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/lzss.h"
#include "ostra/formats/core/shpi_data.h"
#include "ostra/formats/support/huff_test_encoder.h"
#include "recording_sink.h"
#include "shpi_test_builder.h"
#include "support/hostile_input.h"

using namespace ostra;
using shpitest::BlockFields;
using shpitest::Bytes;

namespace {

// Global flags are reset both before and after a test, so a flag such as shpiDisplayTransparent
// cannot leak into the next test and alter its expected pixels, even when an assertion ends the
// test early.
class ShpiReadTest : public ::testing::Test {
protected:
    void SetUp() override { coreGlobals() = CoreGlobals{}; }
    void TearDown() override { coreGlobals() = CoreGlobals{}; }

    // The object goes into data_ before ReadEntry runs, so after a throw a test can still inspect
    // what was decoded up to that point. The next call destroys the previous object: a reference
    // returned here, or taken from its picture, must not be used after another read().
    TSHPIData& read(const Bytes& image, int index = 1)
    {
        data_ = std::make_unique<TSHPIData>(sink_);
        data_->ReadEntry(image, index);
        return *data_;
    }

    ostratest::RecordingSink sink_;
    std::unique_ptr<TSHPIData> data_;
};

// BlockFields is filled by position: type, offset of the next block, width, height, and y as the
// eighth value. The offset counts from the start of the block's own 16-byte header, so a block
// chained after n data bytes needs 16 + n.
Bytes withData(const BlockFields& f, const Bytes& data) { return shpitest::concat({shpitest::blockHeader(f), data}); }

// A palette block of 256 three-byte entries, entry i = (i, 255 - i, 7).
Bytes rgbPalette(std::uint8_t type)
{
    Bytes entries;
    for (int i = 0; i < 256; ++i) entries.insert(entries.end(), {std::uint8_t(i), std::uint8_t(255 - i), 7});
    return withData({type, 0, 256, 1, 256}, entries);
}

// Valid for pf32 pictures, at four bytes a pixel. The bytes are copied out, so the result outlives
// the bitmap it was taken from.
std::array<std::uint8_t, 4> bgraAt(const Bitmap& bitmap, int x, int y)
{
    const std::uint8_t* p = bitmap.scanLine(y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

// Reads a 16-bit pixel low byte first; the shift binds tighter than the OR. Bytes 0x34, 0x92 give
// 0x9234.
unsigned wordAt(const Bitmap& bitmap, int x, int y) { return bitmap.scanLine(y)[2 * x] | bitmap.scanLine(y)[2 * x + 1] << 8; }

}  // namespace

TEST_F(ShpiReadTest, IndexedEntryWithChainedPalette)
{
    Bytes pixels(64 * 64);
    // The product wraps at 256, so row 1 starts with 64 * 7 = 448, stored as 192. That differs
    // from the 0 that starts row 0, which lets the row check below notice a wrong stride.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
    const Bytes image = shpitest::image({{"abc\0", shpitest::concat({withData({0x7B, 16 + 4096, 64, 64}, pixels), rgbPalette(0x24)})}});
    const TSHPIData& d = read(image);
    EXPECT_EQ(d.picture().format(), PixelFormat::pf8);
    EXPECT_EQ(d.PalType, 0x24);
    EXPECT_TRUE(d.PaletteExists);
    EXPECT_EQ(d.BitsPerPixel, 8);
    EXPECT_EQ(d.DIBName, std::string("abc\0", 4));
    EXPECT_EQ(d.EntryBlockOffset, 24u);
    // The chained palette is found by adding the next offset to the entry's own position: 24 +
    // 4112 = 4136.
    EXPECT_EQ(d.PaletteBlockOffset, 24u + 16 + 4096);
    EXPECT_EQ(d.picture().scanLine(1)[0], pixels[64]);
    // Palette entry 3 is stored as red 3, green 252, blue 7 and comes out blue first. The fourth
    // byte differs between the two copies: 4 in the picture's colour table, alpha 255 in
    // PaletteData.
    EXPECT_EQ(d.picture().colorTable()[3], (ColorEntry{7, 252, 3, 4}));
    EXPECT_EQ(d.PaletteData[3], (ColorEntry{7, 252, 3, 255}));
}

TEST_F(ShpiReadTest, TransparentEntryOverTheCheckerboard)
{
    coreGlobals().shpiDisplayTransparent = true;
    Bytes pixels(40 * 20 * 4, 0);  // black, alpha 0
    for (int i = 0; i < 40 * 20; ++i) pixels[4 * i] = 200;  // blue 200
    pixels[3] = 128;  // (0, 0) half opaque
    const TSHPIData& d = read(shpitest::image({{"t", withData({0x7D, 0, 40, 20}, pixels)}}));
    ASSERT_EQ(d.picture().format(), PixelFormat::pf32);
    EXPECT_FALSE(d.PaletteExists);
    // Blending over a white cell: blue is (200 * 128 + 255 * 127) / 255 = 227 and the black
    // channels give 127. The stored alpha of 128 stays in the picture.
    EXPECT_EQ(bgraAt(d.picture(), 0, 0), (std::array<std::uint8_t, 4>{227, 127, 127, 128}));
    // These pixels have alpha 0, so green shows the bare backdrop: 255 in light cells, 192 in dark
    // ones. The points sit close to cell borders on purpose of the check: (15, 15) is still dark
    // while (16, 16) is light.
    for (auto [x, y] : {std::pair{16, 16}, {32, 0}}) EXPECT_EQ(bgraAt(d.picture(), x, y)[1], 255) << x << "," << y;
    for (auto [x, y] : {std::pair{20, 0}, {15, 0}, {15, 15}}) EXPECT_EQ(bgraAt(d.picture(), x, y)[1], 192) << x << "," << y;
    EXPECT_EQ(bgraAt(d.picture(), 20, 0)[3], 0);

    // With the flag off the stored green of 0 must come through unblended. The flag is consulted
    // while reading, hence the second read.
    coreGlobals().shpiDisplayTransparent = false;
    EXPECT_EQ(bgraAt(read(shpitest::image({{"t", withData({0x7D, 0, 40, 20}, pixels)}})).picture(), 20, 0)[1], 0);
}

TEST_F(ShpiReadTest, PixelTypes)
{
    // One row describes one entry: header fields, raw data, the expected storage format and a
    // check for the details that differ by type.
    struct Case {
        const char* name;
        BlockFields fields;
        Bytes data;
        PixelFormat format;
        std::function<void(const TSHPIData&)> check;
    };
    const Case cases[] = {
        {"4-bit rows ignore the spare nibble", {0x7A, 0, 3, 2}, {0x21, 0xF3, 0x54, 0xE6}, PixelFormat::pf8,
         [](const TSHPIData& d) {
             // The low nibble comes first: 0x21, 0xF3 yield 1, 2, 3 and the high nibble F is
             // dropped. Three pixels take two whole bytes, so the next row starts at 0x54.
             EXPECT_EQ(std::vector<int>(d.picture().scanLine(0), d.picture().scanLine(0) + 3), (std::vector<int>{1, 2, 3}));
             EXPECT_EQ(std::vector<int>(d.picture().scanLine(1), d.picture().scanLine(1) + 3), (std::vector<int>{4, 5, 6}));
         }},
        {"4444 decodes every pixel", {0x6D, 0, 4, 1}, {0x21, 0xF3, 0x00, 0x0F, 0xFF, 0x0F, 0x01, 0x00}, PixelFormat::pf15,
         [](const TSHPIData& d) {
             // The first word is 0xF321. Its top nibble is ignored and the others are doubled into
             // five-bit fields: 3, 2, 1 become 6, 4, 2. The largest nibble, 15, therefore becomes
             // 30 and not 31.
             EXPECT_EQ(wordAt(d.picture(), 0, 0), 6u << 10 | 4u << 5 | 2u);
             EXPECT_EQ(wordAt(d.picture(), 1, 0), 30u << 10);
             EXPECT_EQ(wordAt(d.picture(), 2, 0), 30u << 10 | 30u << 5 | 30u);
             EXPECT_EQ(wordAt(d.picture(), 3, 0), 2u);
         }},
        {"X1B5G5R5 swaps red and blue", {0x42, 0, 1, 1}, {0x1F, 0x80}, PixelFormat::pf15,
         [](const TSHPIData& d) { EXPECT_EQ(wordAt(d.picture(), 0, 0), 31u << 10); }},
        {"RGB rows padded to even", {0x43, 0, 3, 2}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0xEE},
         PixelFormat::pf24,
         [](const TSHPIData& d) {
             // Three pixels make 9 bytes, padded to 10, so row 1 begins at value 10. A reader that
             // missed the 0xEE pad would shift this whole row. Red and blue swap places: 10, 11,
             // 12 becomes 12, 11, 10.
             EXPECT_EQ(std::vector<int>(d.picture().scanLine(1), d.picture().scanLine(1) + 9),
                       (std::vector<int>{12, 11, 10, 15, 14, 13, 18, 17, 16}));
         }},
        {"1-bit rows of (w + 7) / 8 bytes", {0x79, 0, 9, 2}, {0x80, 0x80, 0x01, 0x00}, PixelFormat::pf1,
         [](const TSHPIData& d) {
             // One-bit entries report 0 here, so BitsPerPixel cannot be used to work out their row
             // size. Nine pixels need (9 + 7) / 8 = 2 bytes, which puts row 1 at the third data
             // byte.
             EXPECT_EQ(d.BitsPerPixel, 0);
             EXPECT_EQ(d.picture().scanLine(0)[1], 0x80);
             EXPECT_EQ(d.picture().scanLine(1)[0], 0x01);
         }},
        {"565 rows", {0x78, 0, 2, 1}, {0x34, 0x12, 0x78, 0x56}, PixelFormat::pf16,
         [](const TSHPIData& d) { EXPECT_EQ(wordAt(d.picture(), 1, 0), 0x5678u); }},
        {"1555 keeps bit 15", {0x7E, 0, 1, 1}, {0x34, 0x92}, PixelFormat::pf15,
         [](const TSHPIData& d) { EXPECT_EQ(wordAt(d.picture(), 0, 0), 0x9234u); }},
        {"BGR rows", {0x7F, 0, 1, 1}, {1, 2, 3}, PixelFormat::pf24,
         [](const TSHPIData& d) { EXPECT_EQ(d.picture().scanLine(0)[2], 3); }},
        {"mip count from y", {0x7D, 0, 1, 1, 0, 0, 0, 0x3000}, {1, 2, 3, 4}, PixelFormat::pf32,
         [](const TSHPIData& d) {
             // The level count sits in the top four bits of y: 0x3000 >> 12 = 3. YPos keeps the
             // whole value, and the read succeeds although no level data follows the single pixel.
             EXPECT_EQ(d.Mipmaps, 3);
             EXPECT_EQ(d.YPos, 0x3000);
         }},
        {"no chained palette reads the own header", {0x7B, 0, 2, 2}, {1, 2, 3, 4}, PixelFormat::pf8,
         [](const TSHPIData& d) {
             // With a next offset of 0 the palette header position is the entry itself, so PalType
             // ends up equal to the entry type. PaletteExists is what tells the two situations
             // apart.
             EXPECT_FALSE(d.PaletteExists);
             EXPECT_EQ(d.PalType, 0x7B);
         }},
        {"short data gives a partial picture", {0x7F, 0, 2, 2}, {9, 9, 9, 8}, PixelFormat::pf24,
         [](const TSHPIData& d) {
             // A 2x2 picture of 24 bits needs 12 bytes and gets 4. The bytes present are kept, the
             // rest of the picture is zero, and nothing is thrown.
             EXPECT_EQ(d.picture().scanLine(0)[3], 8);
             EXPECT_EQ(d.picture().scanLine(1)[0], 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TSHPIData& d = read(shpitest::image({{"x", withData(c.fields, c.data)}}, 0));
        EXPECT_EQ(d.picture().format(), c.format);
        EXPECT_EQ(d.picture().width(), c.fields.width);
        c.check(d);
    }
}

// A BMP file starts with 'B', which is 0x42, the same value as the X1B5G5R5 entry type. The reader
// must therefore look beyond the first byte to recognise an embedded bitmap.
TEST_F(ShpiReadTest, EmbeddedBitmapAndPaletteOnlyEntries)
{
    Bitmap small(3, 2, PixelFormat::pf24);
    small.scanLine(1)[0] = 77;
    const Bytes bmp = saveBmp(small);
    TSHPIData& d = read(shpitest::image({{"bm", bmp}}));
    EXPECT_EQ(d.picture(), small);
    EXPECT_EQ(d.EntryHeader.width, 3);
    EXPECT_EQ(d.EntryHeader.height, 2);

    const Bytes grid = shpitest::image({{"pal", withData({0x2A, 0, 256, 1, 256}, Bytes(1024, 0x11))}});
    const TSHPIData& p = read(grid);
    ASSERT_EQ(p.picture().width(), 256);
    // A palette with no pixels is shown as a grid of 16x16 cells, 16 to a row. Row 17 is in cell
    // row 1 and column 35 in cell column 2, so the index is 1 * 16 + 2.
    EXPECT_EQ(p.picture().scanLine(17)[35], 0x10 + 2);
    EXPECT_EQ(p.picture().colorTable()[0], (ColorEntry{0x11, 0x11, 0x11, 4}));
    EXPECT_EQ(p.PalType, 0x2A);

    EXPECT_THROW(read(shpitest::image({{"x", withData({0x55, 0, 4, 4}, Bytes(16))}})), EOstraBitFormatError);
    // The type is recorded before it is refused, and data_ still holds the object whose read
    // threw.
    EXPECT_EQ(data_->DIBType, 0x55);
    EXPECT_EQ(data_->picture().width(), 100);  // refused before any picture of the entry's size is made
    EXPECT_THROW(read(shpitest::image({{"x", shpitest::concat({withData({0x7B, 32, 4, 4}, Bytes(16, 3)), withData({0x25, 0, 1, 1}, Bytes(3))})}})),
                 EOstraPaletteError);
    EXPECT_EQ(data_->picture().scanLine(3)[3], 3);  // the pixels came first
}

// Each case supplies the stored bytes of palette entry 0 and its expected value in blue, green,
// red, alpha order.
TEST_F(ShpiReadTest, EveryPaletteType)
{
    struct Case {
        std::uint8_t type;
        Bytes entry0;
        ColorEntry expected;
    };
    const Case cases[] = {
        {0x00, {10, 20, 30}, {30, 20, 10, 255}},
        {0x22, {10, 20, 30}, {30, 20, 10, 255}},
        {0x24, {10, 20, 30}, {30, 20, 10, 255}},
        {0x23, {0x01, 0x80}, {0, 0, 8, 255}},           // red 1, alpha bit
        {0x29, {0xFF, 0xFF}, {255, 255, 255, 255}},
        {0x29, {0x10, 0x00}, {132, 0, 0, 0}},           // blue 16
        {0x2A, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {0x2C, {0x00, 0xF8, 0, 77}, {0, 0, 255, 77}},
        {0x2D, {0x00, 0x7C}, {0, 0, 255, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        Bytes entries = c.entry0;
        // Padding to 1024 bytes covers 256 entries of the widest, four-byte layout. The palette
        // header gives width 0, and entry 0 must be decoded all the same.
        entries.resize(1024, 0);
        const TSHPIData& d = read(shpitest::image({{"x", shpitest::concat({withData({0x7B, 20, 2, 2}, Bytes(4, 0)), withData({c.type, 0, 0}, entries)})}}));
        // Five-bit fields are stretched to the full range: 31 becomes 255 and 16 becomes 132,
        // where a plain shift by three would stop at 248 and 128.
        EXPECT_EQ(d.PaletteData[0], c.expected);
        EXPECT_EQ(d.PalType, c.type);
    }
}

// Equal end colours and zero indices make each block one flat colour, so a pixel shows which block
// it came from. Here 565 values are shifted without stretching: red 31 gives 248 and green 63
// gives 252.
TEST_F(ShpiReadTest, DxtEntriesAndTheirLevels)
{
    // 8x8 DXT1 main image in one colour, a 4x4 level in another.
    const Bytes red = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    const Bytes green = {0xE0, 0x07, 0xE0, 0x07, 0, 0, 0, 0};
    const Bytes blocks = shpitest::concat({red, red, red, red, green});
    const Bytes entry = withData({0x60, 0, 8, 8, 0, 0, 0, 0x1000}, blocks);

    // Copies three bytes of a pf24 pixel, so the values stay valid after a later read() replaces
    // the picture.
    const auto pixel = [](const Bitmap& b, int x, int y) { return std::vector<int>(b.scanLine(y) + 3 * x, b.scanLine(y) + 3 * x + 3); };
    EXPECT_EQ(pixel(read(shpitest::image({{"d", entry}})).picture(), 3, 3), (std::vector<int>{0, 0, 248}));
    coreGlobals().shpiShowMipMaps = true;
    const TSHPIData& d = read(shpitest::image({{"d", entry}}));
    EXPECT_EQ(d.picture().format(), PixelFormat::pf24);
    EXPECT_EQ(d.S3TCPackType, 1);
    EXPECT_EQ(d.BitsPerPixel, 16);
    // With levels shown, the 4x4 level is drawn over the top left corner of the main image: (3, 3)
    // turns green while (4, 3), just outside it, stays red.
    EXPECT_EQ(pixel(d.picture(), 3, 3), (std::vector<int>{0, 252, 0}));
    EXPECT_EQ(pixel(d.picture(), 4, 3), (std::vector<int>{0, 0, 248}));

    // 15 levels announced on short data: only what lies wholly inside is drawn.
    read(shpitest::image({{"d", withData({0x60, 0, 8, 8, 0, 0, 0, 0xF000}, blocks)}}, 0));

    // With the packed bit the blocks follow 8 bytes of pack header, whatever its marker says.
    const std::pair<std::uint8_t, Bytes> packedBit[] = {{0xE0, {0x18, 0xFB, 0, 0, 32, 1, 0, 4}},
                                                        {0xE0, {0x10, 0xFB, 0, 0, 16, 0, 0, 0}},
                                                        {0xE2, {0x18, 0xFB, 0, 0, 32, 1, 0, 4}}};
    for (const auto& [type, front] : packedBit) {
        const TSHPIData& e = read(shpitest::image({{"e", withData({type, 0, 4, 4}, shpitest::concat({front, red}))}}));
        // The three fronts differ in type or marker, yet each must decode as DXT1 starting at the
        // ninth data byte.
        EXPECT_EQ(e.S3TCPackType, 1) << int(type);
        EXPECT_EQ(pixel(e.picture(), 3, 3), (std::vector<int>{0, 0, 248})) << int(type);
    }

    // Packed DXT1 of a 32-bit type stays 24-bit, untouched by the checkerboard.
    coreGlobals().shpiDisplayTransparent = true;
    const Bytes packed = withData({0xFD, 0, 4, 4}, shpitest::concat({{0x18, 0xFB, 0, 0, 64, 1, 0, 4}, red}));
    const TSHPIData& p = read(shpitest::image({{"p", packed}}));
    EXPECT_EQ(p.picture().format(), PixelFormat::pf24);
    EXPECT_EQ(pixel(p.picture(), 0, 0), (std::vector<int>{0, 0, 248}));
}

TEST_F(ShpiReadTest, LzssPackedEntries)
{
    Bytes rows(6 * 5);
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::uint8_t>(i);
    Bytes packed;
    LzssCompressStream(rows, packed);
    // The length of packed data does not follow from width and height, so the next offset is
    // computed from the packed size to reach the palette.
    const Bytes entry = shpitest::concat({withData({0xFB, std::uint32_t(16 + packed.size()), 6, 5}, packed), rgbPalette(0x24)});
    const TSHPIData& d = read(shpitest::image({{"z", entry}}));
    EXPECT_TRUE(d.IsPacked);
    EXPECT_EQ(d.S3TCPackType, 0);
    // This is the last of the 30 pixels, so the stream must have been unpacked to its end.
    EXPECT_EQ(d.picture().scanLine(4)[5], 29);
    EXPECT_EQ(d.PalType, 0x24);
}

TEST_F(ShpiReadTest, LoadPaths)
{
    filelayertest::TempDir dir;
    Bytes pixels(16, 9);
    // Entry 2 reaches back to the palette stored behind entry 1.
    const Bytes image = shpitest::image({{"aaaa", shpitest::concat({withData({0x7B, 0, 4, 4}, pixels), rgbPalette(0x24)})},
                                         {"bbbb", withData({0x7B, 0x1000000 - 784, 4, 4}, Bytes(16, 5))}});
    // One object serves all the loads below, so each load must replace what the previous one left
    // behind.
    TSHPIData d(sink_);
    ASSERT_TRUE(d.LoadFromShpiFile(dir.write("plain.fsh", image), 0, 0, 1));
    EXPECT_EQ(d.ShpiMemory, image);
    EXPECT_EQ(d.NumObjects, 2);
    EXPECT_EQ(d.DirectoryIdentifier, "GIMX");

    // A palette that lies before its entry, reached by a negative offset.
    ASSERT_TRUE(d.LoadFromShpiFile(dir.path() / "plain.fsh", 0, 0, 2));
    // The stored 24-bit value is 0xFFFCF0 and has to be sign-extended to -784. That is one palette
    // block, 16 + 256 * 3 bytes, which lies directly in front of entry 2.
    EXPECT_EQ(d.PalOff, -784);
    EXPECT_EQ(d.PalType, 0x24);
    EXPECT_EQ(d.picture().colorTable()[1], (ColorEntry{7, 254, 1, 4}));

    Bytes atOffset(1000, 0x33);
    atOffset.insert(atOffset.end(), image.begin(), image.end());
    ASSERT_TRUE(d.LoadFromShpiFile(dir.write("offset.big", atOffset), 1000, 0, 1));
    EXPECT_EQ(d.picture().scanLine(0)[0], 9);

    Bytes lzss;
    LzssCompressStream(image, lzss);
    ASSERT_TRUE(d.LoadFromShpiFile(dir.write("lzss.fsh", lzss), 0, 0, 2));
    EXPECT_EQ(d.picture().scanLine(0)[0], 5);

    // The pointer expression yields an engine that is a modifiable object and lives until the
    // statement ends; the fixed seed makes the code table repeatable.
    hufftest::HuffEncoder huff(hufftest::randomCompleteCode(*std::make_unique<std::mt19937>(3).get(), 256), 0);
    huff.data(image);
    ASSERT_TRUE(d.LoadFromShpiFile(dir.write("huff.fsh", huff.finish(0x30, static_cast<std::uint32_t>(image.size()))), 0, 0, 1));
    // ShpiMemory holds the unpacked image, not the bytes of the file.
    EXPECT_EQ(d.ShpiMemory, image);

    // Refusals: an index outside the image, a broken packed image, a foreign magic.
    EXPECT_FALSE(d.LoadFromShpiFile(dir.path() / "plain.fsh", 0, 0, 3));
    EXPECT_FALSE(d.LoadFromShpiFile(dir.path() / "plain.fsh", 0, 0, 0));
    EXPECT_FALSE(d.LoadFromShpiFile(dir.write("cut.fsh", Bytes(lzss.begin(), lzss.end() - 20)), 0, 0, 1));
    // Inside a packed image the magic SHPX is accepted and SHPZ is refused by returning false. The
    // unpacked file with SHPX below throws instead, so callers must handle both outcomes.
    for (const char* magic : {"SHPX", "SHPZ"}) {
        Bytes renamed = image;
        std::copy(magic, magic + 4, renamed.begin());
        Bytes packed;
        LzssCompressStream(renamed, packed);
        EXPECT_EQ(d.LoadFromShpiFile(dir.write("m.fsh", packed), 0, 0, 1), std::string(magic) == "SHPX") << magic;
    }
    Bytes plainX = image;
    plainX[3] = 'X';
    EXPECT_THROW(d.LoadFromShpiFile(dir.write("x.fsh", plainX), 0, 0, 1), EOstraFileTypeError);
    // ReadEntry throws for an index out of range, where LoadFromShpiFile returns false.
    EXPECT_THROW(d.ReadEntry(image, 3), OstraFormatError);
}

TEST_F(ShpiReadTest, StreamLoadsAndPaletteExchange)
{
    const Bytes image = shpitest::image({{"s", shpitest::concat({withData({0x7B, 20, 2, 2}, Bytes(4, 1)), rgbPalette(0x24)})}});
    TSHPIData d(sink_);
    // A marker value: the stream load must leave FileHeader alone, unlike the file load, which
    // fills in the object count.
    d.FileHeader.entryCount = 99;
    d.LoadFromStream(image);
    EXPECT_EQ(d.FileHeader.entryCount, 99u);
    EXPECT_EQ(d.picture().width(), 2);

    std::array<ColorEntry, 256> table{};
    table[1] = {1, 2, 3, 0};
    // Applying a table changes the picture's colours and sets their fourth byte to 4, whatever was
    // passed in. PaletteData keeps the colours that were read, and GetPaletteData returns those.
    d.ApplyPaletteData(table);
    EXPECT_EQ(d.picture().colorTable()[1], (ColorEntry{1, 2, 3, 4}));
    EXPECT_EQ(d.PaletteData[1], (ColorEntry{7, 254, 1, 255}));
    std::array<ColorEntry, 256> copy{};
    d.GetPaletteData(copy);
    EXPECT_EQ(copy, d.PaletteData);

    Bitmap picture(5, 3, PixelFormat::pf24);
    d.LoadFromStream(saveBmp(picture));
    EXPECT_EQ(d.picture(), picture);
    // Unrecognised bytes neither throw nor clear anything; the previous picture stays.
    d.LoadFromStream(Bytes{'X', 'Y', 'Z'});
    EXPECT_EQ(d.picture(), picture);
}

// The twelve entries spread over indexed, direct, DXT, packed and palette-only decoding. An
// OstraError is an accepted answer to damaged input; another exception type would escape the
// handler and fail the test.
TEST_F(ShpiReadTest, HostileImagesGiveCleanAnswers)
{
    const Bytes red = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    Bytes lzss;
    LzssCompressStream(Bytes(16, 4), lzss);
    const Bytes image = shpitest::image({
        {"p8", shpitest::concat({withData({0x7B, 20, 2, 2}, Bytes(4, 1)), withData({0x2A, 0, 4, 1}, Bytes(16, 0x99))})},
        {"p4", shpitest::concat({withData({0x7A, 20, 3, 2}, Bytes(4, 0x21)), withData({0x23, 0, 16, 1}, Bytes(32, 0xFF))})},
        {"pal", withData({0x2D, 0, 0, 1}, Bytes(64, 0x40))},
        {"32", withData({0x7D, 0, 3, 3, 0, 0, 0, 0x2000}, Bytes(36 + 16, 0x80))},
        {"dxt", withData({0x60, 0, 8, 4, 0, 0, 0, 0x3000}, shpitest::concat({red, red, red}))},
        {"dx3", withData({0xE1, 0, 4, 4}, shpitest::concat({{0x1A, 0xFB, 0, 0, 32, 1, 0, 4}, Bytes(8, 0x77), red}))},
        {"lz", withData({0xFB, std::uint32_t(16 + lzss.size()), 4, 4}, lzss)},
        {"42", withData({0x42, 0, 2, 2}, Bytes(8, 0x3C))},
        {"43", withData({0x43, 0, 3, 1}, Bytes(10, 0x3C))},
        {"6d", withData({0x6D, 0, 2, 1}, Bytes(4, 0x3C))},
        {"79", withData({0x79, 0, 9, 2}, Bytes(4, 0x3C))},
        {"62", withData({0x62, 0, 4, 1}, Bytes(4, 0x3C))},
    });
    // Both display flags are tried off and on, since level drawing and checkerboard blending add
    // their own pixel access.
    for (bool flags : {false, true}) {
        coreGlobals().shpiShowMipMaps = flags;
        coreGlobals().shpiDisplayTransparent = flags;
        testsupport::forEachHostileVariant(image, flags ? 7 : 8, [&](const Bytes& variant) {
            // Indexes 0 and 13 lie just outside the twelve entries. A new object for each index
            // keeps a failed read from influencing the next.
            for (int index = 0; index <= 13; ++index) {
                TSHPIData d(sink_);
                try {
                    d.ReadEntry(variant, index);
                } catch (const OstraError&) {
                }
            }
        });
    }
}

TEST_F(ShpiReadTest, RegistryLoadsFshThroughTheEntryReader)
{
    PictureRegistry registry;
    registerCodecs(registry);
    const PictureFormat* fsh = registry.find("FSH");
    ASSERT_NE(fsh, nullptr);
    EXPECT_EQ(fsh->description, "Zarvo FSH");
    const Bitmap picture = fsh->loader(shpitest::image({{"x", withData({0x7F, 0, 2, 1}, {1, 2, 3, 4, 5, 6})}}));
    EXPECT_EQ(picture.format(), PixelFormat::pf24);
    EXPECT_EQ(picture.scanLine(0)[5], 6);
    // The loader passes the reader's exception on to its caller and does not return an empty
    // bitmap.
    EXPECT_THROW(fsh->loader(shpitest::image({{"x", withData({0x55, 0, 2, 1}, {})}})), EOstraBitFormatError);
    unregisterCodecs(registry);
    EXPECT_EQ(registry.find("fsh"), nullptr);
}
