/*
 * Runs the surface's pixel operations on small hand-filled pictures and compares single pixels,
 * sizes and type codes with values worked out by hand. Each test fills a surface through the
 * fixtures, calls the operation, then reads back with pixelAt, whose Bgra lists blue, green, red
 * and alpha, with colours already multiplied by alpha. Alpha() and ImageType() are checked beside
 * the pixels, because several operations change them too. Within a test later steps often work on
 * the surface that earlier ones left behind, so their order matters.
 */
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRegion>
#include <gtest/gtest.h>

#include "surface_fixtures.h"
#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/imaging_environment.h"

using namespace tessel::imaging;
using namespace fixtures;

namespace {

// Colour arguments hold red in the lowest byte, then green, then blue, the reverse of the Bgra
// byte order: 0x0000FF is pure red and reads back as {0, 0, 255, 255}.
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kWhite = 0xFFFFFF;

TEST(PixelOperations, ColourOperations)
{
    using Op = std::function<bool(c32bppDIB&)>;
    // Expected values follow from premultiplied, truncating arithmetic. Inverting takes a channel
    // from its alpha, 128 - 128 = 0. Blending scales the colour by the pixel's alpha first: half
    // of 64 plus half of 128 is 96, and half of 255 is cut from 127.5 to 127. Lightening by 10
    // adds 10 percent of 255, cut to 25, so 10 becomes 35.
    const struct {
        const char* name;
        Bgra before;
        Op op;
        bool result;
        Bgra after;
    } cases[] = {
        {"inverse white", {255, 255, 255, 255}, [](c32bppDIB& s) { return s.MakeImageInverse(); }, true, {0, 0, 0, 255}},
        {"inverse A128", {128, 128, 128, 128}, [](c32bppDIB& s) { return s.MakeImageInverse(); }, true, {0, 0, 0, 128}},
        {"inverse skips A0", {0, 0, 0, 0}, [](c32bppDIB& s) { return s.MakeImageInverse(); }, true, {0, 0, 0, 0}},
        {"blend red 50 on black", {0, 0, 0, 255}, [](c32bppDIB& s) { return s.BlendToColor(kRed, 50); }, true,
         {0, 0, 127, 255}},
        {"blend white 50 on A128", {64, 64, 64, 128}, [](c32bppDIB& s) { return s.BlendToColor(kWhite, 50); }, true,
         {96, 96, 96, 128}},
        {"blend 150 counts as 100", {9, 9, 9, 255}, [](c32bppDIB& s) { return s.BlendToColor(kRed, 150); }, true,
         {0, 0, 255, 255}},
        {"blend 0 unchanged", {9, 9, 9, 255}, [](c32bppDIB& s) { return s.BlendToColor(kRed, 0); }, true,
         {9, 9, 9, 255}},
        {"grey -1", {10, 20, 30, 255}, [](c32bppDIB& s) { return s.MakeGrayScale(-1); }, false, {10, 20, 30, 255}},
        // Formula 3: red 0.8, green 0.1, blue 0.1: 0.1 x 100 + 0.1 x 50 + 0.8 x 200 = 175.
        {"grey 3", {100, 50, 200, 255}, [](c32bppDIB& s) { return s.MakeGrayScale(3); }, true, {175, 175, 175, 255}},
        // 0.114 x 100 + 0.587 x 50 + 0.299 x 200 = 100.55.
        {"grey unlisted", {100, 50, 200, 255}, [](c32bppDIB& s) { return s.MakeGrayScale(42); }, true,
         {101, 101, 101, 255}},
        {"light 0", {10, 20, 30, 255}, [](c32bppDIB& s) { return s.MakeLighterDarker(0); }, false, {10, 20, 30, 255}},
        {"light 150", {10, 20, 30, 255}, [](c32bppDIB& s) { return s.MakeLighterDarker(150); }, false,
         {10, 20, 30, 255}},
        {"light 10", {10, 20, 30, 255}, [](c32bppDIB& s) { return s.MakeLighterDarker(10); }, true,
         {35, 45, 55, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c32bppDIB s;
        fillSurface(s, 1, 1, {c.before});
        // The pixel is compared even where false is expected, so a refused call must also leave
        // the picture as it was.
        EXPECT_EQ(c.op(s), c.result);
        EXPECT_EQ(pixelAt(s, 0, 0), c.after);
    }
    c32bppDIB empty;
    EXPECT_FALSE(empty.MakeImageInverse());
    EXPECT_FALSE(empty.BlendToColor(kRed, 50));
}

TEST(PixelOperations, MakeTransparentAndRevert)
{
    const std::vector<Bgra> opaque = {{0, 0, 255, 255}, {1, 2, 3, 255}, {0, 0, 255, 255}, {4, 5, 6, 255}};
    c32bppDIB s;
    // Red sits at index 0 and 2, so one call has to clear more than one pixel while the other two
    // keep their colour.
    fillSurface(s, 2, 2, opaque, 0);
    s.setImageType(1);
    ASSERT_TRUE(s.MakeTransparent(kRed, false));
    EXPECT_EQ(pixelAt(s, 0, 0), (Bgra{0, 0, 0, 0}));
    EXPECT_EQ(s.Alpha(), 1);
    EXPECT_EQ(s.ImageType(), 7);
    // The cleared pixels now read as all zero, so the colour passed here is what tells the revert
    // which red to put back.
    ASSERT_TRUE(s.MakeTransparent(kRed, true));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pixelAt(s, i % 2, i / 2), opaque[std::size_t(i)]);
    EXPECT_EQ(s.Alpha(), 0);
    EXPECT_EQ(s.ImageType(), 1);
}

TEST(PixelOperations, DropShadow)
{
    c32bppDIB s;
    fillSurface(s, 2, 1, {{0, 0, 0, 0}, {0, 0, 100, 100}});
    // With a blur of 0 the size stays the same and each pixel keeps its alpha; red at alpha 100 is
    // stored premultiplied as 100.
    const auto same = s.CreateDropShadow(0, kRed);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->Width(), 2);
    EXPECT_EQ(pixelAt(*same, 0, 0)[3], 0);
    EXPECT_EQ(pixelAt(*same, 1, 0), (Bgra{0, 0, 100, 100}));
    EXPECT_EQ(same->Alpha(), 2);
    EXPECT_EQ(same->ImageType(), 7);

    c32bppDIB dot;
    fillSurface(dot, 1, 1, {{9, 9, 9, 255}});
    // A blur of 1 adds one pixel on each side, so 1 x 1 becomes 3 x 3. The single alpha of 255 is
    // shared among nine cells: 255 / 9 = 28.3, cut to 28, and white at that alpha is 28 in each
    // channel.
    const auto blurred = dot.CreateDropShadow(1, kWhite);
    ASSERT_TRUE(blurred);
    ASSERT_EQ(blurred->Width(), 3);
    ASSERT_EQ(blurred->Height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(pixelAt(*blurred, x, y), (Bgra{28, 28, 28, 28}));
    // A blur of 11 counts as 10: 1 + 2 x 10 = 21, where 11 would have given 23.
    EXPECT_EQ(dot.CreateDropShadow(11, kWhite)->Width(), 21);
    EXPECT_FALSE(c32bppDIB().CreateDropShadow(1, kWhite));
}

TEST(PixelOperations, RenderDropShadowDrawsTheShadowUnchangedOnAHost)
{
    c32bppDIB s;
    fillSurface(s, 3, 2, {{0, 0, 0, 0}, {0, 0, 0, 60}, {0, 0, 0, 255}, {0, 0, 0, 120}, {0, 0, 0, 0}, {0, 0, 0, 200}});
    const auto shadow = s.CreateDropShadow(1, kRed);
    ASSERT_TRUE(shadow);
    c32bppDIB host;
    // The 3 x 2 source with a blur of 1 makes a 5 x 4 shadow, so a clear host of that size lets
    // every shadow pixel be compared at the same position.
    fillSurface(host, 5, 4, std::vector<Bgra>(20, Bgra{0, 0, 0, 0}));
    ASSERT_TRUE(s.RenderDropShadow_JIT(nullptr, 0, 0, 1, kRed, 100, 0, &host));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(pixelAt(host, x, y), pixelAt(*shadow, x, y)) << x << "," << y;
}

TEST(PixelOperations, TrimImage)
{
    std::vector<Bgra> pixels(100, Bgra{0, 0, 0, 0});
    // Index 9 is the last column of the top row, which gives the bounds 9, 0, 1, 1.
    pixels[9] = {1, 2, 3, 255};
    c32bppDIB s;
    fillSurface(s, 10, 10, pixels);
    int left, top, width, height;
    // With false as first argument the bounds are only measured; the picture keeps its size, and
    // the trimming call further down relies on that.
    EXPECT_TRUE(s.TrimImage(false, 0, left, top, width, height));
    EXPECT_EQ((std::array{left, top, width, height}), (std::array{9, 0, 1, 1}));
    EXPECT_FALSE(s.TrimImage(false, -1, left, top, width, height));

    std::vector<Bgra> lower(100, Bgra{0, 0, 0, 0});
    // The pixel at column 3, row 4 has clear space on all four sides. Mode 2 cuts only the top, so
    // the full width stays and 10 - 4 = 6 rows remain.
    lower[4 * 10 + 3] = {1, 2, 3, 255};
    c32bppDIB t;
    fillSurface(t, 10, 10, lower);
    EXPECT_TRUE(t.TrimImage(false, 2, left, top, width, height));
    EXPECT_EQ((std::array{left, top, width, height}), (std::array{0, 4, 10, 6}));

    s.setTag(QString("kept"));
    ASSERT_TRUE(s.TrimImage(true, 0, left, top, width, height));
    // After a real trim the bounds describe the new picture, so left is 0 here and not the 9 that
    // was measured before.
    EXPECT_EQ((std::array{left, top, width, height}), (std::array{0, 0, 1, 1}));
    EXPECT_EQ(s.Width(), 1);
    EXPECT_EQ(pixelAt(s, 0, 0), (Bgra{1, 2, 3, 255}));
    EXPECT_EQ(s.Tag().toString(), "kept");

    c32bppDIB clear;
    fillSurface(clear, 2, 2, std::vector<Bgra>(4, Bgra{0, 0, 0, 0}));
    // A picture without a visible pixel cannot be trimmed: the call answers false and sets all
    // four bounds to zero, overwriting those of the earlier calls.
    EXPECT_FALSE(clear.TrimImage(true, 0, left, top, width, height));
    EXPECT_EQ((std::array{left, top, width, height}), (std::array{0, 0, 0, 0}));
}

TEST(PixelOperations, ScaleImage)
{
    c32bppDIB s;
    s.InitializeDIB(50, 50);
    // A 50 x 50 picture is fitted into 200 x 100. Mode 0 keeps the proportions and takes the
    // smaller factor, min(4, 2) = 2; mode 1 does not enlarge; mode 2 fills the box; the unlisted
    // mode 9 gives the same as mode 1.
    const struct {
        int mode, w, h;
    } cases[] = {{1, 50, 50}, {0, 100, 100}, {2, 200, 100}, {9, 50, 50}};
    for (const auto& c : cases) {
        int w = 0, h = 0;
        s.ScaleImage(200, 100, w, h, c.mode);
        EXPECT_EQ(w, c.w) << c.mode;
        EXPECT_EQ(h, c.h) << c.mode;
    }
}

TEST(PixelOperations, SinglePixelsRegionsAndCheckerBoard)
{
    c32bppDIB s;
    fillSurface(s, 2, 2, std::vector<Bgra>(4, Bgra{0, 0, 0, 0}), 0);
    // With false as last argument the colour is multiplied on writing, 255 x 128 / 255 = 128, and
    // the partly clear pixel moves Alpha() from 0 to 2.
    ASSERT_TRUE(s.SetPixel(1, 0, kRed, 128, false));
    EXPECT_EQ(pixelAt(s, 1, 0), (Bgra{0, 0, 128, 128}));
    EXPECT_EQ(s.Alpha(), 2);
    int alpha = -1;
    // Reading with false divides the alpha out again and returns the full red; reading with true
    // returns the stored 128.
    EXPECT_EQ(s.GetPixel(1, 0, alpha, false), std::int32_t(kRed));
    EXPECT_EQ(alpha, 128);
    EXPECT_EQ(s.GetPixel(1, 0, alpha, true), 128);
    // Column 2 is outside the picture. The answer is then -1 and alpha is reset to 0, so the 128
    // of the previous read does not linger.
    EXPECT_EQ(s.GetPixel(2, 0, alpha, false), -1);
    EXPECT_EQ(alpha, 0);
    EXPECT_FALSE(s.SetPixel(0, 0, kRed, 256, false));
    // Premultiplied: a channel above the alpha is taken down.
    ASSERT_TRUE(s.SetPixel(0, 1, 0x00FF40, 128, true));
    EXPECT_EQ(pixelAt(s, 0, 1), (Bgra{0, 128, 64, 128}));

    EXPECT_FALSE(s.CreateRegion(3, 0, 0).has_value());
    const std::optional<QRegion> region = s.CreateRegion(2, 10, 20);
    ASSERT_TRUE(region.has_value());
    EXPECT_EQ(region->boundingRect(), QRect(10, 20, 2, 2));
    c32bppDIB clear;
    fillSurface(clear, 2, 2, std::vector<Bgra>(4, Bgra{0, 0, 0, 0}));
    // An empty optional means the style was refused; a fully clear picture still answers with a
    // region, one that has no area.
    ASSERT_TRUE(clear.CreateRegion(1, 0, 0).has_value());
    EXPECT_TRUE(clear.CreateRegion(1, 0, 0)->isEmpty());

    c32bppDIB board;
    board.InitializeDIB(4, 4);
    // A square's colour depends on whether x / 2 + y / 2 is even: (1, 1) gives 0 and red, (2, 0)
    // gives 1 and white, (2, 3) gives 1 + 1 = 2 and red again.
    ASSERT_TRUE(board.CreateCheckerBoard(2, kRed, kWhite));
    EXPECT_EQ(pixelAt(board, 1, 1), (Bgra{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(board, 2, 0), (Bgra{255, 255, 255, 255}));
    EXPECT_EQ(pixelAt(board, 2, 3), (Bgra{0, 0, 255, 255}));
    EXPECT_EQ(board.ImageType(), 64);
    EXPECT_EQ(board.Alpha(), 0);
}

TEST(PixelOperations, ResizeAndMirrorWithoutTheBridge)
{
    ImagingEnvironment::Override env({.bridgeAvailable = false});
    const Bgra a{1, 1, 1, 255}, b{2, 2, 2, 255}, c{3, 3, 3, 255}, d{4, 4, 4, 255};
    c32bppDIB s;
    fillSurface(s, 2, 2, {a, b, c, d});
    // A negative width mirrors left to right, so b comes to the top left and c to the bottom
    // right.
    ASSERT_TRUE(s.Resize(-2, 2));
    EXPECT_EQ(pixelAt(s, 0, 0), b);
    EXPECT_EQ(pixelAt(s, 1, 1), c);
    ASSERT_TRUE(s.Resize(-4, 4));  // mirrored back and doubled
    ASSERT_EQ(s.Width(), 4);
    EXPECT_EQ(pixelAt(s, 0, 0), a);
    EXPECT_EQ(pixelAt(s, 3, 3), d);

    ASSERT_TRUE(s.MirrorImage(false, true));
    EXPECT_EQ(pixelAt(s, 0, 0), c);
    EXPECT_FALSE(s.MirrorImage(false, false));

    std::unique_ptr<c32bppDIB> copy;
    // The negative height flips the copy, which undoes the mirroring of s, so a is at the top left
    // again. The call creates the target, since copy starts out null.
    s.CopyImageTo(copy, 2, -2, true);
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->Width(), 2);
    EXPECT_EQ(pixelAt(*copy, 0, 0), a);
    EXPECT_EQ(copy->Alpha(), s.Alpha());
    // Sizes of 0 stand for the source's own size, and the copy made before is replaced by a 4 x 4
    // one.
    s.CopyImageTo(copy, 0, 0, false);
    EXPECT_EQ(copy->Width(), 4);
    EXPECT_EQ(pixelAt(*copy, 0, 0), c);
}

TEST(PixelOperations, SwapDIBsMovesAnOpenPainter)
{
    c32bppDIB s, other;
    fillSurface(s, 2, 2, std::vector<Bgra>(4, Bgra{0, 0, 0, 0}));
    fillSurface(other, 3, 1, std::vector<Bgra>(3, Bgra{0, 0, 0, 0}));
    // The painter is opened on the 2 x 2 pixels before the swap, so the swap happens while drawing
    // is still possible.
    ASSERT_TRUE(s.LoadDIBinDC(true));
    s.SwapDIBs(&other);
    EXPECT_EQ(s.Width(), 3);
    QPainter* painter = s.LoadDIBinDC(true);
    ASSERT_TRUE(painter);
    // Column 2 exists only in the 3 x 1 pixels that s took over, so the red shows up only if the
    // painter followed the swap.
    painter->fillRect(QRect(2, 0, 1, 1), QColor(255, 0, 0));
    s.LoadDIBinDC(false);
    EXPECT_EQ(pixelAt(s, 2, 0), (Bgra{0, 0, 255, 255}));
    // Row 1 exists in other only since it took over the 2 x 2 pixels, which must not have received
    // the drawing.
    EXPECT_EQ(pixelAt(other, 1, 1), (Bgra{0, 0, 0, 0}));
}

TEST(PixelOperations, TileImageBandsStaggerAndFlip)
{
    // Tile columns: left a (top) / c (bottom), right b / d.
    const Bgra a{10, 0, 0, 255}, b{20, 0, 0, 255}, c{30, 0, 0, 255}, d{40, 0, 0, 255};
    c32bppDIB tile;
    tile.setGDIplusEnabled(false);
    tile.setHighQualityInterpolation(false);
    fillSurface(tile, 2, 2, {a, b, c, d}, 0);
    QImage canvas(7, 5, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, and the gap checks below need the untouched pixels to
    // have alpha 0.
    canvas.fill(Qt::transparent);
    ASSERT_TRUE(tile.TileImage(canvas, 0, 0, 7, 5, 0, 0, 1, 1, true, true, false, 100, -1, 0));
    // The four tile colours differ only in blue, so this one channel tells which tile pixel landed
    // at a position.
    const auto blue = [&](int x, int y) { return qBlue(canvas.pixel(x, y)); };
    // First band: tile, gap, mirrored tile, gap, then again from column 6.
    EXPECT_EQ(blue(0, 0), 10);
    EXPECT_EQ(blue(1, 1), 40);
    EXPECT_EQ(qAlpha(canvas.pixel(2, 0)), 0);
    EXPECT_EQ(blue(3, 0), 20);
    EXPECT_EQ(blue(4, 1), 30);
    EXPECT_EQ(blue(6, 0), 10);  // the cut edge
    EXPECT_EQ(qAlpha(canvas.pixel(0, 2)), 0);  // row gap
    // Second band: the right half of the mirrored tile, the gap, then the first band shifted by 2.
    EXPECT_EQ(blue(0, 3), 10);
    EXPECT_EQ(qAlpha(canvas.pixel(1, 3)), 0);
    EXPECT_EQ(blue(2, 3), 10);
    EXPECT_EQ(blue(5, 4), 40);
    EXPECT_FALSE(c32bppDIB().TileImage(canvas, 0, 0, 7, 5, 0, 0, 1, 1, true, true, false, 100, -1, 0));
}

TEST(PixelOperations, TextSizesAlignmentAndKinds)
{
    QFont font("DejaVu Sans");
    font.setPointSize(12);
    QFont sized(font);
    // 12 points at 96 dots per inch are 12 x 96 / 72 = 16 pixels, so these metrics predict the
    // size of the drawn text.
    sized.setPixelSize(16);
    const QFontMetrics metrics(sized);

    c32bppDIB filled;
    // The surface starts empty and takes its size from the text: the wider line sets the width,
    // and CR LF counts as one line break. The white background makes it opaque.
    ASSERT_TRUE(filled.DrawText_stdFont(font, "ab\r\nabcdef", 2, 0, 0, 0, 0, 0x000000, 0xFFFFFF, 100, -1, 0, false));
    EXPECT_EQ(filled.Width(), metrics.horizontalAdvance("abcdef"));
    EXPECT_EQ(filled.Height(), 2 * metrics.height());
    EXPECT_EQ(filled.ImageType(), 1);
    EXPECT_EQ(filled.Alpha(), 0);
    // Right-aligned lines end at the same column: the last inked column of each line.
    const auto lastInked = [&](int top) {
        int last = -1;
        for (int y = top; y < top + metrics.height(); ++y)
            for (int x = 0; x < filled.Width(); ++x)
                if (pixelAt(filled, x, y)[0] < 128) last = std::max(last, x);
        return last;
    };
    // The lines end in different letters, b and f, whose ink may stop at slightly different
    // distances from the line's edge, hence the tolerance of one column.
    EXPECT_NEAR(lastInked(0), lastInked(metrics.height()), 1);

    c32bppDIB coverage;
    // A background of -1 means none, so the result carries transparency and gets other type and
    // alpha codes than the filled text above.
    ASSERT_TRUE(coverage.DrawText_hFont(font, "x", 0, 0, 0, 0, 0, 0x0000FF, -1, 100, -1, 0, false));
    EXPECT_EQ(coverage.ImageType(), 7);
    EXPECT_EQ(coverage.Alpha(), 1);
    EXPECT_FALSE(coverage.DrawText_hFont(font, "", 0, 0, 0, 0, 0, 0, -1, 100, -1, 0, false));

    // Onto an existing picture: drawn into it, its size kept.
    c32bppDIB picture;
    fillSurface(picture, 40, 30, std::vector<Bgra>(1200, Bgra{0, 0, 0, 255}), 0);
    ASSERT_TRUE(picture.DrawText_stdFont(font, "W", 0, 0, 0, 0, 0, 0xFFFFFF, -1, 100, -1, 0, false));
    EXPECT_EQ(picture.Width(), 40);
    bool inked = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) inked = inked || pixelAt(picture, x, y)[0] > 128;
    EXPECT_TRUE(inked);
}

}  // namespace
