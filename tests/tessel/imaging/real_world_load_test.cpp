// Pictures that real files hold and the platform stand-ins must give the same way
// on every load: 16-bit PNGs with a transparent colour, RLE gaps, alpha BMPs and
// OS/2 BMPs with short palettes. Every road of the surface is tried twice.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ostra/formats/core/bmp.h"
#include "support/png_test_builder.h"
#include "support/hostile_input.h"
#include "surface_fixtures.h"
#include "tessel/imaging/bmp_parser.h"
#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/gdiplus_bridge.h"
#include "tessel/imaging/imaging_environment.h"
#include "tessel/imaging/png_parser.h"

using namespace tessel::imaging;
using namespace fixtures;

namespace {

// Top row first, B, G, R, A.
using Pixels = std::vector<Bgra>;

// Walks the rows from the top, like the two reference decoders below, so that the vectors can be
// compared directly.
Pixels pixelsOf(const c32bppDIB& s)
{
    Pixels pixels;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) pixels.push_back(pixelAt(s, x, y));
    return pixels;
}

// Qt's decode with its colours unblended and alpha 255.
Pixels opaqueQtDecode(const Bytes& bytes)
{
    const QImage image = decodeWithQt(bytes).convertToFormat(QImage::Format_ARGB32);
    Pixels pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            // Drops the alpha instead of blending with it: a red of 0xF8 at alpha 0x80 stays 0xF8.
            pixels.push_back({std::uint8_t(qBlue(c)), std::uint8_t(qGreen(c)), std::uint8_t(qRed(c)), 255});
        }
    return pixels;
}

// ostra's reader of the same bytes, made opaque.
Pixels opaqueOstraDecode(const Bytes& bytes)
{
    ostra::Bitmap bitmap = ostra::loadBmp(bytes);
    // After the conversion a pixel takes three bytes in B, G, R order, which the step of 3 * x
    // below relies on.
    bitmap.convertTo(ostra::PixelFormat::pf24);
    Pixels pixels;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) {
            const std::uint8_t* p = bitmap.scanLine(y) + 3 * x;
            pixels.push_back({p[0], p[1], p[2], 255});
        }
    return pixels;
}

using Road = std::function<bool(const Bytes&, c32bppDIB&)>;

// A way to load bytes into a surface, with the name that the trace shows when it fails.
struct NamedRoad {
    const char* name;
    Road load;
};

std::vector<NamedRoad> loadRoads(const std::filesystem::path& folder)
{
    const auto stream = [](bool bridge) {
        // Captures bridge by value, since the returned function outlives the parameter.
        return [bridge](const Bytes& bytes, c32bppDIB& s) {
            // Lives until the load has returned, so the setting does not reach the next road.
            ImagingEnvironment::Override environment({.bridgeAvailable = bridge});
            return s.LoadPicture_Stream(bytes, 0, 0, 0, 0, false, 32);
        };
    };
    return {
        {"stream, bridge first", stream(true)},
        {"stream, bridge off", stream(false)},
        {"file", [folder](const Bytes& bytes, c32bppDIB& s) {
             // The same path is written anew on each call, so a second load reads a freshly
             // written file.
             const auto path = folder / "picture";
             writeFile(path, bytes);
             return s.LoadPicture_File(path, 0, 0, false, 32);
         }},
    };
}

// Adds the BMP parser called directly to the roads that go through the surface.
std::vector<NamedRoad> bmpRoads(const std::filesystem::path& folder)
{
    std::vector<NamedRoad> roads = loadRoads(folder);
    roads.push_back({"LoadStream", [](const Bytes& bytes, c32bppDIB& s) {
                         return cBMPparser::LoadStream(bytes, s, 0, bytes.size());
                     }});
    return roads;
}

void expectEveryRoadGives(const std::vector<NamedRoad>& roads, const Bytes& bytes, const Pixels& expected)
{
    for (const NamedRoad& road : roads) {
        // Both loads start with a fresh surface, so a difference in the second one points to state
        // kept outside it.
        for (int attempt = 0; attempt < 2; ++attempt) {
            SCOPED_TRACE(std::string(road.name) + ", load " + std::to_string(attempt + 1));
            c32bppDIB s;
            // A failed assertion leaves this helper, not the calling test; the remaining roads and
            // attempts are then skipped.
            ASSERT_TRUE(road.load(bytes, s));
            EXPECT_EQ(pixelsOf(s), expected);
        }
    }
}

class RealWorldLoad : public ::testing::Test {
protected:
    // If the folder could not be made, this fatal failure keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    std::filesystem::path folder() const { return dir_.path().toStdString(); }

    QTemporaryDir dir_;
};

TEST_F(RealWorldLoad, SixteenBitPngsWithATransparentColourGiveTheOwnDecodersPixels)
{
    using namespace imaging_test;
    constexpr std::uint16_t key = 0x1234;
    // Grey and RGB, where tRNS names one colour instead of a list of alphas.
    for (const int colorType : {0, 2}) {
        SCOPED_TRACE(colorType);
        PngPicture picture = randomPicture(7, 5, colorType, 16, false, 11);
        int keyed = 0;
        // Marks pixels 0, 3, 6 up to 33, so keyed ends at 12. Pixel 1, changed below, is not among
        // them.
        for (int i = 0; i < 35; i += 3, ++keyed)
            for (int c = 0; c < picture.channels(); ++c) picture.samples[i * picture.channels() + c] = key;
        // Same low bytes as the key, other high bytes: never transparent.
        picture.samples[1 * picture.channels()] = 0x9934;
        Bytes transparency;
        // One big-endian two-byte sample per channel: two bytes for grey, six for RGB.
        for (int c = 0; c < picture.channels(); ++c) transparency.insert(transparency.end(), {0x12, 0x34});
        const Bytes png = pngBytes(picture, {.palette = {}, .transparency = transparency});

        c32bppDIB own;
        ASSERT_TRUE(cPNGparser::decode(png, own, nullptr));
        const Pixels expected = pixelsOf(own);
        // Checks the reference itself before the roads are held against it. In the grey picture a
        // decoder comparing low bytes alone would also clear pixel 1 and exceed the 12.
        EXPECT_EQ(std::count_if(expected.begin(), expected.end(), [](const Bgra& p) { return p[3] == 0; }), keyed);

        std::vector<NamedRoad> roads = loadRoads(folder());
        // Calls the bridge without the surface's own loader around it.
        roads.push_back({"bridge", [](const Bytes& bytes, c32bppDIB& s) {
                             return cGDIPlus().LoadPictureGDIplus(nullptr, bytes, s, 0);
                         }});
        expectEveryRoadGives(roads, png, expected);
    }
}

// RLE data that skips pixels with a delta, ends lines and the bitmap early.
Bytes rleBmp(int bits, bool truncated)
{
    const bool four = bits == 4;
    common::ByteWriter data;
    auto put = [&](std::initializer_list<std::uint8_t> bytes) { data.append(Bytes(bytes)); };
    put({3, std::uint8_t(four ? 0x12 : 1)});          // bottom row: a run
    put({0, 4});                                       // absolute run of four
    // Four absolute pixels take two bytes at 4 bits and four at 8 bits. Both counts are even, so
    // no padding byte follows.
    if (four) put({0x23, 0x10});
    else put({2, 3, 2, 1});
    put({0, 0});                                       // end of line, two pixels short
    put({2, std::uint8_t(four ? 0x33 : 3)});
    // The run before it ended at x 2 in the second row from the bottom, so drawing goes on at x 5
    // in the third. The skipped pixels are gaps.
    put({0, 2, 3, 1});                                 // delta: three right, one up
    put({2, std::uint8_t(four ? 0x21 : 2)});
    put({0, 0});
    // The row is eight pixels wide, so the ninth pixel of this run has no place in it.
    put({9, std::uint8_t(four ? 0x31 : 1)});           // a run past the right edge
    // When truncated, the data stops right after the long run, without an end marker and with
    // nothing for the two rows above.
    if (!truncated) {
        put({0, 0});
        put({1, std::uint8_t(four ? 0x22 : 2)});
        put({0, 1});                                   // end of bitmap, two rows early
    }
    // Index 0 is deliberately not black: a gap filled with zero bytes would differ from one filled
    // with this colour.
    const std::vector<Bgra> palette = {{10, 20, 30, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}};
    common::ByteWriter out;
    // File header 14, info header 40 and four palette entries of four bytes put the pixels at 70.
    const auto offset = static_cast<std::uint32_t>(54 + 4 * palette.size());
    bmpHeader(out, 8, 6, bits, four ? 2 : 1, offset, static_cast<std::uint32_t>(data.size()), 40,
              static_cast<std::uint32_t>(palette.size()));
    for (const Bgra& p : palette) out.append(p);
    out.append(data.bytes());
    return out.bytes();
}

TEST_F(RealWorldLoad, RleGapsTakePaletteIndexZero)
{
    for (const int bits : {8, 4})
        for (const bool truncated : {false, true}) {
            SCOPED_TRACE("RLE" + std::to_string(bits) + (truncated ? ", truncated" : ""));
            const Bytes bmp = rleBmp(bits, truncated);
            const Pixels expected = opaqueOstraDecode(bmp);
            ASSERT_EQ(expected.size(), 48u);
            ASSERT_EQ(expected[0], (Bgra{10, 20, 30, 255}));  // top left: never drawn
            expectEveryRoadGives(bmpRoads(folder()), bmp, expected);
        }
}

// A BMP with a 108-byte header whose masks include alpha.
Bytes alphaBmp(int bits, std::array<std::uint32_t, 4> masks, const std::vector<std::uint32_t>& topDownValues, int w,
               int h)
{
    common::ByteWriter pixels;
    for (int r = 0; r < h; ++r) {
        for (int x = 0; x < w; ++x) {
            // BMP rows are stored from the bottom up, so the first row written is the last of the
            // top-down values.
            const std::uint32_t v = topDownValues[static_cast<std::size_t>((h - 1 - r) * w + x)];
            if (bits == 16) pixels.u16le(static_cast<std::uint16_t>(v));
            else pixels.u32le(v);
        }
        // Pads rows to four bytes: three 16-bit pixels make 6 bytes and get 2 zeros, three 32-bit
        // pixels make 12 and get none.
        pixels.zeros(static_cast<std::size_t>((4 - (w * bits / 8) % 4) % 4));
    }
    common::ByteWriter out;
    bmpHeader(out, w, h, bits, 3, 14 + 108, static_cast<std::uint32_t>(pixels.size()), 108);
    Bytes file = out.bytes();
    // The masks lie at 54, after the 14-byte file header and the first 40 bytes of the info
    // header. They are written little-endian in the order red, green, blue, alpha.
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 4; ++b) file[54 + 4 * i + b] = static_cast<std::uint8_t>(masks[i] >> (8 * b));
    file.insert(file.end(), pixels.bytes().begin(), pixels.bytes().end());
    return file;
}

TEST_F(RealWorldLoad, AlphaBmpsThroughThePictureLoaderKeepTheirColoursAndBecomeOpaque)
{
    struct Case {
        const char* name;
        Bytes bmp;
    };
    // The two 32-bit pictures describe the same six pixels with red and blue swapped in the masks.
    // In the 16-bit one 0x7C00 and 0xFC00 differ in the alpha bit alone and must both load as
    // opaque red.
    const Case cases[] = {
        {"16-bit 5551", alphaBmp(16, {0x7C00, 0x03E0, 0x001F, 0x8000}, {0x7C00, 0xFC00, 0x03E0, 0x801F, 0x4210, 0xC210}, 3, 2)},
        {"32-bit BGRA", alphaBmp(32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
                                 {0x80F80000, 0xFF00FF00, 0x000000FF, 0x40102030, 0x00FFFFFF, 0xC0804020}, 3, 2)},
        {"32-bit RGBA", alphaBmp(32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000},
                                 {0x800000F8, 0xFF00FF00, 0x00FF0000, 0x40302010, 0x00FFFFFF, 0xC0204080}, 3, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Pixels expected = opaqueQtDecode(c.bmp);
        ASSERT_EQ(expected.size(), 6u);
        expectEveryRoadGives(bmpRoads(folder()), c.bmp, expected);
    }
}

// An 8-bit OS/2 BMP whose five palette entries are followed at once by the pixels.
Bytes os2ShortPaletteBmp()
{
    constexpr int w = 6, h = 4, colours = 5;
    common::ByteWriter out;
    // Gives 14 + 12 + 15 = 41. The 12-byte header has no colour count, so the offset alone tells
    // that there are five entries; assuming the 256 that 8 bits allow would read pixels as
    // colours.
    const std::uint32_t offset = 14 + 12 + 3 * colours;
    const std::uint32_t stride = 8;
    out.u8('B');
    out.u8('M');
    out.u32le(offset + stride * h);
    out.u32le(0);
    out.u32le(offset);
    out.u32le(12);
    out.u16le(w);
    // This header type stores width and height in 16 bits each, and its palette entries are three
    // bytes without a fourth.
    out.u16le(h);
    out.u16le(1);
    out.u16le(8);
    for (int i = 0; i < colours; ++i) out.append(Bytes{std::uint8_t(40 * i), std::uint8_t(200 - 30 * i), std::uint8_t(7 + i)});
    for (int r = 0; r < h; ++r) {
        // The remainder keeps the indices within 0 to 4, so none points past the short palette.
        for (int x = 0; x < w; ++x) out.u8(static_cast<std::uint8_t>((x + r) % colours));
        out.zeros(stride - w);
    }
    return out.bytes();
}

TEST_F(RealWorldLoad, Os2BmpWithAShortPaletteReadsLikeOstra)
{
    const Bytes bmp = os2ShortPaletteBmp();
    expectEveryRoadGives(bmpRoads(folder()), bmp, opaqueOstraDecode(bmp));
}

TEST_F(RealWorldLoad, RewrittenBmpsSurviveHostileInput)
{
    std::uint32_t seed = 1;
    for (const Bytes& fixture : {rleBmp(8, false), rleBmp(4, true), os2ShortPaletteBmp()})
        testsupport::forEachHostileVariant(fixture, seed++, [](const Bytes& variant) {
            c32bppDIB s;
            const bool loaded = cBMPparser::LoadStream(variant, s, 0, variant.size());
            // A variant may load or fail, but the result must agree with the surface: success with
            // a picture, failure without one.
            EXPECT_EQ(loaded, s.hasPicture());
        });
}

}  // namespace
