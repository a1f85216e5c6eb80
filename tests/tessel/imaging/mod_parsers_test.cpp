/*
 * Checks the helpers that the picture parsers rest on, and the conversions from platform bitmaps
 * and picture bytes, with inputs small enough to work out by hand. The surface tests fill a few
 * pixels, run one function and read single pixels back, so the fixtures set both the input and the
 * view of the result. Pixels are written blue, green, red, alpha.
 */
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "surface_fixtures.h"
#include "tessel/imaging/bmp_parser.h"
#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/imaging_environment.h"
#include "tessel/imaging/mod_parsers.h"
#include "tessel/imaging/std_picture.h"

using namespace tessel::imaging;
using namespace tessel::imaging::modParsers;
using namespace fixtures;

namespace {

TEST(ModParsers, Arithmetic)
{
    // The arguments are bits per pixel, then width; rows round up to 4 bytes, so 33 one-bit pixels
    // need 5 bytes and take 8.
    EXPECT_EQ(AlignedRowBytes(24, 1), 4);
    EXPECT_EQ(AlignedRowBytes(32, 3), 12);
    EXPECT_EQ(AlignedRowBytes(1, 33), 8);
    // About 8 GiB, so the product has to be formed in 64 bits.
    EXPECT_EQ(AlignedRowBytes(32, 0x7FFFFFFF), std::int64_t(0x7FFFFFFF) * 4);
    EXPECT_EQ(SwapByteOrder(0x89504E47u), 0x474E5089u);
    EXPECT_EQ(SwapByteOrder(0x474E5089u), 0x89504E47u);
    // 2540 hundredths of a millimetre are one inch, 1440 twips; at 15 twips per pixel that makes
    // 96.
    EXPECT_EQ(HiMetricToPixels(2540, 15), 96);

    const std::int32_t list[] = {10, 20, 30};
    struct Case {
        std::int32_t value;
        int position;
        bool isNew;
    };
    // Positions count from 1, and a missing value gets its insertion place: 25 goes to 3, before
    // 30, and 35 to 4, one past the end.
    for (const Case c : {Case{20, 2, false}, {25, 3, true}, {5, 1, true}, {35, 4, true}, {10, 1, false}}) {
        bool isNew = false;
        EXPECT_EQ(FindInSortedList(list, c.value, isNew), c.position) << c.value;
        EXPECT_EQ(isNew, c.isNew) << c.value;
    }
    bool isNew = false;
    EXPECT_EQ(FindInSortedList({}, 7, isNew), 1);
    EXPECT_TRUE(isNew);
}

TEST(ModParsers, ValidateAlphaChannelTable)
{
    struct Case {
        const char* name;
        std::vector<Bgra> pixels;
        int kindIn;
        int alphaType;
        int kind;
        std::vector<Bgra> repaired;
        int repairedAlphaType = -1;  // when repair changes it
    };
    // Red 200 over alpha 128 cannot be premultiplied, so that row is reported as type 1; repair
    // scales red to 200 * 128 / 255 = 100 and reports type 2. Entering with kind -1 makes the
    // repaired pixels opaque, whatever their alpha bytes were.
    const Case cases[] = {
        {"opaque", {{1, 2, 3, 255}, {4, 5, 6, 255}}, 0, 0, 1, {{1, 2, 3, 255}, {4, 5, 6, 255}}},
        {"all alpha 0 with colours", {{1, 2, 3, 0}, {4, 5, 6, 0}}, 0, 0, 1, {{1, 2, 3, 255}, {4, 5, 6, 255}}},
        {"straight partial (scan stops there)", {{0, 0, 200, 128}, {1, 1, 1, 255}}, 0, 1, 6, {{0, 0, 100, 128}, {1, 1, 1, 255}}, 2},
        {"premultiplied partial", {{0, 0, 100, 128}, {0, 0, 0, 0}}, 0, 2, 7, {{0, 0, 100, 128}, {0, 0, 0, 0}}},
        {"only 0 and 255", {{0, 0, 0, 0}, {9, 9, 9, 255}}, 0, 1, 7, {{0, 0, 0, 0}, {9, 9, 9, 255}}},
        {"colour under alpha 0 beside opaque", {{5, 5, 5, 0}, {9, 9, 9, 255}}, 0, 1, 6, {{0, 0, 0, 0}, {9, 9, 9, 255}}},
        {"kind -1 skips the scan", {{0, 0, 200, 128}, {0, 0, 0, 0}}, -1, 0, 1, {{0, 0, 200, 255}, {0, 0, 0, 255}}},
    };
    for (const Case& c : cases) {
        for (bool repair : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (repair ? " repaired" : ""));
            // A fresh surface for each pass, since repair rewrites the pixels in place.
            c32bppDIB s;
            fillSurface(s, 2, 1, c.pixels);
            int alphaType = -5;
            int kind = c.kindIn;
            ValidateAlphaChannel(s.pixelView(), repair, alphaType, kind);
            EXPECT_EQ(alphaType, repair && c.repairedAlphaType >= 0 ? c.repairedAlphaType : c.alphaType);
            EXPECT_EQ(kind, c.kind);
            const auto& expected = repair ? c.repaired : c.pixels;
            EXPECT_EQ(pixelAt(s, 0, 0), expected[0]);
            EXPECT_EQ(pixelAt(s, 1, 0), expected[1]);
        }
    }
}

TEST(ModParsers, FlattenOnColor)
{
    c32bppDIB s;
    fillSurface(s, 3, 1, {{0, 0, 0, 0}, {0, 0, 128, 128}, {10, 20, 30, 255}});
    std::vector<std::uint8_t> out;
    // The colour has red in its low byte. `true` gives 24-bit rows: three pixels take 9 bytes,
    // padded to 12.
    ASSERT_TRUE(FlattenOnColor(s, 0x0000FF, out, true));
    EXPECT_EQ(out, (Bytes{0, 0, 255, 0, 0, 255, 10, 20, 30, 0, 0, 0}));
    // The 32-bit form. Over the half-transparent pixel the background is scaled by 127 / 255 and
    // rounded down: blue 64 gives 31, green 32 gives 15, and red 16 adds 7 to 128. The fourth byte
    // stays 0 where the source was fully transparent.
    ASSERT_TRUE(FlattenOnColor(s, 0x402010, out, false));
    EXPECT_EQ(out, (Bytes{0x40, 0x20, 0x10, 0, 31, 15, 135, 255, 10, 20, 30, 255}));
}

TEST(ModParsers, RegionFromAlpha)
{
    c32bppDIB s;
    fillSurface(s, 3, 1, {{1, 1, 1, 255}, {0, 0, 0, 0}, {1, 1, 1, 255}}, 1);
    // Style 2 leaves the transparent gap out; style 1 spans from the first to the last visible
    // pixel.
    EXPECT_EQ(RegionFromAlpha(s, 2).rectCount(), 2);
    EXPECT_EQ(RegionFromAlpha(s, 2), QRegion(0, 0, 1, 1) + QRegion(2, 0, 1, 1));
    EXPECT_EQ(RegionFromAlpha(s, 1), QRegion(0, 0, 3, 1));

    std::vector<Bgra> column(9, Bgra{0, 0, 0, 0});
    for (int y = 0; y < 3; ++y) column[static_cast<std::size_t>(3 * y + 1)] = {2, 2, 2, 255};
    fillSurface(s, 3, 3, column, 1);
    EXPECT_EQ(RegionFromAlpha(s, 0), QRegion(1, 0, 1, 3));
    // Alpha type 0 marks the surface as opaque, so its zero alpha bytes no longer count.
    s.setAlpha(0);
    EXPECT_EQ(RegionFromAlpha(s, 2), QRegion(0, 0, 3, 3));
    c32bppDIB empty;
    EXPECT_TRUE(RegionFromAlpha(empty, 0).isEmpty());
}

TEST(ModParsers, DeleteFileForcedRemovesReadOnlyFiles)
{
    QTemporaryDir dir;
    const auto path = std::filesystem::path(dir.path().toStdString()) / "locked.bin";
    writeFile(path, {1, 2, 3});
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    EXPECT_TRUE(DeleteFileForced(path));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(DeleteFileForced(path));
}

TEST(ModParsers, LibraryProbe)
{
    EXPECT_TRUE(DllFunctionExists("ZLIB1.DLL", "crc32"));
    EXPECT_TRUE(DllFunctionExists("gdiplus.dll", "GdiplusStartup"));
    // A known library name is not enough; the function must be one the probe accepts too.
    EXPECT_FALSE(DllFunctionExists("gdiplus.dll", "GdipLoadImageFromFile"));
    EXPECT_FALSE(DllFunctionExists("libc.so.6", "printf"));
    ImagingEnvironment::Override off({.bridgeAvailable = false, .zlib = ZlibAvailability::None});
    EXPECT_FALSE(DllFunctionExists("GDIPLUS.DLL", "GdiplusStartup"));
    EXPECT_FALSE(DllFunctionExists("zlib.dll", "crc32"));
}

TEST(PlatformPicture, MetafileAlphaRule)
{
    c32bppDIB s;
    fillSurface(s, 2, 1, {{255, 255, 255, 255}, {10, 20, 30, 40}});
    // White turns fully transparent and the other colour opaque, its alpha of 40 replaced by 255.
    // The result is 1 here and 0 below, where no pixel is white.
    EXPECT_EQ(cBMPparser::MetafileAlpha(s.pixelView()), 1);
    EXPECT_EQ(pixelAt(s, 0, 0), (Bgra{0, 0, 0, 0}));
    EXPECT_EQ(pixelAt(s, 1, 0), (Bgra{10, 20, 30, 255}));
    fillSurface(s, 1, 1, {{1, 2, 3, 0}});
    EXPECT_EQ(cBMPparser::MetafileAlpha(s.pixelView()), 0);
}

TEST(PlatformPicture, BitmapHandles)
{
    c32bppDIB s;
    EXPECT_FALSE(cBMPparser::ConvertstdPicTo32bpp(PlatformBitmap{}, s));
    QImage straight(2, 1, QImage::Format_ARGB32);
    straight.setPixel(0, 0, qRgba(200, 0, 0, 128));
    straight.setPixel(1, 0, qRgba(1, 2, 3, 255));
    ASSERT_TRUE(cBMPparser::ConvertstdPicTo32bpp(PlatformBitmap{straight}, s));
    EXPECT_EQ(s.ImageType(), 6);
    EXPECT_EQ(pixelAt(s, 0, 0), (Bgra{0, 0, 100, 128}));
    QImage grey(2, 2, QImage::Format_Grayscale8);
    grey.fill(QColor(70, 70, 70));
    // The surface is reused, so the type and alpha left by the first image must be replaced.
    ASSERT_TRUE(cBMPparser::ConvertstdPicTo32bpp(PlatformBitmap{grey}, s));
    EXPECT_EQ(s.ImageType(), 1);
    EXPECT_EQ(s.Alpha(), 0);
    EXPECT_EQ(pixelAt(s, 1, 1), (Bgra{70, 70, 70, 255}));
}

TEST(PlatformPicture, TakesOnlyItsFourFormatsBySignature)
{
    const QImage image = asymmetricImage(4, 3);
    EXPECT_FALSE(ArrayToStdPicture(encodeWithQt(image, "png")).has_value());
    EXPECT_FALSE(ArrayToStdPicture(encodeWithQt(image, "tga")).has_value());
    EXPECT_FALSE(ArrayToStdPicture(encodeWithQt(image, "ppm")).has_value());
    const auto icon = ArrayToStdPicture(encodeWithQt(image, "ico"));
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->type, StdPicture::icon);
    EXPECT_EQ(icon->px, QSize(4, 3));
    const auto gif = ArrayToStdPicture(gif1x1(1, 2, 3));
    ASSERT_TRUE(gif.has_value());
    EXPECT_EQ(gif->type, StdPicture::bitmap);
}

}  // namespace
