// ImageMagick's DDS reader and writer as the independent decoder and encoder of
// the DXT codec. Its reader replicates bits when it expands 565 colours, so
// colours agree within 8 per channel; DXT3 alpha agrees exactly.

#include <gtest/gtest.h>

#include "ostra/formats/core/dds.h"
#include "ostra/formats/core/dxt.h"
#include "ostra/formats/support/codec_oracles.h"
#include "ostra/formats/support/dds_writer.h"
#include "ostra/formats/support/picture_generators.h"
#include "recording_sink.h"

using namespace ostra;
using ostratest::asBytes;
using ostratest::asQBytes;

namespace {

// ImageMagick's decode of a DDS file as rgb or rgba bytes.
std::vector<std::uint8_t> decodeWithImageMagick(const Block& dds, const QString& channels)
{
    // The DDS bytes go in on standard input and raw 8-bit samples come back. A failed run gives an
    // empty vector, which the callers catch with their size check before they index into it.
    const auto out = ostratest::runOracle("convert", {"dds:-", "-depth", "8", channels + ":-"}, asQBytes(dds));
    return out ? asBytes(*out) : std::vector<std::uint8_t>{};
}

// Bitmap bytes are stored blue first while ImageMagick's are red first, so index 0 reads byte 2 of
// the pixel and index 2 reads byte 0.
int channelAt(const Bitmap& picture, int x, int y, int rgbIndex)
{
    const int bytes = picture.format() == PixelFormat::pf32 ? 4 : 3;
    return picture.scanLine(y)[bytes * x + 2 - rgbIndex];
}

}  // namespace

// ImageMagick both writes the DXT1 file and decodes it, so our reader is checked against blocks
// our compressor never made.
TEST(DdsImageMagickTest, ItsDxt1FilesDecodeAsItDecodesThem)
{
    OSTRA_REQUIRE_ORACLE("convert");
    for (std::uint32_t seed : {1u, 2u}) {
        const Bitmap texture = ostratest::textureBitmap(64, 48, seed);
        // Raw rgb input has no header and no row padding, so the pixels are appended one by one,
        // red first, and the size is given on the command line.
        QByteArray rgb;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                const std::uint8_t* p = texture.scanLine(y) + 4 * x;
                rgb.append(char(p[2])).append(char(p[1])).append(char(p[0]));
            }
        const auto dds = ostratest::runOracle(
            "convert", {"-size", "64x48", "-depth", "8", "rgb:-", "-define", "dds:compression=dxt1", "-define", "dds:mipmaps=0", "dds:-"}, rgb);
        ASSERT_TRUE(dds);
        const Block file = asBytes(*dds);
        const std::vector<std::uint8_t> theirs = decodeWithImageMagick(file, "rgb");
        ASSERT_EQ(theirs.size(), 64u * 48 * 3);

        ostratest::RecordingSink sink;
        TDDSData ours(sink);
        ours.LoadFromStream(file);
        ASSERT_EQ(ours.DXType, 1);
        // The tolerance covers the two ways of expanding: a full red field of 31 gives 248 by
        // shifting and 255 by replicating bits.
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                for (int k = 0; k < 3; ++k)
                    ASSERT_NEAR(channelAt(ours.picture(), x, y, k), theirs[3 * (64 * y + x) + k], 8) << x << "," << y << " seed " << seed;
    }
}

// The opposite direction: our compressor makes the blocks, and both decoders must read the same
// file alike.
TEST(DdsImageMagickTest, OurBlocksDecodeInImageMagickAsInOurs)
{
    OSTRA_REQUIRE_ORACLE("convert");
    Bitmap texture = ostratest::textureBitmap(64, 32, 5);
    // Gives alpha a varied pattern for DXT3. The sum reaches 283 at the far corner and wraps to 27
    // in the byte.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) texture.scanLine(y)[4 * x + 3] = static_cast<std::uint8_t>(x * 4 + y);
    for (const auto& [mode, code] : {std::pair{1, "DXT1"}, {3, "DXT3"}}) {
        SCOPED_TRACE(code);
        Block blocks;
        DxtCompress(texture, mode, blocks);
        const Block file = ostratest::ddsFile(64, 32, code, blocks);
        ostratest::RecordingSink sink;
        TDDSData ours(sink);
        ours.LoadFromStream(file);
        const std::vector<std::uint8_t> theirs = decodeWithImageMagick(file, "rgba");
        ASSERT_EQ(theirs.size(), 64u * 32 * 4);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) {
                const std::uint8_t* t = theirs.data() + 4 * (64 * y + x);
                for (int k = 0; k < 3; ++k) ASSERT_NEAR(channelAt(ours.picture(), x, y, k), t[k], 8) << x << "," << y;
                // DXT1 decodes to a picture without an alpha byte, so only DXT3 is compared.
                // Four-bit alpha expands as value times 17 on both sides, which leaves no rounding
                // to allow for.
                if (mode == 3) {
                    ASSERT_EQ(ours.picture().scanLine(y)[4 * x + 3], t[3]) << x << "," << y;
                }
            }
    }
}
