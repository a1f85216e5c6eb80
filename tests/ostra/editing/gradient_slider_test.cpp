// Gradient rendering and the slider's geometry.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ostra/editing/core/gradient.h"
#include "ostra/editing/core/raster_canvas.h"
#include "ostra/editing/core/slider_geometry.h"

namespace {

using namespace ostra;
using namespace ostra::edit;

// Renders small gradients between two fixed colours and compares chosen pixels with ScaleStep,
// which gives the colour at a step out of a total. The three channels end at different values, so
// swapped channels would show. The last test covers the slider's arithmetic without a widget: a
// position is turned into a thumb rectangle and back again.
constexpr TColor kBegin = rgb(0, 0, 0);
constexpr TColor kEnd = rgb(250, 100, 50);

// The canvas wants a bitmap it may write to; the cast is acceptable as only a pixel is read here.
TColor at(const Bitmap& b, int x, int y) { return *RasterCanvas(const_cast<Bitmap&>(b)).pixel(x, y); }

TEST(Gradient, VertCenter)
{
    const Bitmap b = renderGradient(TGradientStyle::gsVertCenter, kBegin, kEnd, 255, 0, false, 4, 10);
    EXPECT_EQ(at(b, 0, 0), kBegin);
    // Ten rows make two halves of five steps. The end colour sits in row 5, so the lower half runs
    // back from step 4 in row 6 to step 1 in row 9, and only row 0 has the pure start colour.
    EXPECT_EQ(at(b, 2, 9), ScaleStep(kBegin, kEnd, 1, 5));
    EXPECT_EQ(at(b, 1, 4), ScaleStep(kBegin, kEnd, 4, 5));
    EXPECT_EQ(at(b, 1, 6), ScaleStep(kBegin, kEnd, 4, 5));
    EXPECT_EQ(at(b, 3, 5), kEnd);
}

TEST(Gradient, Radial1FromStraightUp)
{
    const int size = 101;
    const Bitmap b = renderGradient(TGradientStyle::gsRadial1, kBegin, kEnd, 255, 0, false, size, size);
    const int c = size / 2;
    auto sample = [&](double degrees) {
        const double a = degrees * std::numbers::pi / 180;
        // Degrees run clockwise from straight up, so x uses the sine and y subtracts the cosine.
        // The radius of 40 stays inside the picture, whose centre is 50.
        return at(b, c + int(std::lround(40 * std::sin(a))), c - int(std::lround(40 * std::cos(a))));
    };
    EXPECT_EQ(sample(0.5), kBegin);
    EXPECT_EQ(sample(179.5), ScaleStep(kBegin, kEnd, 179, 180));
    EXPECT_EQ(sample(180.5), ScaleStep(kBegin, kEnd, 179, 180));
    for (int a = 10; a < 350; a += 20) {
        // The second half mirrors the first: 190 degrees uses step 359 - 190 = 169.
        const int k = a < 180 ? a : 359 - a;
        const int red = redOf(sample(a + 0.5));
        // Rounding to whole pixels shifts the angle a little; one step changes red by about 1.4,
        // so 3 allows some two steps.
        EXPECT_NEAR(red, redOf(ScaleStep(kBegin, kEnd, k, 180)), 3) << a;
    }
}

TEST(Gradient, HorizontalCoversEveryColumnAndCtl3D)
{
    const Bitmap b = renderGradient(TGradientStyle::gsHorizontal, kBegin, rgb(255, 255, 255), 255, 0, false, 256, 3);
    // From black to white over 256 columns, each column must differ from the last by exactly one.
    for (int x = 0; x < 256; ++x) EXPECT_EQ(redOf(at(b, x, 1)), x) << x;

    const Bitmap framed = renderGradient(TGradientStyle::gsVertical, kBegin, kEnd, 255, 0, true, 20, 12);
    EXPECT_EQ(at(framed, 0, 0), 0x808080u);
    EXPECT_EQ(at(framed, 1, 1), kBlack);
    EXPECT_EQ(at(framed, 19, 11), kWhite);
    EXPECT_EQ(at(framed, 18, 10), 0xC0C0C0u);
    EXPECT_EQ(at(framed, 19, 0), kWhite);  // top-right corner: the bottom-right colour
}

TEST(Gradient, GuardsAndCache)
{
    // Sizes and step counts that leave no step to draw still have to give the start colour.
    for (const auto& [style, w, h, steps] :
         {std::tuple{TGradientStyle::gsVertCenter, 5, 1, 255}, {TGradientStyle::gsHorizCenter, 1, 5, 255},
          {TGradientStyle::gsHorizontal, 5, 5, 0}, {TGradientStyle::gsRectangle, 5, 5, 0}}) {
        const Bitmap b = renderGradient(style, kBegin, kEnd, steps, 0, false, w, h);
        EXPECT_EQ(at(b, 0, 0), kBegin);
    }
    const Bitmap none = renderGradient(TGradientStyle::gsVertical, kBegin, kEnd, -1, 0, false, 5, 5);
    // A negative step count draws nothing, and the bitmap stays white.
    EXPECT_EQ(at(none, 2, 2), kWhite);
    // These two only have to return; a single pixel leaves no room inside the frame.
    renderGradient(TGradientStyle::gsElliptic, kBegin, kEnd, 255, 0, true, 1, 1);
    renderGradient(TGradientStyle::gsRadial2, kBegin, kEnd, 255, 30, false, 1, 7);

    THarmGradient g;
    g.Paint();
    EXPECT_FALSE(g.needsRepaint());
    // Setting the value it already has must not trigger a repaint, while a different one must.
    g.setSteps(255);
    EXPECT_FALSE(g.needsRepaint());
    g.setSteps(10);
    EXPECT_TRUE(g.needsRepaint());
    g.Paint();
    EXPECT_EQ(g.bitmap().width(), 75);
}

TEST(SliderGeometry, KeyStepsAndPlacement)
{
    EXPECT_EQ(keyStep(-100, 100), 20);
    EXPECT_EQ(keyStep(0, 360), 36);
    // A tenth of the range, but at least 1: here 9 / 10 would otherwise leave the keys without
    // effect.
    EXPECT_EQ(keyStep(1, 10), 1);

    for (const auto& [w, h, vertical] : {std::tuple{100, 15, false}, {201, 20, false}, {15, 100, true}, {30, 257, true}}) {
        SliderGeometry g{w, h, vertical, 8, 8, -10, 10};
        for (int p = g.min; p <= g.max; ++p) {
            const QRect thumb = placeThumb(g, p);
            const QPoint centre(thumb.left() + g.halfThumbWidth(), thumb.top() + g.halfThumbHeight());
            // Placing the thumb and reading its centre back may be off by one position, as pixels
            // are whole.
            EXPECT_NEAR(positionFromPoint(g, centre.x(), centre.y()), p, 1) << w << "x" << h << " " << p;
        }
    }

    // With min equal to max there is no range to divide by. The thumb rests at the left, or at the
    // bottom when vertical, any point gives the one position, and there is one tick.
    SliderGeometry flat{100, 15, false, 8, 8, 5, 5};
    EXPECT_EQ(placeThumb(flat, 5).left(), 0);
    EXPECT_EQ(positionFromPoint(flat, 50, 5), 5);
    SliderGeometry flatVertical{15, 100, true, 8, 8, 5, 5};
    EXPECT_EQ(placeThumb(flatVertical, 5).bottom(), 99);
    EXPECT_EQ(tickPositions(flat, grooveOf(flat, 1)).size(), 1u);
}

}  // namespace
