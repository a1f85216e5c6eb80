/*
 * Checks how surfaces are drawn onto a QImage canvas or another surface. One table covers
 * chooseRenderPath, the pure choice between AlphaBlend, GDI+ and the own code. The drawing tests
 * then steer Render to a path through a platform profile and the bridge switch, mostly by way of
 * draw, and compare canvas pixels with the source colours. Both settings are scoped overrides of
 * shared state, so they must be alive while Render runs. The last tests call the GDI+ bridge
 * directly.
 */
#include <QPainter>

#include <gtest/gtest.h>

#include "surface_fixtures.h"
#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/gdiplus_bridge.h"
#include "tessel/imaging/imaging_environment.h"
#include "tessel/imaging/render_path.h"

using namespace tessel::imaging;
using namespace fixtures;

namespace {

// Environments that make Render take each path for an unmirrored, ungreyed drawing.
struct PathSetup {
    const char* name;
    platform::PlatformProfile profile;
    bool bridge;
};
// The bridge is off here because with GDI+ available a scaled drawing would leave AlphaBlend, as
// the table test below shows.
const PathSetup kAlphaBlend{"AlphaBlend", profileNt5(), false};
const PathSetup kGdiplus{"GDI+", profileWin98(), true};
const PathSetup kOwn{"own", profileWin95(), false};

// Given as B, G, R, A, so the red has its 255 in the third place.
const Bgra kRed{0, 0, 255, 255}, kGreen{0, 255, 0, 255}, kBlue{255, 0, 0, 255}, kWhite{255, 255, 255, 255};

QImage whiteCanvas(int w, int h)
{
    QImage canvas(w, h, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    return canvas;
}

// Compares the three colours and leaves alpha out. The tolerance absorbs rounding that differs
// between the paths.
void expectNear(QRgb actual, QRgb expected, int tolerance)
{
    EXPECT_NEAR(qRed(actual), qRed(expected), tolerance);
    EXPECT_NEAR(qGreen(actual), qGreen(expected), tolerance);
    EXPECT_NEAR(qBlue(actual), qBlue(expected), tolerance);
}

// Reorders B, G, R for Qt and drops the alpha, which a canvas without alpha does not hold.
QRgb rgbOf(const Bgra& p) { return qRgb(p[2], p[1], p[0]); }

// Draws `pixels` (w x h, top row first) with the given geometry under a path setup.
QImage draw(const PathSetup& path, int w, int h, const std::vector<Bgra>& pixels, QSize canvasSize, int destX,
            int destY, int destW, int destH, int srcW = 0, float angle = 0, bool highQuality = false)
{
    // This override and the next last until the function returns, so the environment is restored
    // before the caller goes on.
    platform::ScopedPlatformProfile profile(path.profile);
    ImagingEnvironment::Override env({.bridgeAvailable = path.bridge});
    c32bppDIB s;
    fillSurface(s, w, h, pixels, 0);
    s.setHighQualityInterpolation(highQuality);
    QImage canvas = whiteCanvas(canvasSize.width(), canvasSize.height());
    // The two zeros after destH are the source position. A failure is recorded, but the canvas is
    // still returned for the caller's checks.
    EXPECT_TRUE(s.Render(&canvas, destX, destY, destW, destH, 0, 0, srcW, 0, 100, true, false, nullptr, -1, 0, angle,
                         false));
    return canvas;
}

TEST(RenderPathChoice, Table)
{
    struct Case {
        const char* name;
        RenderPathInputs in;
        RenderPath expected;
    };
    // The four base inputs combine a platform with and without GDI+; the rows below change one
    // field at a time.
    RenderPathInputs nt5Gdi{.gdiplusEnabled = true, .alphaBlendFriendly = true, .highQuality = true};
    RenderPathInputs nt5NoGdi{.alphaBlendFriendly = true};
    RenderPathInputs win98Gdi{.gdiplusEnabled = true, .highQuality = true};
    RenderPathInputs win9xNoGdi{};
    // Takes the inputs by value, so a change made for one row does not leak into the next.
    auto with = [](RenderPathInputs in, auto change) {
        change(in);
        return in;
    };
    auto scaled = [](RenderPathInputs& in) { in.stretched = true; };
    // A plain drawing prefers AlphaBlend where the platform has it, even with GDI+ enabled.
    // Scaling moves it to GDI+ if that is enabled and otherwise stays with AlphaBlend. Mirroring
    // or a light change without GDI+ needs the own code. A token counts only when GDI+ is enabled.
    const Case cases[] = {
        {"NT5+GDI+ same size", nt5Gdi, RenderPath::AlphaBlend},
        {"NT5+GDI+ scaled", with(nt5Gdi, scaled), RenderPath::GdiPlus},
        {"NT5 same size", nt5NoGdi, RenderPath::AlphaBlend},
        {"NT5 scaled (halftone)", with(nt5NoGdi, scaled), RenderPath::AlphaBlend},
        {"Win98+GDI+", win98Gdi, RenderPath::GdiPlus},
        {"Win98+GDI+ scaled", with(win98Gdi, scaled), RenderPath::GdiPlus},
        {"Win9x", win9xNoGdi, RenderPath::Own},
        {"Win9x scaled", with(win9xNoGdi, scaled), RenderPath::Own},
        {"mirrored", with(nt5Gdi, [](auto& in) { in.mirrored = true; }), RenderPath::GdiPlus},
        {"mirrored without GDI+", with(nt5NoGdi, [](auto& in) { in.mirrored = true; }), RenderPath::Own},
        {"grey", with(nt5Gdi, [](auto& in) { in.grayScale = 0; }), RenderPath::GdiPlus},
        {"light", with(nt5NoGdi, [](auto& in) { in.lightAdjustment = 5; }), RenderPath::Own},
        {"keep GDI+ active", with(nt5Gdi, [](auto& in) { in.keepGdiplusActive = true; }), RenderPath::GdiPlus},
        {"shared token", with(nt5Gdi, [](auto& in) { in.gdiToken = 7; }), RenderPath::GdiPlus},
        {"token without GDI+", with(nt5NoGdi, [](auto& in) { in.gdiToken = 7; }), RenderPath::AlphaBlend},
    };
    for (const Case& c : cases) EXPECT_EQ(chooseRenderPath(c.in), c.expected) << c.name;
}

TEST(RenderOwnPath, BlendTableOnHostAndCanvas)
{
    struct Case {
        const char* name;
        Bgra source;
        int opacity;
        int grey;
        Bgra target;
        Bgra expectedHost;
    };
    // Colours are premultiplied and c is the opacity scaled to 255. At c 127 an opaque red over
    // white leaves 128 of the target: blue 128, red 127 + 128 = 255. A partial pixel scales its
    // alpha as well: 128 * 127 / 255 = 63, so blue is 255 - 63 = 192.
    const Case cases[] = {
        {"opaque copies", {10, 20, 30, 255}, 100, -1, {200, 200, 200, 255}, {10, 20, 30, 255}},
        {"A128 over white", {0, 0, 128, 128}, 100, -1, {255, 255, 255, 255}, {127, 127, 255, 255}},
        {"opacity 150 is c 127", {0, 0, 255, 255}, 150, -1, {255, 255, 255, 255}, {128, 128, 255, 255}},
        {"c<255 over transparent host", {0, 0, 255, 255}, 50, -1, {0, 0, 0, 0}, {0, 0, 127, 127}},
        {"partial pixel at opacity 50", {0, 0, 128, 128}, 50, -1, {255, 255, 255, 255}, {192, 192, 255, 255}},
        {"grey replaces colour", {10, 20, 30, 255}, 100, 0, {0, 0, 0, 255}, {22, 22, 22, 255}},
        {"grey at opacity 50", {10, 20, 30, 255}, 50, 0, {200, 200, 200, 255}, {111, 111, 111, 255}},
        {"grey of a partial pixel", {0, 0, 128, 128}, 100, 0, {255, 255, 255, 255}, {165, 165, 165, 255}},
        {"alpha 0 leaves the target", {0, 0, 0, 0}, 100, -1, {1, 2, 3, 4}, {1, 2, 3, 4}},
    };
    platform::ScopedPlatformProfile env(profileWin95());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c32bppDIB s, host;
        fillSurface(s, 1, 1, {c.source});
        fillSurface(host, 1, 1, {c.target});
        // The zero sizes stand for the picture's own size, so the single pixel is drawn.
        EXPECT_TRUE(s.Render(nullptr, 0, 0, 0, 0, 0, 0, 0, 0, c.opacity, true, false, &host, c.grey, 0, 0, false));
        EXPECT_EQ(pixelAt(host, 0, 0), c.expectedHost);

        QImage canvas(1, 1, QImage::Format_RGB32);
        canvas.fill(rgbOf(c.target));
        EXPECT_TRUE(s.Render(&canvas, 0, 0, 0, 0, 0, 0, 0, 0, c.opacity, true, false, nullptr, c.grey, 0, 0, false));
        // The canvas has no alpha, so the expected colours are compared as opaque, and a
        // transparent target counts as black.
        EXPECT_EQ(canvas.pixel(0, 0), rgbOf(c.expectedHost) | 0xFF000000u);
    }
}

TEST(Render, OpacityAndEmptySurface)
{
    c32bppDIB empty;
    QImage canvas = whiteCanvas(2, 2);
    // An empty surface is refused even at opacity 0, where a filled one reports success below.
    EXPECT_FALSE(empty.Render(&canvas, 0, 0, 0, 0, 0, 0, 0, 0, 0, true, false, nullptr, -1, 0, 0, false));
    EXPECT_FALSE(empty.Render(&canvas, 0, 0, 0, 0, 0, 0, 0, 0, 100, true, false, nullptr, -1, 0, 0, false));
    c32bppDIB s;
    fillSurface(s, 1, 1, {kRed}, 0);
    // Nothing is visible at 0 or less, so the call succeeds and leaves the canvas white.
    for (int opacity : {0, -5}) {
        EXPECT_TRUE(s.Render(&canvas, 0, 0, 0, 0, 0, 0, 0, 0, opacity, true, false, nullptr, -1, 0, 0, false));
        EXPECT_EQ(canvas.pixel(0, 0), qRgb(255, 255, 255));
    }
    // There is neither a canvas nor a host surface to draw on.
    EXPECT_FALSE(s.Render(nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 100, true, false, nullptr, -1, 0, 0, false));
    // Source x 1 lies beyond a picture one pixel wide, so no part of it is left to draw.
    EXPECT_FALSE(s.Render(&canvas, 0, 0, 0, 0, 1, 0, 0, 0, 100, true, false, nullptr, -1, 0, 0, false));
    for (int opacity : {100, 200}) {
        // Cleared on each round, so the red must come from this drawing and not from the one
        // before.
        canvas.fill(Qt::white);
        EXPECT_TRUE(s.Render(&canvas, 0, 0, 0, 0, 0, 0, 0, 0, opacity, true, false, nullptr, -1, 0, 0, false));
        EXPECT_EQ(canvas.pixel(0, 0), qRgb(255, 0, 0));
    }
}

TEST(Render, OrientationAgreesOnEveryPath)
{
    const std::vector<Bgra> picture = {kRed, kGreen, kBlue, kWhite};
    struct Orientation {
        const char* name;
        int destW, destH, srcW;
        std::vector<Bgra> expected;  // the four 2x2 blocks, top row first
    };
    // A negative size mirrors along its axis. The source width -10 mirrors as well, and reaching
    // past the two pixels of the picture does not change the result.
    const Orientation orientations[] = {
        {"normal", 4, 4, 0, {kRed, kGreen, kBlue, kWhite}},
        {"mirrored H", -4, 4, 0, {kGreen, kRed, kWhite, kBlue}},
        {"mirrored V", 4, -4, 0, {kBlue, kWhite, kRed, kGreen}},
        {"both", -4, -4, 0, {kWhite, kBlue, kGreen, kRed}},
        {"negative source width", 4, 4, -10, {kGreen, kRed, kWhite, kBlue}},
    };
    for (const PathSetup& path : {kAlphaBlend, kGdiplus, kOwn}) {
        for (const Orientation& o : orientations) {
            SCOPED_TRACE(testing::Message() << path.name << " " << o.name);
            // The AlphaBlend environment draws mirrored pictures on the own path.
            const QImage canvas = draw(path, 2, 2, picture, {4, 4}, 0, 0, o.destW, o.destH, o.srcW);
            // Each source pixel fills a 2 x 2 block. Its upper left and lower right pixels are
            // checked, so a picture shifted by one pixel fails too.
            for (int block = 0; block < 4; ++block)
                for (auto [dx, dy] : {std::pair{0, 0}, {1, 1}})
                    expectNear(canvas.pixel(2 * (block % 2) + dx, 2 * (block / 2) + dy), rgbOf(o.expected[block]),
                               1);
        }
    }
}

TEST(Render, NegativeDestinationShowsTheSamePartOnEveryPath)
{
    const std::vector<Bgra> picture = {kRed, kGreen, kBlue, kWhite};
    for (const PathSetup& path : {kAlphaBlend, kGdiplus, kOwn}) {
        for (int destW : {4, -4}) {
            SCOPED_TRACE(testing::Message() << path.name << " " << destW);
            // Starts one pixel outside the canvas, so the first row and column are cut off and 3 x
            // 3 pixels remain.
            const QImage clipped = draw(path, 2, 2, picture, {6, 6}, -1, -1, destW, 4);
            const QImage whole = draw(path, 2, 2, picture, {6, 6}, 1, 1, destW, 4);
            // The whole drawing starts two pixels further right and down, hence the offset of 2.
            // Squeezing the picture into the visible part, instead of cutting it, would fail here.
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 3; ++x) expectNear(clipped.pixel(x, y), whole.pixel(x + 2, y + 2), 1);
            // The drawing ends at -1 + 4 = 3, so this pixel is the first one outside it.
            expectNear(clipped.pixel(3, 3), qRgb(255, 255, 255), 0);
        }
    }
}

TEST(Render, CenterOnDestXY)
{
    platform::ScopedPlatformProfile env(profileWin95());
    c32bppDIB s;
    fillSurface(s, 1, 1, {kRed}, 0);
    QImage canvas = whiteCanvas(400, 300);
    // Centred on (200,100), a size of 100 x 50 starts at (150,75) and ends with pixel (249,124).
    ASSERT_TRUE(s.Render(&canvas, 200, 100, 100, 50, 0, 0, 0, 0, 100, true, false, nullptr, -1, 0, 0, true));
    EXPECT_EQ(canvas.pixel(150, 75), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(249, 124), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(149, 75), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(250, 124), qRgb(255, 255, 255));
}

TEST(Render, WholeTurnsAreUnturnedAndHalfDegreeTakesTheRotationPath)
{
    const std::vector<Bgra> picture = {kRed, kGreen, kBlue, kWhite};
    const QImage reference = draw(kOwn, 2, 2, picture, {8, 8}, 2, 2, 4, 4);
    // At half a degree the corners of a 4 x 4 drawing move by about 0.02 pixels, so the result
    // must still equal the unturned one exactly.
    for (float angle : {360.f, -720.f, 0.5f}) {
        SCOPED_TRACE(angle);
        EXPECT_EQ(draw(kOwn, 2, 2, picture, {8, 8}, 2, 2, 4, 4, 0, angle), reference);
    }
}

TEST(Render, OwnRotationDrawsTheDiagonalSquareCentred)
{
    const QImage canvas = draw(kOwn, 10, 10, std::vector<Bgra>(100, kRed), {20, 20}, 5, 5, 10, 10, 0, 45);
    // A 14 x 14 square from (3,3): its corners lie outside the turned picture.
    EXPECT_EQ(canvas.pixel(10, 10), qRgb(255, 0, 0));
    // The tips of the turned square lie about 7 pixels from the centre (10,10), so a point 6 away
    // is still red and one 8 away is white.
    EXPECT_EQ(canvas.pixel(10, 4), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(4, 10), qRgb(255, 0, 0));
    for (auto [x, y] : {std::pair{3, 3}, {16, 3}, {3, 16}, {16, 16}, {10, 2}, {2, 10}, {17, 10}, {10, 17}})
        EXPECT_EQ(canvas.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
}

TEST(Render, QuarterTurnMovesTheMarkedCornerClockwise)
{
    // Blue apart from a red upper left quarter, so the direction of the turn can be seen.
    std::vector<Bgra> picture(100, kBlue);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) picture[static_cast<std::size_t>(y * 10 + x)] = kRed;
    for (const PathSetup& path : {kGdiplus, kOwn}) {
        SCOPED_TRACE(path.name);
        // The picture covers 5 to 14 in both directions. A positive angle turns clockwise, so the
        // red quarter moves to the upper right, around (12,7).
        const QImage canvas = draw(path, 10, 10, picture, {20, 20}, 5, 5, 10, 10, 0, 90);
        expectNear(canvas.pixel(12, 7), qRgb(255, 0, 0), 1);
        expectNear(canvas.pixel(7, 7), qRgb(0, 0, 255), 1);
        expectNear(canvas.pixel(12, 12), qRgb(0, 0, 255), 1);
    }
}

TEST(Render, HighQualityStretchKeepsRowsInPlace)
{
    const std::vector<Bgra> picture = {kRed, kGreen, kBlue, kWhite};
    const QImage canvas = draw(kOwn, 2, 2, picture, {4, 4}, 0, 0, 4, 4, 0, 0, true);
    // The corners must keep their pure colours; rows drawn upside down would swap red with blue.
    EXPECT_EQ(canvas.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(3, 0), qRgb(0, 255, 0));
    EXPECT_EQ(canvas.pixel(0, 3), qRgb(0, 0, 255));
    EXPECT_EQ(canvas.pixel(3, 3), qRgb(255, 255, 255));
    // Lies between red and green in the first row, where smoothing mixes the two half and half.
    expectNear(canvas.pixel(1, 0), qRgb(127, 127, 0), 1);
}

TEST(Render, UnscaledDrawingOnAHostStaysSharpWithSmoothingAskedFor)
{
    // The host's painter flips rows; smoothing must not blend neighbours when nothing is scaled.
    const std::vector<Bgra> picture = {{10, 10, 10, 255}, {20, 20, 20, 255}, {30, 30, 30, 255}, {40, 40, 40, 255}};
    for (const PathSetup& path : {kAlphaBlend, kGdiplus}) {
        SCOPED_TRACE(path.name);
        platform::ScopedPlatformProfile profile(path.profile);
        ImagingEnvironment::Override env({.bridgeAvailable = path.bridge});
        c32bppDIB s, host;
        fillSurface(s, 2, 2, picture, 0);
        s.setHighQualityInterpolation(true);
        fillSurface(host, 2, 2, std::vector<Bgra>(4, kWhite), 0);
        // The destination is 2 x 2 like the picture, so nothing is scaled even though smoothing is
        // on.
        ASSERT_TRUE(s.Render(nullptr, 0, 0, 2, 2, 0, 0, 0, 0, 100, true, true, &host, -1, 0, 0, false));
        // The pixels are grey and ten levels apart, so comparing blue exactly is enough to show a
        // blend or swapped rows.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(pixelAt(host, i % 2, i / 2)[0], picture[std::size_t(i)][0]) << i;
    }
}

TEST(GdiplusBridge, ColourMatrixOnAHost)
{
    struct Case {
        const char* name;
        int opacity, grey;
        float light;
        Bgra expected;
    };
    // Lightness 10 adds a tenth of 255, about 26, to each colour: 10 becomes 36. Opacity 50 over
    // white gives the mean, (10 + 255) / 2, about 132.
    const Case cases[] = {
        {"grey", 100, 0, 0, {22, 22, 22, 255}},
        {"lightness", 100, -1, 10, {36, 46, 56, 255}},
        {"opacity", 50, -1, 0, {132, 137, 142, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c32bppDIB s, host;
        fillSurface(s, 1, 1, {{10, 20, 30, 255}}, 0);
        fillSurface(host, 1, 1, {kWhite}, 0);
        cGDIPlus bridge;
        ASSERT_TRUE(bridge.RenderGDIplus(s, nullptr, &host, 0, c.opacity, 0, 0, 1, 1, 0, 0, 1, 1, false, c.grey, 0,
                                         c.light));
        const Bgra p = pixelAt(host, 0, 0);
        // Alpha is compared too. One level of tolerance allows for rounding in the colour matrix.
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(p[i], c.expected[i], 1) << i;
    }
}

TEST(GdiplusBridge, SwitchedOffEveryCallFails)
{
    ImagingEnvironment::Override off({.bridgeAvailable = false});
    c32bppDIB s;
    fillSurface(s, 1, 1, {kRed}, 0);
    QImage canvas = whiteCanvas(1, 1);
    cGDIPlus bridge;
    std::int32_t token = 0;
    EXPECT_FALSE(bridge.isGDIplusOk(token, true));
    // At opacity 0 there is nothing to draw, and the call reports success even with the bridge
    // off. The next call differs in opacity alone and fails.
    EXPECT_TRUE(bridge.RenderGDIplus(s, &canvas, nullptr, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, false, -1, 0, 0));
    EXPECT_FALSE(bridge.RenderGDIplus(s, &canvas, nullptr, 0, 100, 0, 0, 1, 1, 0, 0, 1, 1, false, -1, 0, 0));
    std::vector<std::uint8_t> out;
    EXPECT_FALSE(bridge.SaveToPNG(out, s, 0));
    EXPECT_FALSE(bridge.SaveToJPG(out, s, 90, 0, 0));
    const Bytes png = encodeWithQt(asymmetricImage(2, 2), "png");
    EXPECT_FALSE(bridge.LoadPictureGDIplus(nullptr, png, s, 0));
    // The failed load left the surface as it was: width 1, not the 2 of the PNG.
    EXPECT_EQ(s.Width(), 1);
}

}  // namespace
