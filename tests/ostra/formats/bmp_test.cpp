/*
 * Tests loadBmp and saveBmp, first against each other and then against bytes laid out by hand, so
 * that an error shared by reader and writer still shows. BmpFixture builds the files that saveBmp
 * would not write, such as short headers, top-down rows, run-length data and broken fields. Loaded
 * pixels are compared as raw storage, without colour conversion. Unless the height is negative,
 * the first row in a file is the bottom row of the bitmap, and the expected values depend on this.
 * Refusals are told apart by exception type: EInvalidGraphic for malformed files and
 * OstraLimitError for oversized ones.
 */
#include <gtest/gtest.h>

#include "common/byte_writer.h"
#include "ostra/formats/core/bmp.h"
#include "ostra/formats/core/errors.h"
#include "bmp_fixture.h"
#include "random_bitmap.h"
#include "support/hostile_input.h"

using namespace ostra;
using Bytes = std::vector<std::uint8_t>;
using ostratest::randomBitmap;
using ostratest::BmpFixture;

namespace {

// Reads the low byte first, so it fits only pf15 and pf16. The shift is done in int, and the cast
// brings the result back to 16 bits.
std::uint16_t wordAt(const Bitmap& bitmap, int x, int y)
{
    return static_cast<std::uint16_t>(bitmap.scanLine(y)[2 * x] | bitmap.scanLine(y)[2 * x + 1] << 8);
}

}  // namespace

TEST(BmpTest, EveryFormatRoundTripsByteForByte)
{
    const PixelFormat formats[] = {PixelFormat::pf1,  PixelFormat::pf4,  PixelFormat::pf8, PixelFormat::pf15,
                                   PixelFormat::pf16, PixelFormat::pf24, PixelFormat::pf32};
    std::uint32_t seed = 1;
    for (PixelFormat format : formats) {
        // Odd widths make rows end in padding, and below 8 bits also inside a byte: five 4-bit
        // pixels use two and a half bytes of a 4-byte row.
        for (int width : {1, 3, 5}) {
            Bitmap original = randomBitmap(width, 3, format, seed++);
            // These words are set by hand, so that the test does not depend on random data for
            // them. A round trip through widened colours would lose 0x8000 in pf15, because bit 15
            // belongs to no component there.
            if (format == PixelFormat::pf15 || format == PixelFormat::pf16) {
                original.scanLine(0)[0] = 0x00, original.scanLine(0)[1] = 0x80;  // 1555 alpha bit
                original.scanLine(1)[0] = 0x20, original.scanLine(1)[1] = 0x00;  // 565 variant's alpha bit
            }
            const Bytes saved = saveBmp(original);
            const Bitmap loaded = loadBmp(saved);
            EXPECT_EQ(loaded, original) << "format " << static_cast<int>(format) << ", width " << width;
            // Saving again catches a difference in the file that comparing two bitmaps cannot see.
            EXPECT_EQ(saveBmp(loaded), saved);
            if (format == PixelFormat::pf15 || format == PixelFormat::pf16) {
                EXPECT_EQ(wordAt(loaded, 0, 0), 0x8000);
                EXPECT_EQ(wordAt(loaded, 0, 1), 0x0020);
            }
        }
    }
}

TEST(BmpTest, TwentyFourBitHeaderBytes)
{
    Bitmap bitmap(5, 2, PixelFormat::pf24);
    // Row 1 is the bottom one, so its first byte must come right after the 54 header bytes.
    bitmap.scanLine(1)[0] = 0xAB;  // bottom row comes first in the file
    const Bytes file = saveBmp(bitmap);
    const Bytes header = {'B', 'M', 86, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
                          40, 0, 0, 0, 5, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,
                          32, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Five pixels take 15 bytes, padded to 16, and two rows add 32 to the 54 header bytes. ASSERT
    // stops here on a short file, before the ranges below reach past its end.
    ASSERT_EQ(file.size(), 86u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 54), header);
    EXPECT_EQ(file[54], 0xAB);
}

TEST(BmpTest, FiveSixFiveHeaderBytes)
{
    Bitmap bitmap(3, 1, PixelFormat::pf16);
    const Bytes file = saveBmp(bitmap);
    // Three 4-byte masks move the pixels from 54 to 66. One row of three words takes 6 bytes,
    // padded to 8.
    ASSERT_EQ(file.size(), 66u + 8);
    const Bytes fields = {'B', 'M', 74, 0, 0, 0, 0, 0, 0, 0, 66, 0, 0, 0,
                          40, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 1, 0, 16, 0, 3, 0, 0, 0,
                          8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                          0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 66), fields);

    // pf15 is plain 16-bit, indexed formats carry 2^bits entries.
    const Bytes fifteen = saveBmp(Bitmap(3, 1, PixelFormat::pf15));
    // An offset of 54 leaves no room for masks, so pf15 is written without them.
    EXPECT_EQ(fifteen[10], 54);
    EXPECT_EQ(fifteen[30], 0);
    const Bytes four = saveBmp(Bitmap(3, 1, PixelFormat::pf4));
    // Sixteen entries of four bytes put the pixels at 118, even though the picture has only three
    // pixels.
    EXPECT_EQ(four[10], 54 + 64);
    EXPECT_EQ(four[28], 4);
}

TEST(BmpTest, TopDownFilesEqualBottomUpOnes)
{
    BmpFixture bottomUp;
    bottomUp.pixels = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    // The second fixture holds the same picture: the height changes sign and the two 8-byte rows
    // swap places.
    BmpFixture topDown = bottomUp;
    topDown.height = -2;
    topDown.pixels = {7, 8, 9, 10, 11, 12, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0};
    const Bitmap a = loadBmp(bottomUp.build());
    EXPECT_EQ(a, loadBmp(topDown.build()));
    EXPECT_EQ(a.scanLine(0)[0], 7);  // the file's last row is the top one
}

TEST(BmpTest, HeaderVariantsAndBitFields)
{
    struct Case {
        const char* name;
        BmpFixture fixture;
        PixelFormat format;
    };
    const Bytes rgbRow = {1, 2, 3, 4, 5, 6, 0, 0};
    const Bytes wordRow = {0x34, 0x12, 0xFF, 0xFF};
    const Bytes longRow = {1, 2, 3, 4, 5, 6, 7, 8};
    // Both rows are equal, so these cases test the header and the format, not the row order.
    auto rows = [](const Bytes& row) {
        Bytes both = row;
        both.insert(both.end(), row.begin(), row.end());
        return both;
    };
    // Header length and bit fields vary separately here. Plain 16-bit files must load as pf15, and
    // only the masks can turn them into pf16. With a 108-byte header the masks lie inside it, so
    // the pixels must not be looked for 12 bytes later.
    const Case cases[] = {
        {"core 24", {.headerBytes = 12, .pixels = rows(rgbRow)}, PixelFormat::pf24},
        {"v2 24", {.headerBytes = 52, .pixels = rows(rgbRow)}, PixelFormat::pf24},
        {"v3 24", {.headerBytes = 56, .pixels = rows(rgbRow)}, PixelFormat::pf24},
        {"v4 24", {.headerBytes = 108, .pixels = rows(rgbRow)}, PixelFormat::pf24},
        {"v5 24", {.headerBytes = 124, .pixels = rows(rgbRow)}, PixelFormat::pf24},
        {"rgb 16", {.bits = 16, .pixels = rows(wordRow)}, PixelFormat::pf15},
        {"fields 555", {.bits = 16, .compression = 3, .masks = {0x7C00, 0x3E0, 0x1F}, .pixels = rows(wordRow)},
         PixelFormat::pf15},
        {"fields 565", {.bits = 16, .compression = 3, .masks = {0xF800, 0x7E0, 0x1F}, .pixels = rows(wordRow)},
         PixelFormat::pf16},
        {"v4 fields 565",
         {.headerBytes = 108, .bits = 16, .compression = 3, .masks = {0xF800, 0x7E0, 0x1F}, .pixels = rows(wordRow)},
         PixelFormat::pf16},
        {"fields 888", {.bits = 32, .compression = 3, .masks = {0xFF0000, 0xFF00, 0xFF}, .pixels = rows(longRow)},
         PixelFormat::pf32},
        {"rgb 32", {.bits = 32, .pixels = rows(longRow)}, PixelFormat::pf32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bitmap bitmap = loadBmp(c.fixture.build());
        EXPECT_EQ(bitmap.format(), c.format);
        EXPECT_EQ(bitmap.width(), 2);
        EXPECT_EQ(bitmap.height(), 2);
        // The first four file bytes must arrive unchanged in the bottom row. At 32 bits this
        // includes the fourth byte of the pixel, which keeps its 4 and is not set to 255.
        EXPECT_TRUE(std::equal(c.fixture.pixels.begin(), c.fixture.pixels.begin() + 4, bitmap.scanLine(1)));
    }
}

TEST(BmpTest, ColourTablesHonourColoursUsedAndKeepTheFourthByte)
{
    // Three entries are declared where the format allows 256, so the pixels start after 12 table
    // bytes and the loaded table has three entries.
    BmpFixture eight{.width = 3, .height = 1, .bits = 8, .colorsUsed = 3};
    eight.table = {1, 2, 3, 0x80, 4, 5, 6, 0x7F, 7, 8, 9, 0};
    eight.pixels = {0, 1, 2, 0};
    const Bitmap indexed = loadBmp(eight.build());
    EXPECT_EQ(indexed.colorTable(), (ColorTable{{1, 2, 3, 0x80}, {4, 5, 6, 0x7F}, {7, 8, 9, 0}}));

    // A 12-byte header has no field for the colour count, so the table has the full two entries
    // for one bit. They take three bytes each, and the fourth byte is loaded as 0.
    BmpFixture core{.headerBytes = 12, .width = 1, .height = 1, .bits = 1};
    core.table = {0, 0, 0, 10, 20, 30};
    core.pixels = {0x80, 0, 0, 0};
    const Bitmap mono = loadBmp(core.build());
    EXPECT_EQ(mono.colorTable(), (ColorTable{{0, 0, 0, 0}, {10, 20, 30, 0}}));
    EXPECT_EQ(mono.scanLine(0)[0], 0x80);

    // A count above the format's table size is cut to it.
    BmpFixture tooMany{.width = 1, .height = 1, .bits = 1, .colorsUsed = 1000};
    // The file holds just two entries. Trusting the count of 1000 would take the reader far past
    // its end.
    tooMany.table = Bytes(8, 0);
    tooMany.pixels = Bytes(4, 0);
    EXPECT_EQ(loadBmp(tooMany.build()).colorTable().size(), 2u);
}

TEST(BmpTest, RunLengthEightBitsWithEveryCommand)
{
    BmpFixture rle{.width = 4, .height = 3, .bits = 8, .compression = 1};
    rle.table = Bytes(4 * 256, 0);
    // A zero byte starts a command: 0 ends the line, 1 ends the bitmap, 2 moves the position, and
    // a count from 3 up introduces literal pixels. Literal data is padded to an even length, so
    // the three bytes 7 8 9 are followed by one to skip.
    rle.pixels = {
        0x03, 0x05, 0x00, 0x00,                    // row 0: three 5s, end of line
        0x00, 0x03, 0x07, 0x08, 0x09, 0x00,        // row 1: absolute 7 8 9, padded
        0x00, 0x00,                                // end of line
        0x00, 0x02, 0x02, 0x00,                    // row 2: delta two to the right
        0x04, 0x0A,                                // four 10s, clipped at the right edge
        0x00, 0x01,                                // end of bitmap
        0x05, 0x0B,                                // after the end: ignored
    };
    const Bitmap bitmap = loadBmp(rle.build());
    ASSERT_EQ(bitmap.format(), PixelFormat::pf8);
    // Rows are listed from the top, so the first encoded row comes last. In the top row the delta
    // skips two pixels, which stay 0, and only two of the four 10s fit.
    const Bytes expected[] = {{0, 0, 10, 10}, {7, 8, 9, 0}, {5, 5, 5, 0}};
    for (int y = 0; y < 3; ++y) EXPECT_EQ(Bytes(bitmap.scanLine(y), bitmap.scanLine(y) + 4), expected[y]) << y;
}

TEST(BmpTest, RunLengthFourBitsWithEveryCommand)
{
    BmpFixture rle{.width = 5, .height = 3, .bits = 4, .compression = 2};
    rle.table = Bytes(4 * 16, 0);
    // A run alternates the two halves of its byte, so five pixels of 0x12 are 1 2 1 2 1. Literal
    // data packs two pixels per byte: five pixels take three bytes plus one of padding. Those
    // bytes must be consumed even when the pixels fall outside the row, or the next command would
    // be read from the wrong place.
    rle.pixels = {
        0x05, 0x12, 0x00, 0x00,        // row 0: 1 2 1 2 1
        0x00, 0x03, 0x34, 0x50,        // row 1: absolute 3 4 5
        0x02, 0xF0, 0x00, 0x00,        // then F 0
        0x00, 0x02, 0x04, 0x00,        // row 2: delta four to the right
        0x03, 0x66,                    // three 6s, two of them clipped
        0x00, 0x05, 0x12, 0x34, 0x50, 0x00,  // absolute run past the edge, padded
        0x00, 0x02, 0x00, 0x09,        // delta far below the picture
        0x02, 0x11,                    // nothing left to draw
    };
    const Bitmap bitmap = loadBmp(rle.build());
    ASSERT_EQ(bitmap.format(), PixelFormat::pf4);
    // The middle row joins two commands inside one byte: the literal 5 and the F of the next run
    // make 0x5F. The data has no end-of-bitmap command, and running out of bytes is accepted.
    const Bytes expected[] = {{0x00, 0x00, 0x60}, {0x34, 0x5F, 0x00}, {0x12, 0x12, 0x10}};
    for (int y = 0; y < 3; ++y) EXPECT_EQ(Bytes(bitmap.scanLine(y), bitmap.scanLine(y) + 3), expected[y]) << y;
}

TEST(BmpTest, UnsupportedOrBrokenFilesAreRefused)
{
    const Bytes row = {1, 2, 3, 4, 5, 6, 0, 0};
    const BmpFixture good{.pixels = {1, 2, 3, 4, 5, 6, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0}};
    // The unchanged file must load, so that each refusal below comes from the one change made to
    // it.
    ASSERT_NO_THROW(loadBmp(good.build()));

    struct Case {
        const char* name;
        Bytes file;
    };
    // Each change is applied to a fresh copy, so the cases do not affect each other.
    auto variant = [&](auto change) {
        BmpFixture f = good;
        change(f);
        return f.build();
    };
    Bytes wrongMagic = good.build();
    wrongMagic[1] = 'X';
    Bytes offsetPastEnd = good.build();
    // Byte 10 is the low byte of the pixel offset. 0xF0 is 240, while the file has only 54 + 16 =
    // 70 bytes.
    offsetPastEnd[10] = 0xF0;
    // The mask cases break one rule each: 0x1D has a gap at bit 1, 0x7C00 and 0x07E0 share bit 10,
    // and 0xF0000 starts at bit 16 of a 16-bit pixel. The short table has 10 bytes where 256
    // entries need 1024.
    const Case cases[] = {
        {"magic", wrongMagic},
        {"header size 64", variant([](BmpFixture& f) { f.headerBytes = 64; })},
        {"2 bits", variant([](BmpFixture& f) { f.bits = 2; })},
        {"RLE8 at 4 bits", variant([](BmpFixture& f) { f.bits = 4, f.compression = 1; })},
        {"RLE4 at 8 bits", variant([](BmpFixture& f) { f.bits = 8, f.compression = 2; })},
        {"mask not contiguous", variant([](BmpFixture& f) { f.bits = 16, f.compression = 3, f.masks = {0x7C00, 0x03E0, 0x001D}; })},
        {"empty mask", variant([](BmpFixture& f) { f.bits = 16, f.compression = 3, f.masks = {0x7C00, 0x03E0, 0}; })},
        {"overlapping masks", variant([](BmpFixture& f) { f.bits = 16, f.compression = 3, f.masks = {0x7C00, 0x07E0, 0x001F}; })},
        {"field of 10 bits", variant([](BmpFixture& f) { f.bits = 32, f.compression = 3, f.masks = {0x3FF00000, 0xFFC00, 0x3FF}; })},
        {"mask outside 16 bits", variant([](BmpFixture& f) { f.bits = 16, f.compression = 3, f.masks = {0xF0000, 0xF0, 0xF}; })},
        {"fields at 24 bits",
         variant([](BmpFixture& f) { f.compression = 3, f.masks = {0xFF0000, 0xFF00, 0xFF}; })},
        {"JPEG inside", variant([](BmpFixture& f) { f.compression = 4; })},
        {"width 0", variant([](BmpFixture& f) { f.width = 0; })},
        {"height 0", variant([](BmpFixture& f) { f.height = 0; })},
        {"short pixels", variant([&](BmpFixture& f) { f.pixels = row; })},
        {"short table", variant([](BmpFixture& f) { f.bits = 8, f.table = Bytes(10, 0), f.pixels = {}; })},
        {"offset past the end", offsetPastEnd},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The try block also checks the message, which EXPECT_THROW cannot do. ADD_FAILURE does
        // not end the test, so the remaining cases still run.
        try {
            loadBmp(c.file);
            ADD_FAILURE() << "accepted";
        } catch (const EInvalidGraphic& e) {
            EXPECT_STREQ(e.what(), "Bitmap image is not valid");
        }
    }
    // These files lack the pixel data for such sizes too, yet the limit error is the one expected.
    // The negative height must be measured by its magnitude.
    EXPECT_THROW(loadBmp(variant([](BmpFixture& f) { f.width = 40000; })), OstraLimitError);
    EXPECT_THROW(loadBmp(variant([](BmpFixture& f) { f.height = -40000; })), OstraLimitError);
}

TEST(BmpTest, HostileFilesLoadOrFailCleanly)
{
    BmpFixture rle8{.width = 4, .height = 3, .bits = 8, .compression = 1, .colorsUsed = 4};
    rle8.table = Bytes(16, 0x40);
    // The four-bit copy below reads the same bytes differently: its three literal pixels take only
    // 0x01 0x02, and 0x03 0x00 becomes a run of three zeros.
    rle8.pixels = {0x03, 0x01, 0x00, 0x00, 0x00, 0x03, 0x01, 0x02, 0x03, 0x00,
                   0x00, 0x02, 0x01, 0x01, 0x02, 0x02, 0x00, 0x01};
    BmpFixture rle4 = rle8;
    rle4.bits = 4;
    rle4.compression = 2;
    Bitmap sixteen = randomBitmap(5, 3, PixelFormat::pf16, 7);
    Bitmap indexed = randomBitmap(3, 3, PixelFormat::pf4, 8);
    BmpFixture core{.headerBytes = 12, .width = 3, .height = 2, .bits = 8};
    core.table = Bytes(3 * 256, 0x11);
    core.pixels = Bytes(8, 0x22);
    const Bytes valid[] = {rle8.build(), rle4.build(), saveBmp(sixteen), saveBmp(indexed), core.build()};
    int loaded = 0;
    int refused = 0;
    for (std::uint32_t seed = 0; seed < std::size(valid); ++seed) {
        testsupport::forEachHostileVariant(valid[seed], seed, [&](const Bytes& file) {
            try {
                const Bitmap bitmap = loadBmp(file);
                // A damaged file that loads must still own every row its height promises.
                EXPECT_GE(bitmap.pixels().size(), bitmap.stride() * static_cast<std::size_t>(bitmap.height()));
                ++loaded;
            } catch (const OstraError&) {
                ++refused;
            }
        });
    }
    // Both outcomes must occur, or the variants would have exercised only one side of the reader.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}
