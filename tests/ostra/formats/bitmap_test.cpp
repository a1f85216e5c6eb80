/*
 * Tests the memory layout, resizing, colour tables and format conversions of Bitmap, plus the size
 * cap and the rounding helper. The conversion tests write raw bytes through scanLine, call
 * convertTo, which changes the bitmap in place, and read raw bytes back. Expected numbers follow
 * from the layout: colours are stored blue, green, red, and the leftmost pixel of a packed byte
 * sits in its highest bits. Rows are fetched again after a conversion, since their layout may have
 * changed.
 */
#include <gtest/gtest.h>

#include <cfenv>

#include "ostra/formats/core/bitmap.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/image_size.h"
#include "ostra/formats/core/round_half_even.h"

using namespace ostra;

namespace {

// Stores the low byte first. The two-byte step fits only pf15 and pf16.
void setWord(Bitmap& bitmap, int x, int y, std::uint16_t word)
{
    bitmap.scanLine(y)[2 * x] = static_cast<std::uint8_t>(word);
    bitmap.scanLine(y)[2 * x + 1] = static_cast<std::uint8_t>(word >> 8);
}

// B, G, R, A of a 32-bit pixel.
std::array<int, 4> bgra(const Bitmap& bitmap, int x, int y)
{
    const std::uint8_t* p = bitmap.scanLine(y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

// The three-byte step is right only for pf24, so other formats must be converted first.
std::array<int, 3> bgr(const Bitmap& bitmap, int x, int y)
{
    const std::uint8_t* p = bitmap.scanLine(y) + 3 * x;
    return {p[0], p[1], p[2]};
}

}  // namespace

TEST(BitmapTest, StrideIsTheDibStride)
{
    struct Case {
        int width;
        PixelFormat format;
        std::size_t stride;
    };
    // Rows are padded to whole 4-byte units: 33 one-bit pixels need 8 bytes, and five 24-bit
    // pixels need 15, rounded up to 16. pf15 takes two bytes per pixel, like pf16.
    const Case cases[] = {{1, PixelFormat::pf1, 4},  {33, PixelFormat::pf1, 8},  {9, PixelFormat::pf4, 8},
                          {5, PixelFormat::pf24, 16}, {3, PixelFormat::pf15, 8}, {3, PixelFormat::pf16, 8},
                          {3, PixelFormat::pf8, 4},  {5, PixelFormat::pf8, 8},   {3, PixelFormat::pf32, 12}};
    for (const auto& c : cases) {
        Bitmap bitmap(c.width, 2, c.format);
        EXPECT_EQ(bitmap.stride(), c.stride) << c.width << " pixels, format " << static_cast<int>(c.format);
        EXPECT_EQ(bitmap.pixels().size(), c.stride * 2);
        // A positive distance means that the top row comes first in memory.
        EXPECT_EQ(bitmap.scanLine(1) - bitmap.scanLine(0), static_cast<std::ptrdiff_t>(c.stride));
    }
}

TEST(BitmapTest, CreateZeroFillsAndGivesIndexedFormatsTheDefaultPalette)
{
    Bitmap eight(4, 3, PixelFormat::pf8);
    for (auto byte : eight.pixels()) EXPECT_EQ(byte, 0);
    ASSERT_EQ(eight.colorTable().size(), 256u);
    EXPECT_EQ(eight.colorTable(), defaultPalette(8));
    EXPECT_EQ(Bitmap(4, 3, PixelFormat::pf1).colorTable().size(), 2u);
    EXPECT_EQ(Bitmap(4, 3, PixelFormat::pf4).colorTable().size(), 16u);
    EXPECT_TRUE(Bitmap(4, 3, PixelFormat::pf24).colorTable().empty());

    const ColorTable palette = defaultPalette(8);
    EXPECT_EQ(palette[15], (ColorEntry{255, 255, 255, 0}));
    // After 16 fixed colours, a 6 x 6 x 6 cube fills entries 16 to 231 and ends in white. The 24
    // entries left over must be greys.
    EXPECT_EQ(palette[16 + 215], (ColorEntry{255, 255, 255, 0}));  // cube corner
    for (int i = 232; i < 256; ++i) EXPECT_TRUE(palette[i].r == palette[i].g && palette[i].g == palette[i].b);
    EXPECT_THROW(defaultPalette(16), std::invalid_argument);
}

TEST(BitmapTest, ResizeKeepsTheTopLeftOverlapAndZeroesTheRest)
{
    Bitmap bitmap(3, 2, PixelFormat::pf24);
    // Only 9 of the 12 bytes in a row hold pixels. Row 1 gets 11 to 19, so pixel (2, 1) is 17, 18,
    // 19.
    for (int y = 0; y < 2; ++y)
        for (std::size_t i = 0; i < 9; ++i) bitmap.scanLine(y)[i] = static_cast<std::uint8_t>(10 * y + i + 1);
    bitmap.resize(4, 3);
    EXPECT_EQ(bitmap.width(), 4);
    // Three and four pixels both need 12 bytes, so the new column occupies what used to be
    // padding.
    EXPECT_EQ(bitmap.stride(), 12u);
    EXPECT_EQ(bgr(bitmap, 2, 1), (std::array<int, 3>{17, 18, 19}));
    EXPECT_EQ(bgr(bitmap, 3, 0), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(bgr(bitmap, 0, 2), (std::array<int, 3>{0, 0, 0}));
    bitmap.resize(1, 1);
    EXPECT_EQ(bgr(bitmap, 0, 0), (std::array<int, 3>{1, 2, 3}));

    // Sub-byte pixels: shrinking a 1-bit row keeps only the leading pixels.
    Bitmap mono(8, 1, PixelFormat::pf1);
    mono.scanLine(0)[0] = 0xFF;
    mono.resize(3, 1);
    EXPECT_EQ(mono.scanLine(0)[0], 0xE0);
    // Growing back shows that the five cut pixels were really cleared: only the top three bits of
    // 0xFF survive, which is 0xE0.
    mono.resize(8, 1);
    EXPECT_EQ(mono.scanLine(0)[0], 0xE0);
}

TEST(BitmapTest, SizesBeyondTheSharedCapAreRefused)
{
    EXPECT_EQ(checkedImageSize(0, 0, 24), 0u);
    EXPECT_EQ(checkedImageSize(5, 2, 24), 32u);
    // 32768 * 4 bytes * 8192 rows is 2^17 * 2^13 = 2^30, exactly the cap, so the limit is
    // inclusive. One more row is refused below.
    EXPECT_EQ(checkedImageSize(32768, 8192, 32), std::size_t(1) << 30);
    // The byte count is small here; it is the side longer than 32768 that is refused.
    EXPECT_THROW(checkedImageSize(32769, 1, 8), OstraLimitError);
    EXPECT_THROW(checkedImageSize(1, -1, 8), OstraLimitError);
    EXPECT_THROW(checkedImageSize(32768, 8193, 32), OstraLimitError);
    EXPECT_THROW(Bitmap(32768, 32768, PixelFormat::pf32), OstraLimitError);
    Bitmap bitmap(2, 2, PixelFormat::pf8);
    // The size must be checked before anything is changed, so that a refused resize leaves the old
    // picture intact.
    EXPECT_THROW(bitmap.resize(40000, 1), OstraLimitError);
    EXPECT_EQ(bitmap.width(), 2);  // unchanged after the refusal
    EXPECT_THROW(bitmap.scanLine(2), std::out_of_range);
    EXPECT_THROW(bitmap.setColorTable(ColorTable(257)), std::invalid_argument);
}

TEST(BitmapTest, UpwardConversionsExpandComponentsByShifting)
{
    Bitmap fifteen(2, 1, PixelFormat::pf15);
    setWord(fifteen, 0, 0, 0x7FFF);
    // Red 1, green 2 and blue 3 become 8, 16 and 24. The spare top bit is set to show that it does
    // not leak into red.
    setWord(fifteen, 1, 0, 0x8000 | (1 << 10) | (2 << 5) | 3);
    fifteen.convertTo(PixelFormat::pf24);
    EXPECT_EQ(bgr(fifteen, 0, 0), (std::array<int, 3>{248, 248, 248}));
    EXPECT_EQ(bgr(fifteen, 1, 0), (std::array<int, 3>{24, 16, 8}));

    Bitmap sixteen(1, 1, PixelFormat::pf16);
    setWord(sixteen, 0, 0, 0xFFFF);
    sixteen.convertTo(PixelFormat::pf32);
    EXPECT_EQ(bgra(sixteen, 0, 0), (std::array<int, 4>{248, 252, 248, 255}));
}

TEST(BitmapTest, ConversionsTo32BitsGiveOpaqueAlphaAndBackDropIt)
{
    Bitmap picture(2, 1, PixelFormat::pf24);
    std::uint8_t* row = picture.scanLine(0);
    row[0] = 1, row[1] = 2, row[2] = 3, row[3] = 4, row[4] = 5, row[5] = 6;
    picture.convertTo(PixelFormat::pf32);
    EXPECT_EQ(bgra(picture, 0, 0), (std::array<int, 4>{1, 2, 3, 255}));
    EXPECT_EQ(bgra(picture, 1, 0), (std::array<int, 4>{4, 5, 6, 255}));
    picture.scanLine(0)[3] = 7;  // some alpha
    picture.convertTo(PixelFormat::pf24);
    EXPECT_EQ(bgr(picture, 0, 0), (std::array<int, 3>{1, 2, 3}));
    EXPECT_TRUE(picture.colorTable().empty());

    Bitmap indexed(1, 1, PixelFormat::pf8);
    indexed.scanLine(0)[0] = 9;  // VGA red
    indexed.convertTo(PixelFormat::pf32);
    EXPECT_EQ(bgra(indexed, 0, 0), (std::array<int, 4>{0, 0, 255, 255}));
}

TEST(BitmapTest, TowardsFifteenAndSixteenBitsComponentsAreTruncated)
{
    Bitmap picture(1, 1, PixelFormat::pf32);
    std::uint8_t* p = picture.scanLine(0);
    // Red 15 >> 3 is 1. Green 135 gives 16 when shifted by three for pf15 and 33 when shifted by
    // two for pf16; rounding would give 17 and 34.
    p[0] = 0xFF, p[1] = 0x87, p[2] = 0x0F, p[3] = 0xFF;  // alpha does not reach bit 15
    // Both conversions must start from the full 32-bit values, hence the copy.
    Bitmap fifteen = picture;
    fifteen.convertTo(PixelFormat::pf15);
    EXPECT_EQ(fifteen.scanLine(0)[0] | fifteen.scanLine(0)[1] << 8, (1 << 10) | (16 << 5) | 31);
    picture.convertTo(PixelFormat::pf16);
    EXPECT_EQ(picture.scanLine(0)[0] | picture.scanLine(0)[1] << 8, (1 << 11) | (33 << 5) | 31);
}

TEST(BitmapTest, TowardsIndexedFormatsPixelsTakeTheNearestEntry)
{
    // Entries are stored blue first, so entry 1 is red 100, while nearestPaletteIndex takes red
    // first. Entry 2 differs from entry 1 only in the fourth byte, which plays no part in the
    // distance.
    const ColorTable hint = {{0, 0, 0, 0}, {0, 0, 100, 0}, {0, 0, 100, 9}, {200, 200, 200, 0}};
    EXPECT_EQ(nearestPaletteIndex(hint, 90, 0, 0), 1);  // first of two equal entries
    EXPECT_EQ(nearestPaletteIndex(hint, 50, 0, 0), 0);  // tie between 0 and 1: the first
    EXPECT_EQ(nearestPaletteIndex(hint, 180, 180, 250), 3);

    Bitmap picture(3, 1, PixelFormat::pf24);
    std::uint8_t* row = picture.scanLine(0);
    row[2] = 90;                               // near red 100
    row[3] = 250, row[4] = 180, row[5] = 180;  // near grey 200
    picture.convertTo(PixelFormat::pf8, hint);
    EXPECT_EQ(picture.scanLine(0)[0], 1);
    EXPECT_EQ(picture.scanLine(0)[1], 3);
    EXPECT_EQ(picture.scanLine(0)[2], 0);
    // The four-entry hint becomes the table as it is and is not filled up to 256.
    EXPECT_EQ(picture.colorTable(), hint);

    // Without a hint a true-colour picture takes the default palette.
    Bitmap white(1, 1, PixelFormat::pf24);
    std::fill_n(white.scanLine(0), 3, 0xFF);
    white.convertTo(PixelFormat::pf4);
    EXPECT_EQ(white.colorTable(), defaultPalette(4));
    EXPECT_EQ(white.scanLine(0)[0] >> 4, 15);
}

TEST(BitmapTest, IndexedConversionsKeepIndexesUpwardAndUseTheOwnTableDownward)
{
    // Nine pixels spill into a second byte, so the conversion has to cross a byte boundary.
    Bitmap mono(9, 1, PixelFormat::pf1);
    mono.setColorTable({{1, 2, 3, 4}, {5, 6, 7, 8}});
    mono.scanLine(0)[0] = 0xA0;  // pixels 0 and 2 set
    mono.scanLine(0)[1] = 0x80;  // pixel 8 set
    mono.convertTo(PixelFormat::pf4);
    // Two pixels share each byte, the left one in the high half. Pixels 0 and 1 are 1 and 0,
    // giving 0x10, and pixel 8 opens byte 4.
    EXPECT_EQ(mono.scanLine(0)[0], 0x10);
    EXPECT_EQ(mono.scanLine(0)[1], 0x10);
    EXPECT_EQ(mono.scanLine(0)[4], 0x10);
    mono.convertTo(PixelFormat::pf8);
    EXPECT_EQ(mono.scanLine(0)[8], 1);
    EXPECT_EQ(mono.colorTable(), (ColorTable{{1, 2, 3, 4}, {5, 6, 7, 8}}));  // x kept

    Bitmap eight(2, 1, PixelFormat::pf8);
    eight.scanLine(0)[0] = 200;  // an entry past the 1-bit table: nearest of the first two
    eight.scanLine(0)[1] = 15;   // white
    // Copied by value, because convertTo replaces the table that holds it.
    const ColorEntry near200 = eight.colorTable()[200];
    eight.convertTo(PixelFormat::pf1);
    ASSERT_EQ(eight.colorTable().size(), 2u);
    const int expected = nearestPaletteIndex(eight.colorTable(), near200.r, near200.g, near200.b);
    // Pixel 0 lands in bit 7 and pixel 1 in bit 6. White must pick entry 1, hence 0x40.
    EXPECT_EQ(eight.scanLine(0)[0], (expected << 7) | 0x40);
}

TEST(BitmapTest, RoundHalfEvenRoundsHalvesToTheEvenNeighbour)
{
    ASSERT_EQ(std::fegetround(), FE_TONEAREST);
    EXPECT_EQ(roundHalfEven(0.5), 0.0);
    EXPECT_EQ(roundHalfEven(1.5), 2.0);
    // Rounding halves away from zero would give 3 here. These halves are exact in binary, so they
    // are true ties.
    EXPECT_EQ(roundHalfEven(2.5), 2.0);
    EXPECT_EQ(roundHalfEven(-2.5), -2.0);
    EXPECT_EQ(roundHalfEven(2.6), 3.0);
}
