/*
 * Feeds small hand-made DDS files to TDDSData and checks the decoded picture, the reported
 * properties and the error messages. The fixture's load replaces the reader each time but keeps
 * one recording sink, so messages pile up across loads until a test clears them. Direct loads
 * report a bad file as a message in the sink, while the loader in the registry throws the same
 * text as an exception. The last test adds loading from disk and damaged variants of a valid file.
 */
#include <gtest/gtest.h>


#include "file_layer_fixtures.h"
#include "ostra/formats/core/bmp.h"
#include "ostra/formats/core/codec_registration.h"
#include "ostra/formats/core/dds.h"
#include "ostra/formats/core/dxt.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/support/dds_writer.h"
#include "ostra/formats/support/picture_generators.h"
#include "recording_sink.h"
#include "support/hostile_input.h"

using namespace ostra;
using Bytes = std::vector<std::uint8_t>;
using ostratest::ddsFile;

namespace {

// Returns red, green, blue from pixels stored blue first, and copes with both the 3-byte and the
// 4-byte layout.
std::vector<int> rgbAt(const Bitmap& b, int x, int y)
{
    const int bytes = b.format() == PixelFormat::pf32 ? 4 : 3;
    const std::uint8_t* p = b.scanLine(y) + bytes * x;
    return {p[2], p[1], p[0]};
}

class DdsTest : public ::testing::Test {
protected:
    // Each call destroys the previous reader, so a reference from an earlier call must not be used
    // afterwards. Copy the picture if it has to outlive the next load.
    TDDSData& load(const Bytes& file)
    {
        dds_ = std::make_unique<TDDSData>(sink_);
        dds_->LoadFromStream(file);
        return *dds_;
    }
    // Also checks that each recorded message is an error, so a test comparing texts need not look
    // at the kind.
    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const auto& m : sink_.messages) {
            EXPECT_EQ(m.kind, MessageKind::Error);
            texts.push_back(m.text);
        }
        return texts;
    }

    // Declared before dds_ so that it is destroyed after the reader that was constructed with it.
    ostratest::RecordingSink sink_;
    std::unique_ptr<TDDSData> dds_;
};

}  // namespace

TEST_F(DdsTest, DecodesDxt1AndDxt3Blocks)
{
    // The first colour is F800, red, and the second 001F, blue. The index byte gives pixels 0 to 3
    // the indices 0 to 3, lowest bits first. The first colour is the larger, so indices 2 and 3
    // are thirds: 2 * 248 / 3 = 165 and 248 / 3 = 82.
    const Bytes four = {0x00, 0xF8, 0x1F, 0x00, 0b11100100, 0, 0, 0};
    const TDDSData& d = load(ddsFile(4, 4, "DXT1", four, 3));
    EXPECT_EQ(d.DXType, 1);
    EXPECT_EQ(d.Mipmaps, 3);
    EXPECT_EQ(d.BitsPerPixel(), 24);
    EXPECT_EQ(rgbAt(d.picture(), 0, 0), (std::vector<int>{248, 0, 0}));
    EXPECT_EQ(rgbAt(d.picture(), 1, 0), (std::vector<int>{0, 0, 248}));
    EXPECT_EQ(rgbAt(d.picture(), 2, 0), (std::vector<int>{165, 0, 82}));
    EXPECT_EQ(rgbAt(d.picture(), 3, 0), (std::vector<int>{82, 0, 165}));

    // With the smaller colour first the block has three colours: index 2 is the midpoint, 248 / 2
    // = 124, and index 3 is black.
    const Bytes swapped = {0x1F, 0x00, 0x00, 0xF8, 0b11100100, 0, 0, 0};
    const TDDSData& s = load(ddsFile(4, 4, "DXT1", swapped));
    EXPECT_EQ(rgbAt(s.picture(), 2, 0), (std::vector<int>{124, 0, 124}));
    EXPECT_EQ(rgbAt(s.picture(), 3, 0), (std::vector<int>{0, 0, 0}));

    // A DXT3 block puts eight alpha bytes before the colour block. Pixel 0 takes the low nibble F,
    // giving 255, and pixel 1 the high nibble 8, giving 8 * 17 = 136.
    Bytes alpha = {0x8F};
    alpha.resize(8, 0);
    alpha.insert(alpha.end(), four.begin(), four.end());
    const TDDSData& a = load(ddsFile(4, 4, "DXT3", alpha));
    EXPECT_EQ(a.BitsPerPixel(), 32);
    EXPECT_EQ(a.picture().scanLine(0)[3], 255);
    EXPECT_EQ(a.picture().scanLine(0)[7], 136);

    // 6 x 6 from 2 x 2 blocks; a truncated file decodes the blocks present.
    Bytes blocks;
    for (std::uint8_t c : {0x00, 0x1F, 0xE0, 0xFF}) blocks.insert(blocks.end(), {c, c, c, c, 0, 0, 0, 0});
    const Bitmap six = load(ddsFile(6, 6, "DXT1", blocks)).picture();
    EXPECT_EQ(six.width(), 6);
    // Block 3 starts at byte 24 and covers the picture from (4, 4), so pixel (5, 5) of the large
    // picture is pixel (1, 1) of that block on its own.
    const Bitmap lastBlock = load(ddsFile(4, 4, "DXT1", Bytes(blocks.begin() + 24, blocks.end()))).picture();
    EXPECT_EQ(rgbAt(six, 5, 5), rgbAt(lastBlock, 1, 1));
    // Twelve bytes hold the first block and the two colours of the second, whose indices then
    // count as 0. The word 1F1F has fields 3, 56 and 31, which expand to 24, 224 and 248.
    const TDDSData& cut = load(ddsFile(6, 6, "DXT1", Bytes(blocks.begin(), blocks.begin() + 12)));
    EXPECT_EQ(rgbAt(cut.picture(), 4, 0), (std::vector<int>{24, 224, 248}));  // c0 1F1F; c1 and indices missing
    EXPECT_EQ(rgbAt(cut.picture(), 5, 5), (std::vector<int>{0, 0, 0}));
    // Truncated pixel data is accepted silently and not reported as an error.
    EXPECT_TRUE(messages().empty());
}

// A refused file leaves a fresh reader as it was, with a picture 100 wide and DXType 0. DXT5
// differs: it is recognised first, so the type and the picture size are already set when the error
// is reported.
TEST_F(DdsTest, RefusalsChangeNothing)
{
    const Bytes block(8, 0);
    struct Case {
        const char* name;
        Bytes file;
        const char* message;
        int width;  // of the picture afterwards
    };
    Bytes badMagic = ddsFile(8, 8, "DXT1", block);
    badMagic[3] = 'X';
    const Case cases[] = {
        {"bad magic", badMagic, "TDDSData_Error:  This is not a valid DDS file.", 100},
        {"short header", Bytes(badMagic.begin(), badMagic.begin() + 100), "TDDSData_Error:  This is not a valid DDS file.", 100},
        {"too wide", ddsFile(40000, 4, "DXT1", block), "TDDSData_Error:  This is not a valid DDS file.", 100},
        {"unknown FourCC", ddsFile(8, 8, "ABCD", block), "TDDSData_Error: Compression Type Not Supported.", 100},
        {"DXT5", ddsFile(8, 4, "DXT5", block), "TDDSData_LoadError:  DXT5 not yet supported", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sink is shared by all cases, so without this each case would also see the messages
        // of the ones before.
        sink_.messages.clear();
        const TDDSData& d = load(c.file);
        EXPECT_EQ(messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(d.picture().width(), c.width);
        EXPECT_EQ(d.DXType, std::string(c.name) == "DXT5" ? 5 : 0);
    }
}

// The same entry points accept a BMP stream as well as a DDS file, both in TDDSData and in the
// registered loader.
TEST_F(DdsTest, BitmapStreamsAndTheRegistry)
{
    Bitmap plain(3, 2, PixelFormat::pf24);
    plain.scanLine(1)[2] = 99;
    EXPECT_EQ(load(saveBmp(plain)).picture(), plain);

    PictureRegistry registry;
    registerCodecs(registry);
    const PictureFormat* dds = registry.find("dds");
    ASSERT_NE(dds, nullptr);
    EXPECT_EQ(dds->description, "Microsoft DirectX");
    EXPECT_EQ(dds->loader(saveBmp(plain)), plain);
    EXPECT_EQ(dds->loader(ddsFile(4, 4, "DXT1", Bytes(8, 0))).width(), 4);
    // The loader returns a picture and has no sink to report to, so the refusal must reach the
    // caller as EInvalidGraphic with the text unchanged.
    try {
        dds->loader(ddsFile(4, 4, "ABCD", Bytes(8, 0)));
        FAIL() << "no error";
    } catch (const EInvalidGraphic& e) {
        EXPECT_STREQ(e.what(), "TDDSData_Error: Compression Type Not Supported.");
    }
}

TEST_F(DdsTest, FileLoadAndHostileInput)
{
    filelayertest::TempDir dir;
    TDDSData d(sink_);
    d.LoadFromDdsFile(dir.write("a.dds", ddsFile(4, 4, "DXT1", Bytes{0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0})));
    EXPECT_EQ(rgbAt(d.picture(), 3, 3), (std::vector<int>{248, 0, 0}));
    EXPECT_THROW(d.LoadFromDdsFile(dir.path() / "missing.dds"), OstraIoError);

    Bytes blocks;
    DxtCompress(ostratest::textureBitmap(8, 8, 4), 3, blocks);
    // Each variant gets a new reader, so no state carries over. The decoded picture is not
    // checked, since a damaged file has no expected result.
    testsupport::forEachHostileVariant(ddsFile(8, 8, "DXT3", blocks), 31, [&](const Bytes& variant) {
        TDDSData hostile(sink_);
        hostile.LoadFromStream(variant);
    });
}
