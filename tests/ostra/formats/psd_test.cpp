// PSD reader: ImageMagick's files of every mode, a table of hand-built files, the
// colour conversions, progress and hostile input.

#include <gtest/gtest.h>

#include <random>

#include "ostra/formats/core/codec_registration.h"
#include "ostra/formats/core/color_schemes.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/psd.h"
#include "ostra/formats/recording_sink.h"
#include "ostra/formats/support/codec_oracles.h"
#include "ostra/formats/support/psd_test_builder.h"
#include "support/hostile_input.h"

namespace {

using ostra::Bitmap;
using ostra::PixelFormat;
using ostra::TPSDGraphic;
using ostratest::PsdSpec;
using ostratest::RecordingSink;
using Bytes = std::vector<std::uint8_t>;

// Fills a 23 x 9 picture from a fixed seed, so every run gets the same pixels. Each draw c picks
// one of the evenly spread levels: with 12 colours, c = 5 gives v = 5 * 255 / 11 = 115 and the
// colour {115, 140, 229}. colours must be at least 2, because the level divides by colours - 1.
ostratest::Ppm sourcePicture(bool grey, int colours)
{
    ostratest::Ppm ppm{23, 9, 255, {}};
    std::mt19937 rng(17);
    for (int i = 0; i < ppm.width * ppm.height; ++i) {
        const int c = static_cast<int>(rng() % static_cast<unsigned>(colours));
        const auto v = static_cast<std::uint8_t>(c * 255 / (colours - 1));
        if (grey)
            ppm.rgb.insert(ppm.rgb.end(), {v, v, v});
        else
            ppm.rgb.insert(ppm.rgb.end(), {v, std::uint8_t(255 - v), std::uint8_t((c * 97) & 255)});
    }
    return ppm;
}

TEST(PsdReader, ImageMagickFilesReadToTheSourcePixels)
{
    OSTRA_REQUIRE_ORACLE("convert-im6.q16");
    struct Row {
        const char* name;
        QStringList options;
        bool grey;
        PixelFormat format;
    };
    const std::vector<Row> rows = {
        {"rgb raw", {"-compress", "None"}, false, PixelFormat::pf24},
        {"rgb rle", {"-compress", "RLE"}, false, PixelFormat::pf24},
        {"rgba", {"-alpha", "set", "-compress", "None"}, false, PixelFormat::pf32},
        {"cmyk raw", {"-colorspace", "CMYK", "-compress", "None"}, false, PixelFormat::pf24},
        {"cmyk rle", {"-colorspace", "CMYK", "-compress", "RLE"}, false, PixelFormat::pf24},
        {"grey", {"-colorspace", "Gray", "-compress", "RLE"}, true, PixelFormat::pf8},
        {"indexed", {"-type", "Palette", "-compress", "None"}, false, PixelFormat::pf8},
        {"16-bit rgb", {"-depth", "16", "-compress", "None"}, false, PixelFormat::pf24},
    };
    for (const Row& row : rows) {
        const ostratest::Ppm source = sourcePicture(row.grey, 12);
        QStringList args{"ppm:-"};
        args += row.options;
        args += "psd:-";
        const auto psd = ostratest::runOracle("convert-im6.q16", args, ostratest::writePpm(source));
        ASSERT_TRUE(psd) << row.name;
        const Bytes file(psd->begin(), psd->end());
        TPSDGraphic graphic;
        RecordingSink sink;
        EXPECT_TRUE(graphic.LoadIfValid(file, sink)) << row.name;
        EXPECT_TRUE(sink.messages.empty()) << row.name;
        EXPECT_EQ(graphic.bitmap().format(), row.format) << row.name;
        // Expanding to ARGB brings palette, grey and true-colour bitmaps to one form, so one
        // comparison serves all rows. A Ppm has no alpha, which is why the pf32 row gets a check
        // of its own below.
        EXPECT_EQ(ostratest::toPpm(ostratest::toArgb(graphic.bitmap())), source) << row.name;
        if (row.format == PixelFormat::pf32) {
            EXPECT_EQ(graphic.bitmap().scanLine(3)[3], 255) << row.name;
        }
    }
}

// Samples of one channel, row after row without padding, and the same for the same seed. About a
// third of the bytes are 9, so packed data meets repeated values as well as random ones.
std::vector<std::uint8_t> plane(int width, int height, unsigned seed, int bytesPerSample = 1)
{
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> p(static_cast<std::size_t>(width) * height * bytesPerSample);
    for (auto& b : p) b = static_cast<std::uint8_t>(rng() % 3 == 0 ? 9 : rng());
    return p;
}

TEST(PsdReader, HandBuiltTable)
{
    RecordingSink sink;
    {  // "8bps" passes LoadIfValid, then ReadProperties refuses it
        PsdSpec s;
        s.signature = "8bps";
        s.planes = {plane(1, 1, 1), plane(1, 1, 2), plane(1, 1, 3)};
        TPSDGraphic g;
        EXPECT_TRUE(g.LoadIfValid(ostratest::psdFile(s), sink));
        // True from LoadIfValid does not mean that a picture was read: the refusal comes as a
        // message, not as an exception, and the bitmap stays empty.
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_EQ(sink.messages[0].text, "InvalidImage, PSD or PDD");
        EXPECT_TRUE(g.bitmap().isEmpty());
        // The sink is shared by the whole table, and the cases up to the next check of it must
        // leave it empty.
        sink.messages.clear();
    }
    {  // duotone with colour data: grey, the data skipped
        PsdSpec s;
        s.width = 5;
        s.height = 2;
        s.mode = 8;
        s.modeData = Bytes(37, 0xAA);
        s.resources = Bytes(12, 1);
        s.planes = {plane(5, 2, 4)};
        TPSDGraphic g;
        g.LoadFromStream(ostratest::psdFile(s), sink);
        ASSERT_EQ(g.bitmap().format(), PixelFormat::pf8);
        // Row 1, column 4 is sample 1 * 5 + 4 = 9, the last of the plane. Misjudging the length of
        // the 37 or the 12 skipped bytes would shift it.
        EXPECT_EQ(g.bitmap().scanLine(1)[4], s.planes[0][9]);
        EXPECT_EQ(g.bitmap().colorTable()[200], (ostra::ColorEntry{200, 200, 200, 0}));
    }
    {  // bitmap mode: pf1, (white, black)
        PsdSpec s;
        s.width = 10;
        s.height = 2;
        s.depth = 1;
        s.mode = 0;
        s.planes = {{0xF0, 0x40, 0x0F, 0x80}};
        TPSDGraphic g;
        g.LoadFromStream(ostratest::psdFile(s), sink);
        ASSERT_EQ(g.bitmap().format(), PixelFormat::pf1);
        // Ten 1-bit pixels take two bytes a row, so row 1 is {0x0F, 0x80}. The bits stay as
        // stored; the table makes 0 white, so nothing is inverted.
        EXPECT_EQ(g.bitmap().scanLine(1)[1], 0x80);
        EXPECT_EQ(g.bitmap().colorTable()[0], (ostra::ColorEntry{255, 255, 255, 0}));
        EXPECT_TRUE(g.ImageProperties.MinimumIsWhite);
    }
    {  // multichannel with 2 channels: grey from the first
        PsdSpec s;
        s.width = 3;
        s.mode = 7;
        s.planes = {plane(3, 1, 5), plane(3, 1, 6)};
        TPSDGraphic g;
        g.LoadFromStream(ostratest::psdFile(s), sink);
        ASSERT_EQ(g.bitmap().format(), PixelFormat::pf8);
        EXPECT_EQ(g.bitmap().scanLine(0)[2], s.planes[0][2]);
    }
    for (const bool packed : {false, true}) {  // 5 channels of RGB: RGBA from the first 4
        PsdSpec s;
        s.width = 7;
        s.height = 3;
        s.packBits = packed;
        for (unsigned c = 0; c < 5; ++c) s.planes.push_back(plane(7, 3, 10 + c));
        TPSDGraphic g;
        g.LoadFromStream(ostratest::psdFile(s), sink);
        ASSERT_EQ(g.bitmap().format(), PixelFormat::pf32);
        // The last of 7 pixels, 4 bytes each. Its sample in each plane is 2 * 7 + 6 = 20, and the
        // bitmap's B, G, R, A order takes planes 2, 1, 0 and 3.
        const std::uint8_t* p = g.bitmap().scanLine(2) + 4 * 6;
        EXPECT_EQ((Bytes{p[0], p[1], p[2], p[3]}), (Bytes{s.planes[2][20], s.planes[1][20], s.planes[0][20], s.planes[3][20]}));
        // ChannelCount keeps the file's 5, whereas BitsPerPixel counts the 4 channels used: 4 * 8
        // = 32.
        EXPECT_EQ(g.ImageProperties.ChannelCount, 5u);
        EXPECT_EQ(g.ImageProperties.BitsPerPixel, 32);
    }
    {  // Lab: L = 0 / 128 / 255 with a = b = 128
        PsdSpec s;
        s.width = 3;
        s.mode = 9;
        // a and b are stored with 128 added, so 128 is neutral and the results are greys. L = 128
        // stands for 128 * 100 / 255 = 50.2, which is 119 in sRGB.
        s.planes = {{0, 128, 255}, {128, 128, 128}, {128, 128, 128}};
        TPSDGraphic g;
        g.LoadFromStream(ostratest::psdFile(s), sink);
        const std::uint8_t* p = g.bitmap().scanLine(0);
        EXPECT_EQ(Bytes(p, p + 9), (Bytes{0, 0, 0, 119, 119, 119, 255, 255, 255}));
    }
    {  // 16-bit grey keeps the most significant bytes
        PsdSpec s;
        s.width = 2;
        s.depth = 16;
        s.mode = 1;
        // Samples are big-endian: 0x1234 and 0xABCD become 0x12 and 0xAB. BitsPerPixel still gives
        // the file's depth of 16.
        s.planes = {{0x12, 0x34, 0xAB, 0xCD}};
        TPSDGraphic g;
        g.LoadFromStream(ostratest::psdFile(s), sink);
        EXPECT_EQ(Bytes(g.bitmap().scanLine(0), g.bitmap().scanLine(0) + 2), (Bytes{0x12, 0xAB}));
        EXPECT_EQ(g.ImageProperties.BitsPerPixel, 16);
    }
    EXPECT_TRUE(sink.messages.empty());
    {  // mode 5 is refused
        PsdSpec s;
        s.mode = 5;
        s.planes = {plane(1, 1, 1)};
        TPSDGraphic g;
        g.LoadFromStream(ostratest::psdFile(s), sink);
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_EQ(sink.messages[0].text, "InvalidImage, PSD or PDD");
    }
    {  // progress: 0, each row, 100
        PsdSpec s;
        s.width = 2;
        s.height = 4;
        s.planes = {plane(2, 4, 1), plane(2, 4, 2), plane(2, 4, 3)};
        TPSDGraphic g;
        std::vector<int> progress;
        g.OnProgress = [&](int percent) { progress.push_back(percent); };
        g.LoadFromStream(ostratest::psdFile(s), sink);
        // Four rows report y * 100 / 4 for y = 0 to 3, that is 0, 25, 50 and 75. The start of the
        // load reports 0 as well, so 0 appears twice.
        EXPECT_EQ(progress, (std::vector<int>{0, 0, 25, 50, 75, 100}));
    }
}

TEST(PsdReader, ColourConversions)
{
    EXPECT_EQ(ostra::cmykToRgb(255, 255, 255, 255), (std::array<std::uint8_t, 3>{255, 255, 255}));
    EXPECT_EQ(ostra::cmykToRgb(0, 128, 255, 255), (std::array<std::uint8_t, 3>{0, 128, 255}));
    // CMYK arrives inverted, 255 meaning no ink, so each channel is scaled by K: 200 * 128 / 255 =
    // 100, 100 * 128 / 255 = 50 and 255 * 128 / 255 = 128.
    EXPECT_EQ(ostra::cmykToRgb(200, 100, 255, 128), (std::array<std::uint8_t, 3>{100, 50, 128}));
    EXPECT_EQ(ostra::labToSrgb(255, 128, 128), (std::array<std::uint8_t, 3>{255, 255, 255}));
    // Pure sRGB red is about L 53.24, a 80, b 67. L is rounded to the byte 136, so the checks
    // below are bounds, not exact values.
    const auto red = ostra::labToSrgb(static_cast<std::uint8_t>(53.24 * 255 / 100 + 0.5), 128 + 80, 128 + 67);
    EXPECT_GT(red[0], 240);
    EXPECT_LT(red[1], 40);
    EXPECT_LT(red[2], 40);
}

TEST(PsdReader, ShortDataRaisesAndLeavesTheBitmapEmpty)
{
    PsdSpec s;
    s.width = 4;
    s.height = 4;
    s.planes = {plane(4, 4, 1), plane(4, 4, 2), plane(4, 4, 3)};
    Bytes file = ostratest::psdFile(s);
    // The samples end the file, so losing 5 bytes leaves the header whole and the last plane
    // short.
    file.resize(file.size() - 5);
    TPSDGraphic g;
    RecordingSink sink;
    EXPECT_THROW(g.LoadFromStream(file, sink), ostra::OstraFormatError);
    EXPECT_TRUE(g.bitmap().isEmpty());

    ostra::PictureRegistry registry;
    ostra::registerCodecs(registry);
    ASSERT_NE(registry.find("psd"), nullptr);
    EXPECT_EQ(registry.find("PSD")->description, "Adobe Photoshop");
    // The loader takes no sink, and the same error must come out of it. The full file then loads,
    // which ties the failure to the missing bytes.
    EXPECT_THROW(registry.find("PSD")->loader(file), ostra::OstraFormatError);
    EXPECT_EQ(registry.find("PSD")->loader(ostratest::psdFile(s)).width(), 4);
}

// Accepts a picture, a refusal or an OstraError from damaged bytes. Any other exception leaves the
// function, so it is not mistaken for a proper refusal.
void loadHostile(const Bytes& bytes)
{
    TPSDGraphic g;
    RecordingSink sink;
    try {
        g.LoadIfValid(bytes, sink);
    } catch (const ostra::OstraError&) {
    }
}

TEST(PsdReader, HostileInputFailsCleanly)
{
    PsdSpec s;
    s.width = 9;
    s.height = 5;
    s.resources = Bytes(10, 3);
    s.planes = {plane(9, 5, 1), plane(9, 5, 2), plane(9, 5, 3), plane(9, 5, 4)};
    testsupport::forEachHostileVariant(ostratest::psdFile(s), 11, loadHostile);
    s.packBits = true;
    s.mode = 4;
    const Bytes packed = ostratest::psdFile(s);
    testsupport::forEachHostileVariant(packed, 12, loadHostile);

    Bytes overlong = packed;  // the first count of the table reaches past the end
    // Header 26, mode data length 4, resource length 4, resources 10, layer length 4 and
    // compression 2 make 50, where the row counts start. A count is two bytes, high byte first, so
    // 0x7F there claims at least 0x7F00 = 32512 bytes for a row of 9 samples.
    const std::size_t tableAt = 26 + 4 + 4 + 10 + 4 + 2;
    overlong[tableAt] = 0x7F;
    TPSDGraphic g;
    RecordingSink sink;
    EXPECT_THROW(g.LoadFromStream(overlong, sink), ostra::OstraFormatError);
}

}  // namespace
