/*
 * Checks the DXT block compressor and decoder, first on exact bytes and then on picture quality.
 * Most tests follow one path: build a picture, run it through compressed and decoded, then compare
 * pixels or the RMS error with the source or a reference. Because quality is measured through the
 * same decoder, the decoder's own rules are pinned separately with hand-written blocks. Random
 * pictures use fixed seeds, so a failure can be repeated.
 */
#include <gtest/gtest.h>

#include <random>

#include "ostra/formats/core/dxt.h"
#include "ostra/formats/support/dxt_reference.h"
#include "ostra/formats/support/picture_generators.h"

using namespace ostra;

namespace {

// Alpha defaults to 255, so a colour written with three values is opaque.
struct Rgba {
    std::uint8_t r, g, b, a = 255;
    bool operator==(const Rgba&) const = default;
};

// Takes the pixels in row order and needs at least width * height of them. They are stored blue
// first, as the bitmap expects.
Bitmap pictureOf(int width, int height, const std::vector<Rgba>& pixels)
{
    Bitmap bitmap(width, height, PixelFormat::pf32);
    for (int i = 0; i < width * height; ++i) {
        std::uint8_t* p = bitmap.scanLine(i / width) + 4 * (i % width);
        p[0] = pixels[i].b;
        p[1] = pixels[i].g;
        p[2] = pixels[i].r;
        p[3] = pixels[i].a;
    }
    return bitmap;
}

// The destination format must suit the kind: only DXT3 gets an alpha channel here, and DXT1 is
// decoded to 24 bits.
Bitmap decoded(const Block& data, int width, int height, S3tcPackKind kind)
{
    Bitmap out(width, height, kind == S3tcPackKind::Dxt3 ? PixelFormat::pf32 : PixelFormat::pf24);
    decodeDxtLevel(data, width, height, kind, out, 0, 0);
    return out;
}

// A 24-bit picture has no alpha byte, so 255 is reported for it.
Rgba pixelAt(const Bitmap& bitmap, int x, int y)
{
    const int bytes = bitmap.format() == PixelFormat::pf32 ? 4 : 3;
    const std::uint8_t* p = bitmap.scanLine(y) + bytes * x;
    return {p[2], p[1], p[0], bytes == 4 ? p[3] : std::uint8_t(255)};
}

bool sameRgb(const Rgba& a, const Rgba& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// The block starts empty, and DxtCompress leaves its destination alone when it refuses the input,
// so a refused picture shows up as an empty result.
Block compressed(const Bitmap& picture, int mode)
{
    Block out;
    DxtCompress(picture, mode, out);
    return out;
}

}  // namespace

// Orange packs to 31 << 11 | 32 << 5 = FC00 and blue to 16 << 5 | 25 = 0219, both stored low byte
// first. Each row has one index byte, so a row of index 1 is 0x55. Reversing the halves swaps only
// the index bytes, because the larger colour stays first.
TEST(DxtTest, CompressorGivesKnownBlocksThatDecodeBack)
{
    const Rgba orange{248, 128, 0};
    const Rgba blue{0, 64, 200};
    std::vector<Rgba> halves(8, orange);
    halves.insert(halves.end(), 8, blue);
    std::vector<Rgba> reversed(8, blue);
    reversed.insert(reversed.end(), 8, orange);

    struct Case {
        const char* name;
        std::vector<Rgba> pixels;
        Block bytes;
    };
    const Case cases[] = {
        {"uniform", std::vector<Rgba>(16, Rgba{100, 150, 200}), {0xB9, 0x64, 0xB9, 0x64, 0, 0, 0, 0}},
        {"two halves", halves, {0x00, 0xFC, 0x19, 0x02, 0x00, 0x00, 0x55, 0x55}},
        {"halves reversed", reversed, {0x00, 0xFC, 0x19, 0x02, 0x55, 0x55, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Block block = compressed(pictureOf(4, 4, c.pixels), 1);
        EXPECT_EQ(block, c.bytes);
        const Bitmap back = decoded(block, 4, 4, S3tcPackKind::Dxt1);
        EXPECT_EQ(back.format(), PixelFormat::pf24);
        // The uniform colour 100, 150, 200 does not fit 565 and comes back cut to 96, 148, 200.
        // The colours of the halves are multiples of 8, 4 and 8, so they return exactly.
        const Rgba expected0 = c.pixels == cases[0].pixels ? Rgba{96, 148, 200} : c.pixels[0];
        EXPECT_TRUE(sameRgb(pixelAt(back, 0, 0), expected0));
        EXPECT_TRUE(sameRgb(pixelAt(back, 3, 3), c.pixels == cases[0].pixels ? expected0 : c.pixels[15]));
    }
}

TEST(DxtTest, DecoderExpandsByShiftAndUsesThreeColoursWhenC0IsNotAbove)
{
    const Block block = {0x00, 0x00, 0xFF, 0xFF, 0b11100100, 0, 0, 0};  // pixels 0..3 take indices 0..3
    const Bitmap out = decoded(block, 4, 4, S3tcPackKind::Dxt1);
    EXPECT_TRUE(sameRgb(pixelAt(out, 0, 0), Rgba{0, 0, 0}));
    // White fields of 31 and 63 become 31 * 8 = 248 and 63 * 4 = 252. An expansion that replicates
    // bits would give 255.
    EXPECT_TRUE(sameRgb(pixelAt(out, 1, 0), Rgba{248, 252, 248}));
    EXPECT_TRUE(sameRgb(pixelAt(out, 2, 0), Rgba{124, 126, 124}));
    EXPECT_TRUE(sameRgb(pixelAt(out, 3, 0), Rgba{0, 0, 0}));

    // Four-colour mode: thirds truncated. F800 = red 248, 001F = blue 248.
    const Block four = {0x00, 0xF8, 0x1F, 0x00, 0b11100100, 0, 0, 0};
    const Bitmap fourOut = decoded(four, 4, 4, S3tcPackKind::Dxt1);
    EXPECT_TRUE(sameRgb(pixelAt(fourOut, 2, 0), Rgba{165, 0, 82}));
    EXPECT_TRUE(sameRgb(pixelAt(fourOut, 3, 0), Rgba{82, 0, 165}));
}

// Alpha 128 keeps nibble 8 and returns as 8 * 17 = 136, while 17 keeps nibble 1 and returns
// unchanged. The first byte holds pixel 1 above pixel 0, hence 0x8F, and the last holds pixel 15
// above pixel 14, hence 0x1F.
TEST(DxtTest, Dxt3AlphaIsTheTopNibbleAndDecodesTimes17)
{
    std::vector<Rgba> pixels(16, Rgba{10, 20, 30, 255});
    pixels[1].a = 128;
    pixels[2].a = 0;
    pixels[15].a = 17;
    const Block block = compressed(pictureOf(4, 4, pixels), 3);
    ASSERT_EQ(block.size(), 16u);
    EXPECT_EQ(block[0], 0x8F);  // pixel 0 in the low nibble
    EXPECT_EQ(block[1], 0xF0);
    EXPECT_EQ(block[7], 0x1F);
    const Bitmap out = decoded(block, 4, 4, S3tcPackKind::Dxt3);
    EXPECT_EQ(out.format(), PixelFormat::pf32);
    EXPECT_EQ(pixelAt(out, 0, 0).a, 255);
    EXPECT_EQ(pixelAt(out, 1, 0).a, 136);
    EXPECT_EQ(pixelAt(out, 2, 0).a, 0);
    EXPECT_EQ(pixelAt(out, 3, 3).a, 17);
}

// The first picture has sides that are not multiples of 4, the second asks for mode 2. Both are
// refused without an exception, so the unchanged destination is the only sign a caller gets.
TEST(DxtTest, RefusedInputsLeaveTheDestinationUntouched)
{
    const Block sentinel = {1, 2, 3};
    Block dest = sentinel;
    DxtCompress(Bitmap(6, 6, PixelFormat::pf32), 1, dest);
    EXPECT_EQ(dest, sentinel);
    DxtCompress(Bitmap(8, 8, PixelFormat::pf32), 2, dest);
    EXPECT_EQ(dest, sentinel);
}

// A first colour that is not larger switches the decoder to three colours, where index 2 is the
// midpoint and index 3 is black. The compressor must therefore order its colours, and equal ones
// are harmless only while each index is 0.
TEST(DxtTest, BlocksAreNeverInThreeColourModeUnlessFlat)
{
    std::mt19937 rng(2024);
    for (int n = 0; n < 1200; ++n) {
        // 1 to 4 distinct colours, mixed at random over the block.
        std::vector<Rgba> colors(1 + rng() % 4);
        for (auto& c : colors) c = {std::uint8_t(rng()), std::uint8_t(rng()), std::uint8_t(rng())};
        std::vector<Rgba> pixels(16);
        for (auto& p : pixels) p = colors[rng() % colors.size()];
        const Block block = compressed(pictureOf(4, 4, pixels), 1);
        const unsigned c0 = block[0] | block[1] << 8;
        const unsigned c1 = block[2] | block[3] << 8;
        const bool indicesZero = block[4] == 0 && block[5] == 0 && block[6] == 0 && block[7] == 0;
        ASSERT_TRUE(c0 > c1 || (c0 == c1 && indicesZero)) << "block " << n;
    }
}

TEST(DxtTest, DecoderClipsToTheLevelAndReadsMissingBytesAsZero)
{
    // 6x6 from 2x2 blocks, only the first block and half of the second present.
    const Block data = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0, 0x1F, 0x00, 0x1F};
    Bitmap out(8, 8, PixelFormat::pf24);
    // A non-zero fill makes writes outside the level visible, since missing data itself decodes to
    // black.
    for (auto& b : out.pixels()) b = 7;
    // The level is placed at (1, 1), so it covers columns and rows 1 to 6. The return value is the
    // full size of the level, 4 blocks of 8 bytes, although only 11 bytes are present.
    EXPECT_EQ(decodeDxtLevel(data, 6, 6, S3tcPackKind::Dxt1, out, 1, 1), 32u);
    EXPECT_TRUE(sameRgb(pixelAt(out, 1, 1), Rgba{248, 0, 0}));
    EXPECT_TRUE(sameRgb(pixelAt(out, 5, 1), Rgba{0, 0, 248}));  // second block: its indices are missing, so 0
    EXPECT_TRUE(sameRgb(pixelAt(out, 1, 5), Rgba{0, 0, 0}));    // third block wholly missing
    EXPECT_EQ(pixelAt(out, 0, 0).r, 7);                       // outside the level
    EXPECT_EQ(pixelAt(out, 7, 7).r, 7);                       // level column 6 does not exist
}

// Quality against the source, measured through the same decoder.
TEST(DxtQualityTest, FlatBlocksGive565TruncationExactly)
{
    // A block of one colour leaves nothing to approximate, so the only loss allowed is the cut to
    // 5, 6 and 5 bits.
    std::mt19937 rng(5);
    Bitmap picture(64, 64, PixelFormat::pf32);
    for (int by = 0; by < 16; ++by)
        for (int bx = 0; bx < 16; ++bx) {
            const std::uint8_t c[3] = {std::uint8_t(rng()), std::uint8_t(rng()), std::uint8_t(rng())};
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) {
                    std::uint8_t* p = picture.scanLine(4 * by + y) + 4 * (4 * bx + x);
                    p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
                }
        }
    Bitmap back = decoded(compressed(picture, 1), 64, 64, S3tcPackKind::Dxt1);
    // The decoder gave 24 bits, and the comparison covers the whole bitmap, so the format and the
    // opaque alpha have to match first.
    back.convertTo(PixelFormat::pf32);
    EXPECT_EQ(back, ostratest::truncatedTo565(picture));
}

// The masks clear the bits that 565 cannot store, so both colours of a block can be its stored
// colours and each pixel can hit one exactly. Any error above zero means the compressor chose
// other end colours or a wrong index.
TEST(DxtQualityTest, TwoExactColoursPerBlockAreLossless)
{
    std::mt19937 rng(6);
    Bitmap picture(64, 64, PixelFormat::pf32);
    for (int by = 0; by < 16; ++by)
        for (int bx = 0; bx < 16; ++bx) {
            std::uint8_t c[2][3];
            for (auto& color : c) color[0] = std::uint8_t(rng() & 0xF8), color[1] = std::uint8_t(rng() & 0xFC), color[2] = std::uint8_t(rng() & 0xF8);
            for (int k = 0; k < 16; ++k) {
                const auto& color = c[rng() % 2];
                // k runs over the block in row order: k / 4 is the row and k % 4 the column, so k
                // = 6 is row 1, column 2.
                std::uint8_t* p = picture.scanLine(4 * by + k / 4) + 4 * (4 * bx + k % 4);
                p[0] = color[0], p[1] = color[1], p[2] = color[2], p[3] = 255;
            }
        }
    EXPECT_EQ(ostratest::rgbRmse(picture, decoded(compressed(picture, 1), 64, 64, S3tcPackKind::Dxt1)), 0.0);
}

// Sets a floor for quality: on each whole picture the compressor must do at least as well as the
// simple bounding-box encoder. Both results go through the same decoder, so the difference comes
// from the encoders alone. Noise is the hard case, as its blocks have no common colour line.
TEST(DxtQualityTest, TexturesAndNoiseAreNoWorseThanTheBoundingBox)
{
    std::vector<std::pair<std::string, Bitmap>> pictures;
    for (std::uint32_t seed : {1u, 2u, 3u, 4u}) pictures.emplace_back("texture " + std::to_string(seed), ostratest::textureBitmap(128, 128, seed));
    std::mt19937 rng(7);
    Bitmap noise(64, 64, PixelFormat::pf32);
    for (auto& b : noise.pixels()) b = static_cast<std::uint8_t>(rng());
    pictures.emplace_back("noise", noise);

    for (const auto& [name, picture] : pictures) {
        const int w = picture.width();
        const int h = picture.height();
        const double ours = ostratest::rgbRmse(picture, decoded(compressed(picture, 1), w, h, S3tcPackKind::Dxt1));
        const double box = ostratest::rgbRmse(picture, decoded(ostratest::boundingBoxDxt1(picture), w, h, S3tcPackKind::Dxt1));
        EXPECT_LE(ours, box) << name;
    }
}

TEST(DxtQualityTest, GradientsStayCloseToTruncation)
{
    // The steepest slope gives at most 63 * 4 = 252 in blue and green and 126 * 4 / 2 = 252 in
    // red, so no value wraps and the gradients have no jumps.
    for (int slope : {1, 2, 3, 4}) {  // no channel passes 255
        Bitmap picture(64, 64, PixelFormat::pf32);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                std::uint8_t* p = picture.scanLine(y) + 4 * x;
                p[0] = static_cast<std::uint8_t>(x * slope);
                p[1] = static_cast<std::uint8_t>(y * slope);
                p[2] = static_cast<std::uint8_t>((x + y) * slope / 2);
                p[3] = 255;
            }
        const double ours = ostratest::rgbRmse(picture, decoded(compressed(picture, 1), 64, 64, S3tcPackKind::Dxt1));
        const double truncation = ostratest::rgbRmse(picture, ostratest::truncatedTo565(picture));
        // Cutting to 565 is the loss without any block sharing. The extra 2 allows for 16 pixels
        // having to share four colours on one line.
        EXPECT_LE(ours, truncation + 2) << "slope " << slope;
    }
}

TEST(DxtQualityTest, Dxt3AlphaStaysWithinOneNibble)
{
    const Bitmap picture = ostratest::textureBitmap(64, 64, 9);
    Bitmap alpha = picture;
    std::mt19937 rng(8);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) alpha.scanLine(y)[4 * x + 3] = static_cast<std::uint8_t>(rng());
    const Bitmap back = decoded(compressed(alpha, 3), 64, 64, S3tcPackKind::Dxt3);
    // The top nibble n returns as n * 17, so the error is the gap between n and the dropped low
    // nibble. The limit is reached at both ends: 15 returns as 0, and 240 returns as 255.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_LE(std::abs(alpha.scanLine(y)[4 * x + 3] - back.scanLine(y)[4 * x + 3]), 15);
}

// A compressor that needs sides divisible by 4 can take the padded picture. Pixel 4 5 6 fills
// columns 2 and 3, and the single row is repeated three times, so the padding brings in no new
// colour.
TEST(DxtTest, PaddingRepeatsTheLastColumnAndRow)
{
    Bitmap picture(2, 1, PixelFormat::pf24);
    for (int i = 0; i < 6; ++i) picture.scanLine(0)[i] = static_cast<std::uint8_t>(i + 1);
    const Bitmap padded = padToMultipleOf4(picture);
    ASSERT_EQ(padded.width(), 4);
    ASSERT_EQ(padded.height(), 4);
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(std::vector<std::uint8_t>(padded.scanLine(y), padded.scanLine(y) + 12),
                  (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 4, 5, 6, 4, 5, 6}));
}
