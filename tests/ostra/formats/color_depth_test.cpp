// Colour-depth changes: 16 <-> 32 bits, reduction to bits, ConvertColorDepth
// and Floyd-Steinberg dithering.

#include <set>

#include <gtest/gtest.h>

#include "ostra/formats/core/color_depth.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/picture_helpers.h"
#include "ostra/formats/core/pixel_access.h"
#include "ostra/formats/random_bitmap.h"

namespace ostra {
namespace {

// Words are stored low byte first, so the bytes AA 11 read as 0x11AA. It is meant for pf15 and
// pf16 pictures, with two bytes per pixel.
std::uint16_t wordAt(const Bitmap& b, int x, int y)
{
    const std::uint8_t* row = b.scanLine(y);
    return std::uint16_t(row[2 * x] | (row[2 * x + 1] << 8));
}

// Builds the 1x1 input for Set16To32 from a raw word, low byte first to match wordAt. Writing the
// bytes directly lets a case choose every bit, including the one that becomes alpha.
Bitmap oneWord(PixelFormat format, std::uint16_t v)
{
    Bitmap b(1, 1, format);
    b.scanLine(0)[0] = std::uint8_t(v);
    b.scanLine(0)[1] = std::uint8_t(v >> 8);
    return b;
}

// Each channel keeps its top five bits and bit 5, the lowest bit of the six-bit green field, is
// set whatever the colour. For 0x12, 0x34, 0x56 that is red 2 << 11, green 6 << 6, the forced 0x20
// and blue 10, together 0x11AA. Black shows the forced bit alone as 0x0020.
TEST(ColorDepth, Convert32To16BitForcesTheLowGreenBit)
{
    struct Case {
        std::uint8_t r, g, b;
        std::uint16_t expected;
    };
    for (const Case c : {Case{255, 255, 255, 0xFFFF}, Case{0, 0, 0, 0x0020}, Case{0x12, 0x34, 0x56, 0x11AA}}) {
        // The result must not depend on the source layout, so the same colour goes in as 32-bit,
        // 24-bit and palette pixels.
        for (const PixelFormat format : {PixelFormat::pf32, PixelFormat::pf24, PixelFormat::pf8}) {
            Bitmap b(1, 1, PixelFormat::pf24);
            b.scanLine(0)[0] = c.b, b.scanLine(0)[1] = c.g, b.scanLine(0)[2] = c.r;
            // The one-entry table holds exactly the tested colour, so the indexed picture loses
            // nothing before the call under test.
            if (format == PixelFormat::pf8) b.convertTo(format, std::vector<ColorEntry>{{c.b, c.g, c.r, 0}});
            else b.convertTo(format);
            Convert32To16Bit(b);
            ASSERT_EQ(b.format(), PixelFormat::pf16);
            EXPECT_EQ(wordAt(b, 0, 0), c.expected);
        }
    }
}

// Expansion shifts each field up and leaves the low bits zero, so a full five-bit field gives 248
// and not 255. One bit of the word supplies alpha as 0 or 255: bit 15 in pf15, bit 5 in pf16.
TEST(ColorDepth, Set16To32WithoutBitReplication)
{
    struct Case {
        PixelFormat format;
        std::uint16_t v;
        std::uint8_t b, g, r, a;
    };
    // In pf16 the alpha bit also counts as green. 0x11AA has green field 13, giving 13 * 4 = 52,
    // and bit 5 set, giving alpha 255. 0xFFDF has field 62, giving 248, and bit 5 clear, giving
    // alpha 0.
    for (const Case c : {Case{PixelFormat::pf15, 0xFC00, 0, 0, 248, 255}, Case{PixelFormat::pf15, 0x7FFF, 248, 248, 248, 0},
                         Case{PixelFormat::pf16, 0x11AA, 80, 52, 16, 255}, Case{PixelFormat::pf16, 0xFFDF, 248, 248, 248, 0}}) {
        Bitmap b = oneWord(c.format, c.v);
        Set16To32(b);
        ASSERT_EQ(b.format(), PixelFormat::pf32);
        const std::uint8_t* p = b.scanLine(0);
        EXPECT_EQ((std::array{p[0], p[1], p[2], p[3]}), (std::array{c.b, c.g, c.r, c.a})) << std::hex << c.v;
    }
    // For a source that is not 16-bit, Set16To32 must act as a plain conversion to pf32 with
    // opaque alpha.
    Bitmap wide = ostratest::randomBitmap(3, 2, PixelFormat::pf24, 1);
    Bitmap expected = wide;
    Set16To32(wide);
    expected.convertTo(PixelFormat::pf32);
    EXPECT_EQ(wide, expected);
    EXPECT_EQ(wide.scanLine(0)[3], 255);

    // The random source alpha is lost on the way down. Convert32To16Bit sets bit 5 in every word
    // and Set16To32 reads that bit as alpha, so each pixel comes back opaque.
    Bitmap roundTrip = ostratest::randomBitmap(7, 5, PixelFormat::pf32, 2);
    Convert32To16Bit(roundTrip);
    Set16To32(roundTrip);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(roundTrip.scanLine(y)[4 * x + 3], 255);
}

// A picture of exactly `colours` distinct colours in the given format.
Bitmap withColours(PixelFormat format, int colours, int width = 64, int height = 64)
{
    Bitmap b(width, height, PixelFormat::pf24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Colour numbers run through the pixels in row order and start again after `colours`,
            // so width * height must be at least `colours` for each number to occur. Number 299
            // gives blue 11 * 16 = 176, green 2 * 16 = 32 and red 64.
            const int k = (y * width + x) % colours;
            std::uint8_t* p = b.scanLine(y) + 3 * x;
            // Components that survive 5-bit storage.
            p[0] = std::uint8_t((k % 16) * 16), p[1] = std::uint8_t(((k / 16) % 16) * 16), p[2] = std::uint8_t((k / 256) * 64);
        }
    if (isIndexed(format)) {
        // The table uses the same formula as the pixels, so each pixel has an exact entry and the
        // conversion to indices changes no colour.
        ColorTable table;
        for (int k = 0; k < colours; ++k)
            table.push_back({std::uint8_t((k % 16) * 16), std::uint8_t(((k / 16) % 16) * 16), std::uint8_t((k / 256) * 64), 0});
        b.convertTo(format, table);
    } else {
        b.convertTo(format);
    }
    return b;
}

// Indices are resolved through the colour table, so pictures of different formats can be compared
// by colour. Table entries that no pixel uses are not counted, and alpha is left out of the
// 0xRRGGBB key.
std::set<std::uint32_t> coloursOf(const Bitmap& b)
{
    std::set<std::uint32_t> seen;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            const auto c = pixel::readPixel(b.scanLine(y), x, b.format(), b.colorTable());
            seen.insert((std::uint32_t(c.r) << 16) | (c.g << 8) | c.b);
        }
    return seen;
}

// Runs each source depth against both targets. The result must either be the untouched source or
// have the target format, with a table that fits and indices that stay inside it.
TEST(ColorDepth, ConvertColorDepthTable)
{
    struct Source {
        PixelFormat format;
        int colours;
    };
    for (const Source s : {Source{PixelFormat::pf1, 2}, Source{PixelFormat::pf4, 16}, Source{PixelFormat::pf8, 200},
                           Source{PixelFormat::pf15, 300}, Source{PixelFormat::pf16, 300}, Source{PixelFormat::pf24, 4096},
                           Source{PixelFormat::pf32, 1000}}) {
        for (const int target : {4, 8}) {
            SCOPED_TRACE(::testing::Message() << "source bits " << storageBits(s.format) << " target " << target);
            const Bitmap source = withColours(s.format, s.colours);
            Bitmap b = source;
            ConvertColorDepth(b, target, target, Dither::Nearest);
            // A pf1 source is left alone for both targets, and pf4 and pf8 only when they already
            // have the target depth. So pf4 still becomes pf8 at target 8, and pf8 is reduced at
            // target 4.
            const bool unchanged = s.format == PixelFormat::pf1 || (target == 4 && s.format == PixelFormat::pf4) ||
                                   (target == 8 && s.format == PixelFormat::pf8);
            if (unchanged) {
                EXPECT_EQ(b, source);
                continue;
            }
            EXPECT_EQ(b.format(), target == 4 ? PixelFormat::pf4 : PixelFormat::pf8);
            EXPECT_LE(b.colorTable().size(), std::size_t(1) << target);
            // The table may be shorter than 16 or 256 entries, so an index that fits the pixel
            // format could still point past its end.
            for (int y = 0; y < b.height(); ++y)
                for (int x = 0; x < b.width(); ++x)
                    EXPECT_LT(std::size_t(indexAt(b.scanLine(y), x, b.format())), b.colorTable().size());
        }
    }
}

// Sixteen colours fit even a 4-bit table, so the reduction has no reason to merge any. With exact
// entries there is also no error to spread, so Floyd-Steinberg must not bring in other colours.
TEST(ColorDepth, FewColoursAreKeptExactly)
{
    for (const PixelFormat format : {PixelFormat::pf8, PixelFormat::pf24, PixelFormat::pf32, PixelFormat::pf16}) {
        const Bitmap source = withColours(format, 16);
        Bitmap b = source;
        ConvertColorDepth(b, 4, 4, Dither::Nearest);
        EXPECT_EQ(coloursOf(b), coloursOf(source));
        // A pf8 picture would pass through target 8 unchanged, so pf4 stands in to make a real
        // conversion happen.
        Bitmap c = withColours(format == PixelFormat::pf8 ? PixelFormat::pf4 : format, 16);
        const auto before = coloursOf(c);
        ConvertColorDepth(c, 8, 8, Dither::FloydSteinberg);
        EXPECT_EQ(coloursOf(c), before);
    }
}

// The number of reduction bits is a separate argument from the target depth, so a valid depth of 8
// does not excuse 2 or 9 bits.
TEST(ColorDepth, ReductionBitsOutsideThreeToEightAreRefused)
{
    const Bitmap source = withColours(PixelFormat::pf24, 50);
    for (const int bits : {2, 9}) {
        try {
            reduceColorsToBits(source, bits, Dither::Nearest);
            ADD_FAILURE() << bits;
        } catch (const EInvalidGraphic& e) {
            EXPECT_STREQ(e.what(), "Invalid Bits Per Pixel value");
        }
        Bitmap b = source;
        EXPECT_THROW(ConvertColorDepth(b, 8, bits, Dither::Nearest), EInvalidGraphic);
        // The refusal must come before the picture is modified.
        EXPECT_EQ(b, source);
    }
    EXPECT_LE(reduceColorsToBits(source, 3, Dither::Nearest).colorTable().size(), 8u);
}

// Floyd-Steinberg passes each pixel's rounding error on to its neighbours, so areas keep their
// average although only eight colours exist. Two runs must agree exactly, and the result must
// differ from nearest-colour mapping, which shows that the dither argument has an effect.
TEST(ColorDepth, FloydSteinbergIsDeterministicAndKeepsTheMean)
{
    // A smooth horizontal grey ramp reduced to 8 colours.
    Bitmap ramp(256, 32, PixelFormat::pf24);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 256; ++x)
            for (int k = 0; k < 3; ++k) ramp.scanLine(y)[3 * x + k] = std::uint8_t(x);
    const Bitmap first = reduceColorsToBits(ramp, 3, Dither::FloydSteinberg);
    EXPECT_EQ(reduceColorsToBits(ramp, 3, Dither::FloydSteinberg), first);
    const Bitmap plain = reduceColorsToBits(ramp, 3, Dither::Nearest);
    EXPECT_NE(first, plain);
    // Column bands of 32 pixels keep their mean grey within 2; the outer bands
    // reach beyond the darkest and lightest colour of the table.
    for (int band = 1; band < 7; ++band) {
        // A band has 32 x 32 = 1024 pixels, the divisor below. Band 1 covers greys 32 to 63, so
        // its source mean is 47.5. Reading green alone is enough because the ramp is grey, and
        // each index takes one byte.
        double source = 0, dithered = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = band * 32; x < band * 32 + 32; ++x) {
                source += x;
                dithered += first.colorTable()[first.scanLine(y)[x]].g;
            }
        EXPECT_NEAR(dithered / 1024, source / 1024, 2.0) << "band " << band;
    }
}

}  // namespace
}  // namespace ostra
