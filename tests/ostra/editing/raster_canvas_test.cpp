// The canvas's coverage and colour rules, over every bitmap format.

#include <gtest/gtest.h>

#include <QPolygon>

#include "ostra/editing/core/raster_canvas.h"
#include "ostra/formats/core/pixel_access.h"

using namespace ostra;
using namespace ostra::edit;

namespace {

// Draws lines, boxes, fills, inversions and stretched bitmaps on small bitmaps and counts the
// pixels that changed. The parameterised tests run once per listed format; since a format may
// store a colour only approximately, they read the background and the painted colours back from
// the canvas instead of comparing with constants. The plain tests at the end check stored pixel
// values, the alignment of hatches and the area of a polygon region. Through most of them runs one
// coverage rule: right and bottom edges and the end of a line are left out.
constexpr TColor kRed = rgb(255, 0, 0);

class CanvasFormats : public ::testing::TestWithParam<PixelFormat> {
protected:
    Bitmap fresh(int w = 12, int h = 12) { return makeFreshBitmap(GetParam(), w, h); }
    // The background must be a colour read back through pixel(), as that is what it is compared
    // with. The canvas takes a non-const bitmap, hence the cast; only reads follow. The loops stay
    // inside the bitmap, so the optional always holds a value.
    static int countNot(const Bitmap& b, TColor background)
    {
        RasterCanvas c(const_cast<Bitmap&>(b));
        int n = 0;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) n += *c.pixel(x, y) != background;
        return n;
    }
    // The colour a pure black stroke takes in this format.
    static TColor black(Bitmap& b)
    {
        RasterCanvas c(b);
        const auto old = *c.pixel(0, 0);
        c.setPixel(0, 0, kBlack);
        const auto stored = *c.pixel(0, 0);
        c.setPixel(0, 0, old);
        return stored;
    }
};

TEST_P(CanvasFormats, LinesNeverSetTheirEndPixel)
{
    Bitmap b = fresh();
    const TColor white = *RasterCanvas(b).pixel(0, 0);
    RasterCanvas c(b);
    c.moveTo(2, 2);
    c.lineTo(7, 2);
    // From 2 to 7 paints x = 2 to 6, which is 5 pixels. The line below from (9, 9) to itself
    // paints none, so the count stays at 5.
    EXPECT_EQ(countNot(b, white), 5);
    EXPECT_EQ(*c.pixel(7, 2), white);
    c.moveTo(9, 9);
    c.lineTo(9, 9);
    EXPECT_EQ(countNot(b, white), 5);
}

TEST_P(CanvasFormats, RectangleOutlineAndClearPenFill)
{
    Bitmap b = fresh();
    const TColor white = *RasterCanvas(b).pixel(0, 0);
    {
        RasterCanvas c(b);
        c.brush.style = BrushStyle::Clear;
        c.rectangle(2, 2, 6, 6);
        // Corners 2 and 6 give a 4 x 4 box. Its outline is 16 pixels less the 2 x 2 inside, 12 in
        // all.
        EXPECT_EQ(countNot(b, white), 12);
        EXPECT_EQ(*c.pixel(5, 5), black(b));
        EXPECT_EQ(*c.pixel(6, 6), white);
    }
    Bitmap filled = fresh();
    RasterCanvas c(filled);
    c.pen.style = PenStyle::Clear;
    c.brush = {kBlack, BrushStyle::Solid};
    c.rectangle(6, 6, 2, 2);  // corners in any order
    // Without a pen the fill is one column and one row smaller than the outlined box: 2 to 4 each
    // way, 3 * 3 = 9 pixels, so (5, 5) stays free.
    EXPECT_EQ(countNot(filled, white), 9);
    EXPECT_NE(*c.pixel(4, 4), white);
    EXPECT_EQ(*c.pixel(5, 5), white);
}

TEST_P(CanvasFormats, DottedPenWiderThanOneDrawsSolid)
{
    Bitmap dotted = fresh(30, 10);
    Bitmap solid = fresh(30, 10);
    for (Bitmap* b : {&dotted, &solid}) {
        RasterCanvas c(*b);
        c.pen = {kBlack, 3, b == &dotted ? PenStyle::Dot : PenStyle::Solid, PenMode::Copy};
        c.moveTo(2, 5);
        c.lineTo(25, 5);
    }
    EXPECT_EQ(dotted, solid);

    Bitmap thin = fresh(30, 10);
    const TColor white = *RasterCanvas(thin).pixel(0, 0);
    RasterCanvas c(thin);
    c.pen = {kBlack, 1, PenStyle::Dot, PenMode::Copy};
    c.moveTo(2, 5);
    c.lineTo(25, 5);
    EXPECT_GT(countNot(thin, white), 0);
    // A solid line from 2 to 25 would paint 23 pixels, so a dotted one has to paint fewer.
    EXPECT_LT(countNot(thin, white), 23);
}

TEST_P(CanvasFormats, FloodFillStaysInsideItsArea)
{
    // A diagonal wall of black pixels: 4-connected filling does not pass its gaps.
    Bitmap b = fresh(10, 10);
    const TColor white = *RasterCanvas(b).pixel(0, 0);
    RasterCanvas c(b);
    // The wall runs from (0, 9) to (9, 0), and its pixels touch only at their corners. A fill that
    // also stepped diagonally would slip through to (9, 9).
    for (int i = 0; i < 10; ++i) c.setPixel(i, 9 - i, kBlack);
    const TColor wall = *c.pixel(0, 9);
    c.brush = {kRed, BrushStyle::Solid};
    c.floodFillSurface(0, 0);
    const TColor red = *c.pixel(0, 0);
    EXPECT_NE(red, white);
    EXPECT_EQ(*c.pixel(9, 9), white);  // beyond the diagonal
    EXPECT_EQ(*c.pixel(0, 9), wall);   // another colour stops it
    EXPECT_EQ(*c.pixel(8, 0), red);

    Bitmap clear = fresh(10, 10);
    const Bitmap before = clear;
    RasterCanvas cc(clear);
    cc.brush = {kRed, BrushStyle::Clear};
    cc.floodFillSurface(3, 3);
    EXPECT_EQ(clear, before);

    Bitmap hatched = fresh(10, 10);
    RasterCanvas hc(hatched);
    hc.brush = {kBlack, BrushStyle::Horizontal};
    hc.floodFillSurface(3, 3);
    const int painted = countNot(hatched, white);
    EXPECT_GT(painted, 0);
    // The area has 10 * 10 = 100 pixels. A hatch has to paint some of them and leave others as
    // they were.
    EXPECT_LT(painted, 100);
}

TEST_P(CanvasFormats, InvertTwiceIsTheIdentity)
{
    Bitmap b = fresh(9, 7);
    RasterCanvas c(b);
    c.setPixel(3, 3, kRed);
    const Bitmap before = b;
    c.invert(QRegion(1, 1, 5, 4));
    EXPECT_NE(b, before);
    c.invert(QRegion(1, 1, 5, 4));
    EXPECT_EQ(b, before);
}

TEST_P(CanvasFormats, NotModeInvertsWhatThePenCovers)
{
    Bitmap b = fresh(12, 12);
    RasterCanvas c(b);
    // Puts a second colour on the line's path, so the inversion has to be reversible for more than
    // the background.
    c.setPixel(4, 3, kRed);
    const Bitmap before = b;
    c.pen.mode = PenMode::Not;
    for (int pass = 0; pass < 2; ++pass) {
        c.moveTo(1, 3);
        c.lineTo(9, 3);
        // Without this check a pen that draws nothing would pass, as the picture would also be
        // unchanged after two passes.
        if (pass == 0) {
            EXPECT_NE(b, before);
        }
    }
    EXPECT_EQ(b, before);
}

TEST_P(CanvasFormats, StretchesWithAndWithoutKey)
{
    for (const auto& [from, to] : {std::pair{3, 5}, std::pair{5, 3}}) {
        Bitmap source = makeFreshBitmap(PixelFormat::pf24, from, 1);
        RasterCanvas sc(source);
        sc.setPixel(0, 0, kBlack);
        Bitmap b = fresh(8, 2);
        const TColor white = *RasterCanvas(b).pixel(0, 0);
        RasterCanvas c(b);
        c.stretchDraw(source, QRect(1, 0, to, 1));
        const int blacks = countNot(b, white);
        // Target pixel i takes source pixel i * S / D, rounded down. From 3 to 5 that gives 0, 0,
        // 1, 1, 2, so the black pixel 0 shows twice; from 5 to 3 it gives 0, 1, 3, so it shows
        // once.
        EXPECT_EQ(blacks, from == 3 ? 2 : 1) << from << "->" << to;  // index i*S/D

        Bitmap keyed = fresh(8, 2);
        // The key leaves out the black pixels; white goes in as white.
        RasterCanvas(keyed).stretchDraw(source, QRect(1, 0, to, 1), kBlack);
        EXPECT_EQ(countNot(keyed, white), 0);
    }
}

TEST_P(CanvasFormats, PixelAccessOutsideDoesNothing)
{
    Bitmap b = fresh(4, 4);
    const Bitmap before = b;
    RasterCanvas c(b);
    c.setPixel(-1, 0, kBlack);
    c.setPixel(4, 4, kBlack);
    EXPECT_EQ(b, before);
    // Outside the bitmap, reading gives an empty optional, so a caller must check it before using
    // the value.
    EXPECT_FALSE(c.pixel(4, 0).has_value());
}

INSTANTIATE_TEST_SUITE_P(AllFormats, CanvasFormats,
                         ::testing::Values(PixelFormat::pf1, PixelFormat::pf4, PixelFormat::pf8, PixelFormat::pf15,
                                           PixelFormat::pf24, PixelFormat::pf32));

TEST(RasterCanvas, PenColoursPerFormat)
{
    struct Case {
        PixelFormat format;
        TColor color;
        std::uint32_t raw;  // the stored index or little-endian pixel word
    };
    Bitmap pf8 = makeFreshBitmap(PixelFormat::pf8, 2, 1);
    const int nearest = nearestPaletteIndex(pf8.colorTable(), 250, 10, 5);
    // In the pf15 case each channel loses its low three bits: 0xFF gives 31, 0x87 gives 16 and
    // 0x0F gives 1, where rounding to the nearest would make the last one 2. In the pf32 case the
    // top byte is stored as 0xFF.
    const Case cases[] = {
        {PixelFormat::pf8, rgb(250, 10, 5), std::uint32_t(nearest)},
        {PixelFormat::pf1, rgb(20, 20, 20), 0},
        {PixelFormat::pf1, rgb(230, 230, 230), 1},
        {PixelFormat::pf15, rgb(0xFF, 0x87, 0x0F), (31u << 10) | (16u << 5) | 1u},
        {PixelFormat::pf32, rgb(1, 2, 3), 0xFF010203u},
    };
    for (const Case& k : cases) {
        Bitmap b(2, 1, k.format);
        RasterCanvas c(b);
        c.setPixel(0, 0, k.color);
        const std::uint8_t* row = b.scanLine(0);
        std::uint32_t raw = 0;
        switch (k.format) {
        case PixelFormat::pf1:
        case PixelFormat::pf8: raw = std::uint32_t(indexAt(row, 0, k.format)); break;
        case PixelFormat::pf15: raw = row[0] | (row[1] << 8); break;
        // Reads four bytes, which fits pf32, the one format in the table that gets here. A pf24
        // case would need its own branch, as the fourth byte belongs to the next pixel.
        default: raw = row[0] | (row[1] << 8) | (row[2] << 16) | (std::uint32_t(row[3]) << 24); break;
        }
        EXPECT_EQ(raw, k.raw) << int(k.format);
    }
}

TEST(RasterCanvas, HatchesLineUpWithThePicture)
{
    // The same hatch drawn as one box or as two halves gives the same pixels.
    Bitmap whole = makeFreshBitmap(PixelFormat::pf24, 20, 20);
    Bitmap halves = whole;
    RasterCanvas a(whole);
    a.brush = {kBlack, BrushStyle::DiagCross};
    a.fillRect(0, 0, 20, 20);
    RasterCanvas b(halves);
    b.brush = {kBlack, BrushStyle::DiagCross};
    // The second box starts at x = 9. If the pattern were counted from each box's own corner
    // instead of the picture's, the halves could fail to meet at the seam.
    b.fillRect(0, 0, 9, 20);
    b.fillRect(9, 0, 20, 20);
    EXPECT_EQ(whole, halves);
}

TEST(RasterCanvas, PolygonRegionSquareCoversOneHundredPixels)
{
    const QPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const QRegion region(QPolygon(QList<QPoint>(std::begin(square), std::end(square))), Qt::OddEvenFill);
    int area = 0;
    // QRegion hands out rectangles that do not overlap, so their areas can be added. Including the
    // right and bottom edges would give 11 * 11 = 121 instead of 100.
    for (const QRect& r : region) area += r.width() * r.height();
    EXPECT_EQ(area, 100);
}

}  // namespace
