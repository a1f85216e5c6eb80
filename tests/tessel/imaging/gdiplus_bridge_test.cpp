/*
 * Checks cGDIPlus through its token calls, the formats it loads and the JPEG data it writes. The
 * load tests hand over the same bytes with and without a path and look at what became of the
 * target surface. The save tests encode a surface filled by hand, then compare the streams or let
 * Qt decode them. Bridges and surfaces are local to their test, so no state passes from one case
 * to the next.
 */
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "surface_fixtures.h"
#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/gdiplus_bridge.h"
#include "tessel/imaging/imaging_environment.h"

using namespace tessel::imaging;
using namespace fixtures;

namespace {

TEST(GdiplusBridge, Tokens)
{
    cGDIPlus bridge;
    std::int32_t token = 0;
    EXPECT_TRUE(bridge.isGDIplusOk(token, false));
    EXPECT_EQ(token, 0);
    EXPECT_TRUE(bridge.isGDIplusOk(token, true));
    EXPECT_NE(token, 0);
    // Follows on from the token filled in above: with true as second argument the call answers
    // false and puts the token back to 0.
    EXPECT_FALSE(bridge.InitializeGDIplus(token, true));
    EXPECT_EQ(token, 0);
}

TEST(GdiplusBridge, RefusesFormatsOutsideItsList)
{
    const QImage image = asymmetricImage(4, 3);
    QTemporaryDir dir;
    // An uncompressed 32-bit TGA of the same size (Qt reads TGA but does not write it).
    Bytes tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 3, 0, 32, 8};
    // The 18 header bytes announce 4 x 3 pixels of 32 bits, so 48 bytes of data complete the file.
    tga.resize(tga.size() + 4 * 12, 0x80);
    for (const char* format : {"tga", "ppm", "xpm"}) {
        SCOPED_TRACE(format);
        const Bytes bytes = std::string(format) == "tga" ? tga : encodeWithQt(image, format);
        ASSERT_FALSE(bytes.empty());
        const auto path = std::filesystem::path(dir.path().toStdString()) / format;
        writeFile(path, bytes);
        c32bppDIB s;
        // A known pixel goes in first, so the checks below can show that a refused load leaves
        // size and content alone.
        fillSurface(s, 1, 1, {{1, 2, 3, 255}}, 0);
        cGDIPlus bridge;
        EXPECT_FALSE(bridge.LoadPictureGDIplus(nullptr, bytes, s, 0));
        EXPECT_FALSE(bridge.LoadPictureGDIplus(&path, bytes, s, 0));
        EXPECT_EQ(s.Width(), 1);
        EXPECT_EQ(pixelAt(s, 0, 0), (Bgra{1, 2, 3, 255}));
    }
}

TEST(GdiplusBridge, LoadsPngLikeTheOwnReader)
{
    const Bytes png = encodeWithQt(asymmetricImage(5, 4), "png");
    c32bppDIB own;
    {
        // The reference must come from the own reader, so the bridge is off, but only within this
        // block: the loads below need it.
        ImagingEnvironment::Override off({.bridgeAvailable = false});
        ASSERT_TRUE(own.LoadPicture_Stream(png, 0, 0, 0, 0, false, 32));
    }
    QTemporaryDir dir;
    const auto path = std::filesystem::path(dir.path().toStdString()) / "a.png";
    writeFile(path, png);
    for (const std::filesystem::path* name : {static_cast<const std::filesystem::path*>(nullptr), &path}) {
        c32bppDIB s;
        cGDIPlus bridge;
        ASSERT_TRUE(bridge.LoadPictureGDIplus(name, png, s, 0));
        EXPECT_EQ(s.ImageType(), 10);
        EXPECT_EQ(s.Alpha(), 2);
        ASSERT_EQ(s.Width(), own.Width());
        // 80 bytes are 5 x 4 pixels of 4 bytes.
        EXPECT_EQ(Bytes(s.BitsPointer(), s.BitsPointer() + 80), Bytes(own.BitsPointer(), own.BitsPointer() + 80));
    }
}

TEST(GdiplusBridge, JpegQualityIsKeptTo30Through100)
{
    c32bppDIB s;
    std::vector<Bgra> pixels;
    for (int i = 0; i < 64; ++i)
        pixels.push_back({static_cast<std::uint8_t>(i * 4), static_cast<std::uint8_t>(255 - i * 3), 77, 255});
    fillSurface(s, 8, 8, pixels, 0);
    cGDIPlus bridge;
    auto encoded = [&](int quality) {
        std::vector<std::uint8_t> out;
        EXPECT_TRUE(bridge.SaveToJPG(out, s, quality, 0xFFFFFF, 0));
        return out;
    };
    // Equal streams show the clamping. The third check proves that quality changes the output at
    // all; without it the first two could hold for an ignored argument.
    EXPECT_EQ(encoded(10), encoded(30));
    EXPECT_EQ(encoded(150), encoded(100));
    EXPECT_NE(encoded(30), encoded(100));
}

TEST(GdiplusBridge, JpegOfATransparentSurfaceShowsTheFillColour)
{
    // Left half opaque blue, right half transparent: whole JPEG blocks of each.
    std::vector<Bgra> pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) pixels.push_back(x < 16 ? Bgra{255, 0, 0, 255} : Bgra{0, 0, 0, 0});
    c32bppDIB s;
    fillSurface(s, 32, 16, pixels, 1);
    std::vector<std::uint8_t> out;
    cGDIPlus bridge;
    ASSERT_TRUE(bridge.SaveToJPG(out, s, 100, 0x00FF00, 0));  // green
    const QImage decoded = decodeWithQt(out);
    ASSERT_EQ(decoded.size(), QSize(32, 16));
    // Columns 28 and 4 lie far from the seam at 16, so neither sample picks up colour from the
    // other half.
    EXPECT_NEAR(qGreen(decoded.pixel(28, 8)), 255, 3);
    EXPECT_NEAR(qRed(decoded.pixel(28, 8)), 0, 3);
    EXPECT_NEAR(qBlue(decoded.pixel(4, 8)), 255, 3);
    // Saving must not flatten the source surface itself onto the fill colour.
    EXPECT_EQ(pixelAt(s, 28, 8), (Bgra{0, 0, 0, 0}));
    EXPECT_EQ(s.Alpha(), 1);
}

}  // namespace
