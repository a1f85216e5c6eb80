// Pixel effects: kernels, brightness and contrast, HSV, emboss, plasma.

#include <cmath>
#include <numbers>

#include "ostra/editing/core/effects.h"
#include "ostra/editing/core/picture_ops.h"
#include "ostra/editing/core/random_source.h"
#include "surface_fixture.h"

namespace editingtest {
namespace {

// Supplies flat grey pictures, on which an effect's result can be worked out by hand. The tests
// call the pixel effects directly on bitmaps and compare single pixels, mostly at the places where
// a window leaves the picture, a value leaves the byte range or a random field meets its edge. The
// last test goes through the editing surface instead, to check what it refuses, how a selection
// limits an effect and what it marks as changed.
Bitmap grey(int w, int h, std::uint8_t v) { return uniform24(w, h, rgb(v, v, v)); }

TEST(Convolve, EveryKernelOnAUniformPicture)
{
    const Bitmap picture = grey(12, 9, 100);
    for (std::size_t k = 0; k < kernels::all.size(); ++k) {
        const TFilterKernel& kernel = kernels::all[k];
        // On a uniform picture every neighbour is equal, so one expected value serves for all
        // pixels of a kernel. The kernels are told apart by address, which ties these numbers to
        // the order of kernels::all.
        const int expected = &kernel == &kernels::all[3] ? 255 : (&kernel == &kernels::all[5] ? 0 : (&kernel == &kernels::all[8] ? 230 : 100));
        const Bitmap result = convolve(picture, kernel);
        // Windows that stay on drawn source pixels: the margin above ends at column W - 1,
        // the margin to the left at row H - 1.
        for (int y = 0; y <= 9 - 3; ++y)
            for (int x = 2; x <= 12 - 5; ++x) ASSERT_EQ(GetPixel24(result, x, y)->g, expected) << k << " " << x << "," << y;
    }
}

TEST(Convolve, MarginAndOrientation)
{
    Bitmap picture(6, 6, PixelFormat::pf24);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) SetPixel24(picture, x, y, {std::uint8_t(10 * x + y), 0, 0});
    // With a single weight set, the result is a copy of the one source pixel that weight reads,
    // which shows how the kernel lies over the picture.
    TFilterKernel pick{};
    pick.weights[0] = 1;  // row 0, column 0
    const Bitmap result = convolve(picture, pick);
    // Row 0 of the kernel reads the lower row: result (2, 0) takes source (0, 2), whose value is
    // 10 * 0 + 2 = 2.
    for (int y = 0; y < 4; ++y)
        for (int x = 2; x < 6; ++x) EXPECT_EQ(GetPixel24(result, x, y)->b, GetPixel24(picture, x - 2, y + 2)->b);
    // The first two columns reach past the left edge and read the margin, which holds row 4 here:
    // values 4 and 14, not those of row 2.
    EXPECT_EQ(GetPixel24(result, 0, 0)->b, GetPixel24(picture, 0, 4)->b);
    EXPECT_EQ(GetPixel24(result, 1, 0)->b, GetPixel24(picture, 1, 4)->b);
    // The last two rows have no full window and stay white.
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(GetPixel24(result, x, 4)->b, 255);
        EXPECT_EQ(GetPixel24(result, x, 5)->b, 255);
    }
    // A 1 by 1 area is too small for the kernel, so the picture comes back unchanged.
    EXPECT_EQ(convolve(picture, pick, QRect(0, 0, 1, 1)), picture);
}

TEST(BrightnessContrast, Tables)
{
    struct Case {
        int contrast, brightness;
        std::uint8_t in, out;
    };
    // Brightness shifts and clamps: 0 + 100 = 100, 255 + 100 stays 255, 200 - 255 ends at 0.
    // Contrast -127 squeezes the lower half to 127 and the upper half to 128, so the halves never
    // meet.
    const Case cases[] = {{0, 100, 0, 100}, {0, 100, 255, 255}, {0, -255, 200, 0}, {-127, 0, 0, 127},
                          {-127, 0, 127, 127}, {-127, 0, 128, 128}, {-127, 0, 255, 128}, {0, 0, 77, 77}};
    for (const Case& k : cases) {
        Bitmap b = grey(1, 1, k.in);
        AdjustBrightnessContrast(b, k.contrast, k.brightness);
        EXPECT_EQ(GetPixel24(b, 0, 0)->g, k.out) << k.contrast << " " << k.brightness << " " << int(k.in);
    }
    // Holds each byte value once in blue and once in green, so the neutral setting is checked over
    // the whole table.
    const Bitmap random = [] {
        Bitmap b(16, 16, PixelFormat::pf24);
        for (int i = 0; i < 256; ++i) SetPixel24(b, i % 16, i / 16, {std::uint8_t(i), std::uint8_t(255 - i), 7});
        return b;
    }();
    Bitmap same = random;
    AdjustBrightnessContrast(same, 0, 0);
    EXPECT_EQ(same, random);
}

TEST(Hsv, Conversions)
{
    // Hue is in degrees, saturation and value run to 255. Bgr lists blue first, so {0, 0, 255}
    // below is red.
    EXPECT_EQ(RgbToHsv(255, 0, 0), (Hsv{0, 255, 255}));
    EXPECT_EQ(HsvToRgb(120, 255, 255), (Bgr{0, 255, 0}));
    EXPECT_EQ(HsvToRgb(0, 0, 77), (Bgr{77, 77, 77}));
    const Hsv red = RgbToHsv(255, 0, 0);
    // A hue one full turn too high still gives the same colour.
    EXPECT_EQ(HsvToRgb(red.h + 360, red.s, red.v), (Bgr{0, 0, 255}));
    // A negative hue is not wrapped round: -30 gives black, not the colour at 330.
    EXPECT_EQ(HsvToRgb(-30, 255, 255), (Bgr{0, 0, 0}));
}

TEST(Emboss, ShadesAndClamp)
{
    // The angles are taken as radians, as the dialog passes them: elevation 45 is 45 radians.
    Bitmap flat = grey(8, 8, 90);
    EmbossBitmap(flat, 1, false, 0, 45);
    // A flat surface is shaded by the elevation alone, whatever its grey: sin(45) is about 0.851,
    // times 255.9 is 217.7, rounded to 218.
    EXPECT_EQ(GetPixel24(flat, 2, 2)->g, int(std::nearbyint(std::sin(45.0) * 255.9)));
    EXPECT_EQ(GetPixel24(flat, 2, 2)->g, 218);
    EXPECT_EQ(GetPixel24(flat, 7, 7)->g, 255);  // not computed: stays white

    Bitmap low = grey(8, 8, 90);
    EmbossBitmap(low, 1, false, 0, 5);  // sin 5 < 0: a flat shade of 0, not a wrapped byte
    EXPECT_EQ(GetPixel24(low, 2, 2)->g, 0);

    // A horizontal edge, bright below: lit from pi/2, darker from 3 pi/2.
    Bitmap edge = grey(8, 8, 0);
    for (int y = 4; y < 8; ++y)
        for (int x = 0; x < 8; ++x) SetPixel24(edge, x, y, {200, 200, 200});
    Bitmap litBelow = edge;
    Bitmap litAbove = edge;
    EmbossBitmap(litBelow, 1, false, std::numbers::pi / 2, std::numbers::pi / 4);
    EmbossBitmap(litAbove, 1, false, 3 * std::numbers::pi / 2, std::numbers::pi / 4);
    EXPECT_GT(GetPixel24(litBelow, 3, 2)->g, GetPixel24(litAbove, 3, 2)->g);
}

TEST(Plasma, TilesAndEdges)
{
    for (std::uint32_t seed : {1u, 2u, 3u, 99u}) {
        SeededRandomSource random(seed);
        const auto v = MakePlasma(700, 64, 64, random);
        for (int i = 0; i < 64; ++i) {
            // First and last column must match, and below that first and last row, so that copies
            // laid side by side show no seam.
            EXPECT_EQ(v[std::size_t(i) * 64], v[std::size_t(i) * 64 + 63]) << seed;
            EXPECT_EQ(v[std::size_t(i)], v[std::size_t(63) * 64 + i]) << seed;
        }
        SeededRandomSource again(seed);
        // At 65 the field fills only the first 64 columns and rows; the last of each stays 0.
        const auto odd = MakePlasma(700, 65, 65, again);
        for (int i = 0; i < 65; ++i) {
            EXPECT_EQ(odd[std::size_t(i) * 65 + 64], 0);
            EXPECT_EQ(odd[std::size_t(64) * 65 + i], 0);
        }
        // Counts zeros in the filled part, since cells that were skipped there would also be 0.
        int zeros = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) zeros += odd[std::size_t(y) * 65 + x] == 0;
        EXPECT_LE(zeros, 4);  // only seeds that drew 0
    }
    SeededRandomSource random(5);
    // With one side of length 1 there is nothing to subdivide, and the result is all zeros of the
    // right size.
    EXPECT_EQ(MakePlasma(700, 1, 9, random), std::vector<std::int32_t>(9, 0));
    EXPECT_EQ(MakePlasma(700, 9, 1, random), std::vector<std::int32_t>(9, 0));
}

using SurfaceEffects = SurfaceTest;

TEST_F(SurfaceEffects, RefusalsAndSelections)
{
    // Each operation refuses an 8-bit picture with a message of its own, checked in call order.
    ed.Assign(Bitmap(4, 4, PixelFormat::pf8));
    ed.ApplyFilter(kernels::Blur);
    ed.BrightnessContrast(10, 10);
    ed.FillPlasma(700);
    EXPECT_EQ(prompter.messageTexts(),
              (QStringList{"Filters only apply to 24bpp images", "This operation requires 24 bits per pixel",
                           "Plasma only applies to 24bpp images"}));

    ed.Assign(grey(10, 10, 100));
    dragFromTo({0, 0}, {3, 3});
    ed.ColorizeRGB(10, 0, 0);
    // The selection includes its end corner: (3, 3) goes from 100 to 110, while (4, 4) stays. The
    // selection is still there afterwards.
    EXPECT_EQ(at(3, 3), rgb(110, 100, 100));
    EXPECT_EQ(at(4, 4), rgb(100, 100, 100));
    EXPECT_TRUE(ed.HasSelection);

    SeededRandomSource random(3);
    // A seeded source makes the plasma the same on each run.
    ed.setRandomSource(&random);
    ed.Assign(grey(16, 16, 0));
    ed.FillPlasma(700);
    EXPECT_EQ(*GetPixel24(ed.picture(), 0, 0), *GetPixel24(ed.picture(), 15, 0));
    // The plasma fill changes the pixels without marking the picture dirty.
    EXPECT_FALSE(ed.IsDirty);
}

}  // namespace
}  // namespace editingtest
