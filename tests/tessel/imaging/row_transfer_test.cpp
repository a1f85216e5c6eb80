/*
 * Checks how a surface's pixels are copied out to byte rows and back in, and how its alpha channel
 * is copied to a mask. The tests fill a small surface through the shared fixtures, run a transfer
 * with given layout flags and compare the resulting bytes. Pixels are listed top row first while
 * the surface stores the bottom row first, so a wrong row order shows in the expected bytes. A
 * width and height of 0 select the whole surface.
 */
#include <gtest/gtest.h>

#include "surface_fixtures.h"
#include "tessel/imaging/c32bppdib.h"

using namespace tessel::imaging;
using namespace fixtures;

namespace {

// Asymmetric 2x2: opaque, partial (straight 99,119,199 at A128), opaque, transparent.
const std::vector<Bgra> k2x2 = {{10, 20, 30, 255}, {50, 60, 100, 128}, {1, 2, 3, 255}, {0, 0, 0, 0}};

TEST(RowTransfer, BmpWriterCallGivesPaddedBottomUpRows)
{
    c32bppDIB s;
    fillSurface(s, 3, 2, {{1, 2, 3, 255}, {4, 5, 6, 255}, {7, 8, 9, 255}, {11, 12, 13, 255}, {14, 15, 16, 255},
                          {17, 18, 19, 255}});
    std::vector<std::uint8_t> rows;
    // Three 24-bit pixels take 9 bytes, so three zero bytes fill each row up to 12.
    ASSERT_TRUE(s.GetDIBbits(rows, true, true, false, true, true, 0, 0, 0, 0, true));
    EXPECT_EQ(rows, (Bytes{11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}));
}

TEST(RowTransfer, GetFlagTable)
{
    struct Case {
        const char* name;
        bool bgr, is32, aligned, bottomUp, premultiplied;
        QRect rect;
        Bytes expected;
    };
    // An empty QRect passes 0, 0, 0, 0. Straight output divides the alpha back out and drops the
    // fraction: 50 * 255 / 128 = 99.6 gives 99. The 9x9 rectangle at (1, 1) is cut to the one
    // pixel that remains there.
    const Case cases[] = {
        {"32 BGR bottom-up premultiplied (block copy)", true, true, false, true, true, {},
         {1, 2, 3, 255, 0, 0, 0, 0, 10, 20, 30, 255, 50, 60, 100, 128}},
        {"24 RGB top-down straight", false, false, false, false, false, {},
         {30, 20, 10, 199, 119, 99, 3, 2, 1, 0, 0, 0}},
        {"24 BGR top-down premultiplied aligned", true, false, true, false, true, {},
         {10, 20, 30, 50, 60, 100, 0, 0, 1, 2, 3, 0, 0, 0, 0, 0}},
        {"32 RGB top-down straight", false, true, false, false, false, {},
         {30, 20, 10, 255, 199, 119, 99, 128, 3, 2, 1, 255, 0, 0, 0, 0}},
        {"sub-rectangle", true, true, false, false, true, {1, 0, 0, 1}, {50, 60, 100, 128}},
        {"cut at the right and bottom", true, true, false, false, true, {1, 1, 9, 9}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c32bppDIB s;
        fillSurface(s, 2, 2, k2x2);
        std::vector<std::uint8_t> out;
        ASSERT_TRUE(s.GetDIBbits(out, false, c.bgr, c.is32, c.aligned, c.bottomUp, c.rect.x(), c.rect.y(),
                                 c.rect.width(), c.rect.height(), c.premultiplied));
        EXPECT_EQ(out, c.expected);
    }
}

TEST(RowTransfer, RefusedRectangles)
{
    c32bppDIB s;
    std::vector<std::uint8_t> out;
    EXPECT_FALSE(s.GetDIBbits(out, false, true, true, false, true, 0, 0, 0, 0, true));
    // With a picture present, the refusals below come from the start position: negative, or equal
    // to the side length of 2.
    fillSurface(s, 2, 2, k2x2);
    EXPECT_FALSE(s.GetDIBbits(out, false, true, true, false, true, -1, 0, 0, 0, true));
    EXPECT_FALSE(s.GetDIBbits(out, false, true, true, false, true, 2, 0, 0, 0, true));
    EXPECT_FALSE(s.GetAlphaMask(out, false, false, false, 0, -1, 0, 0));
    // 16 bytes would cover the whole 2x2 surface at 32 bits, so the refusal is due to row 2, not
    // to the buffer size.
    EXPECT_FALSE(s.SetDIBbits(Bytes(16, 0), true, true, false, true, 0, 2, 0, 0));
}

TEST(RowTransfer, SetRoundTripsAndKeepsAlphaFor24Bit)
{
    c32bppDIB s;
    fillSurface(s, 2, 2, k2x2);
    std::vector<std::uint8_t> rows;
    ASSERT_TRUE(s.GetDIBbits(rows, false, false, true, false, false, 0, 0, 0, 0, true));
    c32bppDIB copy;
    // The copy starts fully opaque, so the alphas 128 and 0 compared below must have come from the
    // rows.
    fillSurface(copy, 2, 2, std::vector<Bgra>(4, Bgra{9, 9, 9, 255}));
    ASSERT_TRUE(copy.SetDIBbits(rows, false, true, false, false, 0, 0, 0, 0));
    EXPECT_EQ(Bytes(copy.BitsPointer(), copy.BitsPointer() + 16), Bytes(s.BitsPointer(), s.BitsPointer() + 16));
    EXPECT_EQ(copy.Alpha(), 2);

    // 24-bit rows keep the surface's alpha; a straight colour above it is premultiplied.
    ASSERT_TRUE(copy.SetDIBbits(Bytes{200, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3}, true, false, false, false, 0, 0, 0, 0));
    EXPECT_EQ(pixelAt(copy, 0, 0), (Bgra{200, 0, 0, 255}));
    // The incoming 1 is scaled by the kept alpha: 1 * 128 / 255 = 0.5, which ends as 0.
    EXPECT_EQ(pixelAt(copy, 1, 0), (Bgra{0, 0, 0, 128}));
    EXPECT_EQ(pixelAt(copy, 1, 1), (Bgra{0, 0, 0, 0}));

    // One byte short of the whole surface's rows is refused even for a 1x1 rectangle.
    EXPECT_FALSE(copy.SetDIBbits(Bytes(7, 0), true, true, false, true, 0, 0, 1, 1));
    // Rows span the full surface width even for one pixel: 2 pixels * 4 bytes * 1 row = 8 bytes.
    EXPECT_TRUE(copy.SetDIBbits(Bytes(8, 0), true, true, false, true, 0, 0, 1, 1));
}

TEST(RowTransfer, AlphaMask)
{
    c32bppDIB s;
    fillSurface(s, 2, 2, k2x2);
    std::vector<std::uint8_t> mask;
    // One byte per pixel: each 2-byte row is padded to 4, bottom row first. With the flags off,
    // the rows below are tight and top-down.
    ASSERT_TRUE(s.GetAlphaMask(mask, false, true, true, 0, 0, 0, 0));
    EXPECT_EQ(mask, (Bytes{255, 0, 0, 0, 255, 128, 0, 0}));
    ASSERT_TRUE(s.GetAlphaMask(mask, false, false, false, 0, 0, 0, 0));
    EXPECT_EQ(mask, (Bytes{255, 128, 255, 0}));
}

}  // namespace
