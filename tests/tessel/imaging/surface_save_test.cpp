/*
 * Saves small surfaces through the file and stream writers of c32bppDIB, then checks the exact
 * bytes, the decoded picture or the folder left behind. The fixture gives each test its own
 * temporary folder, so a count of its entries shows whether a save left a stray file. Failure
 * cases start from a known old file or a filled stream and check what survives. After successful
 * saves the surface is read again, because blending and encoding must work on a copy of its
 * pixels. The last test covers the PNG properties, which need no file.
 */
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "surface_fixtures.h"
#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/imaging_environment.h"

using namespace tessel::imaging;
using namespace fixtures;

namespace {

// The file size is 78: 54 header bytes plus two rows of 12. A row holds 3 pixels of 3 bytes, 9 in
// all, padded to a multiple of four. The half-transparent red pixel at the top becomes full red,
// since 128 + 127 = 255.
const Bytes kGoldenOverRed = {
    'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0,
    0,   0,   24, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0,
    1,   2,   3,  4, 5, 6, 0, 0, 255, 0, 0, 0,     // bottom row, padded
    0,   0,   255, 0, 0, 255, 10, 20, 30, 0, 0, 0  // top row: red under transparency
};

class SurfaceSave : public testing::Test {
protected:
    std::filesystem::path path(const char* name) const
    {
        return std::filesystem::path(dir.path().toStdString()) / name;
    }
    // Counts only the top level, as directory_iterator does not descend into subfolders.
    std::size_t entries() const
    {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir.path().toStdString()),
                                                      std::filesystem::directory_iterator()));
    }
    // googletest builds a new fixture object for each test, so no test sees another's files, and
    // the folder is removed with the object.
    QTemporaryDir dir;
};

TEST_F(SurfaceSave, BitmapOverRedIsByteExactAndReplacesAReadOnlyFile)
{
    c32bppDIB s;
    fillSurface(s, 3, 2, kMixed3x2);
    const auto target = path("adboard.bmp");
    writeFile(target, Bytes(10, 7));
    // The mode is set after writing, since writeFile needs write access to create the old file.
    std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                             std::filesystem::perms::others_read);
    // The colour 255 has red in its low byte, which is why the golden pixels read 0, 0, 255 in B,
    // G, R order.
    ASSERT_TRUE(s.SaveToFile_Bitmap(target, false, 255, true));
    EXPECT_EQ(readFile(target), kGoldenOverRed);
    EXPECT_EQ(entries(), 1u);
    Bytes stream;
    ASSERT_TRUE(s.SaveToStream_Bitmap(stream, false, 255));
    EXPECT_EQ(stream, kGoldenOverRed);
    // The pixel is still half-transparent after both saves, so the red was not blended into the
    // surface itself.
    EXPECT_EQ(pixelAt(s, 1, 0), (Bgra{0, 0, 128, 128}));
}

TEST_F(SurfaceSave, FailuresLeaveTheOldFileWhole)
{
    const Bytes old(20, 0x5A);
    const auto target = path("old.bmp");
    writeFile(target, old);
    c32bppDIB empty;
    EXPECT_FALSE(empty.SaveToFile_Bitmap(target, false, 255, true));
    // The stream starts filled so that the check below proves a failed save empties it, and not
    // merely that it stayed empty.
    Bytes stream{1, 2};
    EXPECT_FALSE(empty.SaveToStream_Bitmap(stream, false, 255));
    EXPECT_TRUE(stream.empty());

    c32bppDIB s;
    fillSurface(s, 3, 2, kMixed3x2);
    std::filesystem::create_directory(path("folder"));
    EXPECT_FALSE(s.SaveToFile_Bitmap(path("folder"), false, 255, true));
    // The parent folder does not exist; the save must fail without creating it, which the entry
    // count below would reveal.
    EXPECT_FALSE(s.SaveToFile_Bitmap(path("missing") / "x.bmp", false, 255, true));
    {
        // No encoder: the bridge is off, and zlib too, which the own PNG writer needs.
        ImagingEnvironment::Override off({.bridgeAvailable = false, .zlib = ZlibAvailability::None});
        EXPECT_FALSE(s.SaveToFile_PNG(target, true));
        EXPECT_FALSE(s.SaveToStream_JPG(stream, 90));
    }
    EXPECT_FALSE(empty.SaveToFile_GIF(target, true, 0, true));
    EXPECT_EQ(readFile(target), old);
    EXPECT_EQ(entries(), 2u);  // the old file and the folder, no temporary file

    // A read-only old file keeps its mode too when no writer could encode the picture.
    const auto readOnly = std::filesystem::perms::owner_read | std::filesystem::perms::group_read;
    std::filesystem::permissions(target, readOnly);
    ImagingEnvironment::Override off({.bridgeAvailable = false, .zlib = ZlibAvailability::None});
    EXPECT_FALSE(s.SaveToFile_PNG(target, true));
    // Saving over a read-only file is allowed, so a failing save must not have cleared the
    // read-only mode along the way.
    EXPECT_EQ(std::filesystem::status(target).permissions(), readOnly);
}

TEST_F(SurfaceSave, BridgeWritersDecodeBackAndNeverChangeTheSurface)
{
    c32bppDIB s;
    fillSurface(s, 3, 2, kMixed3x2);
    const auto pngPath = path("out.png");
    ASSERT_TRUE(s.SaveToFile_PNG(pngPath, true));
    const QImage png = decodeWithQt(readFile(pngPath)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(png.size(), QSize(3, 2));
    // The stored pixel is 10, 20, 30 in B, G, R order, while qRgba takes red first.
    EXPECT_EQ(png.pixel(2, 0), qRgba(30, 20, 10, 255));
    EXPECT_EQ(qAlpha(png.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(png.pixel(1, 0)), 128);

    Bytes jpg;
    ASSERT_TRUE(s.SaveToStream_JPG(jpg, 100));
    const QImage decoded = decodeWithQt(jpg);
    ASSERT_EQ(decoded.size(), QSize(3, 2));
    // Transparency laid over white in the stream member.
    EXPECT_GT(qGreen(decoded.pixel(0, 0)), 200);
    EXPECT_EQ(pixelAt(s, 0, 0), (Bgra{0, 0, 0, 0}));
    EXPECT_EQ(s.ImageType(), 7);
    EXPECT_EQ(s.Alpha(), 2);
}

TEST_F(SurfaceSave, TgaMembersPassTheirFlagsInOrder)
{
    // Runs that run-length encoding shortens, with transparency.
    const Bgra clear{0, 0, 0, 0}, half{0, 0, 128, 128}, opaque{10, 20, 30, 255};
    c32bppDIB s;
    fillSurface(s, 6, 2, {clear, clear, clear, clear, half, opaque, opaque, opaque, opaque, opaque, opaque, opaque});
    const auto target = path("out.tga");
    ASSERT_TRUE(s.SaveToFile_TGA(target, true, false, true, true));
    const Bytes file = readFile(target);
    ASSERT_GT(file.size(), 18u + 495u + 26u);
    EXPECT_EQ(file[2], 10);  // run-length true colour
    EXPECT_EQ(file[16], 32);
    // The footer is the last 26 bytes, and its first four hold the little-endian offset of the
    // extension area, 495 bytes before it.
    const std::size_t footer = file.size() - 26;
    const std::uint32_t extension = file[footer] | file[footer + 1] << 8 | file[footer + 2] << 16 |
                                    std::uint32_t(file[footer + 3]) << 24;
    EXPECT_EQ(extension, footer - 495);
    EXPECT_EQ(std::string(file.begin() + static_cast<std::ptrdiff_t>(footer) + 8, file.end() - 1),
              "TRUEVISION-XFILE.");
    Bytes stream;
    ASSERT_TRUE(s.SaveToStream_TGA(stream, true, false, true, false));
    // Only the sizes are compared, because the extension area holds the time of saving and the two
    // outputs may differ there.
    EXPECT_EQ(stream.size(), file.size());

    c32bppDIB back;
    ASSERT_TRUE(back.LoadPicture_File(target, 0, 0, false, 32));
    EXPECT_EQ(back.ImageType(), 128);
    // 48 bytes are 6 x 2 pixels of 4 bytes. The match is exact because the pixels are written
    // premultiplied, as held, and need no rounding.
    EXPECT_EQ(Bytes(back.BitsPointer(), back.BitsPointer() + 48), Bytes(s.BitsPointer(), s.BitsPointer() + 48));
}

TEST_F(SurfaceSave, PngPropertiesAndTheirHolder)
{
    c32bppDIB s;
    // Without a holder, a read gives defaults: -1 for 4096, the zero date for 2048 and an empty
    // string for 1.
    EXPECT_EQ(s.PngPropertyGet(4096, {}).toInt(), -1);
    EXPECT_EQ(s.PngPropertyGet(2048, {}).toDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_EQ(s.PngPropertyGet(1, {}).toString(), QString());
    // Dropping a holder that does not exist succeeds, but clearing a single value without one
    // fails. Once a holder exists, the same clearing call returns true, as checked below.
    EXPECT_TRUE(s.PngPropertySet(-1, std::nullopt, {}));
    EXPECT_FALSE(s.PngPropertySet(1, std::nullopt, {}));

    // The first value makes the holder; it keeps the values until -1 drops it.
    EXPECT_TRUE(s.PngPropertySet(1, QVariant("title"), {}));
    EXPECT_EQ(s.PngPropertyGet(1, {}).toString(), "title");
    EXPECT_EQ(s.PngPropertyGet(2048, {}).toDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_TRUE(s.PngPropertySet(1, std::nullopt, {}));
    EXPECT_EQ(s.PngPropertyGet(1, {}).toString(), QString());
    EXPECT_TRUE(s.PngPropertySet(4096, QVariant(0x123456), {}));
    EXPECT_EQ(s.PngPropertyGet(4096, {}).toInt(), 0x123456);
    EXPECT_TRUE(s.PngPropertySet(-1, std::nullopt, {}));
    EXPECT_EQ(s.PngPropertyGet(4096, {}).toInt(), -1);
}

}  // namespace
