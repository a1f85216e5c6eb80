/*
 * Checks loading pictures from files and byte streams: which reader takes the data, what is left
 * on the surface after a failure, and when the source bytes are kept. A load first validates its
 * input, and a refusal there leaves the old picture alone. After that the readers are tried in
 * sequence, and a failure at that stage empties the surface. The tests replace reader slots or
 * switch the bridge off to steer that sequence.
 */
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/hostile_input.h"
#include "surface_fixtures.h"
#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/imaging_environment.h"

using namespace tessel::imaging;
using namespace fixtures;

namespace {

// Gives each test its own temporary folder, removed with the fixture, and a valid 5x4 PNG to load.
// Calling file() again with the same name overwrites the earlier file.
class SurfaceLoad : public testing::Test {
protected:
    std::filesystem::path file(const char* name, const Bytes& bytes)
    {
        const std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / name;
        writeFile(path, bytes);
        return path;
    }
    QTemporaryDir dir;
    const Bytes png = encodeWithQt(asymmetricImage(5, 4), "png");
};

TEST_F(SurfaceLoad, RefusalsBeforeTheSequenceKeepThePreviousPicture)
{
    c32bppDIB s;
    ASSERT_TRUE(s.LoadPicture_File(file("a.png", png), 256, 256, true, 32));
    ASSERT_EQ(s.Width(), 5);
    const auto folder = std::filesystem::path(dir.path().toStdString()) / "folder";
    std::filesystem::create_directory(folder);
    // 56 bytes is still too short for a file to be tried; the next test shows that 57 bytes get as
    // far as the readers.
    for (const auto& refused : {std::filesystem::path(dir.path().toStdString()) / "missing.png",
                                file("short.bin", Bytes(png.begin(), png.begin() + 56)), folder}) {
        SCOPED_TRACE(refused.string());
        EXPECT_FALSE(s.LoadPicture_File(refused, 256, 256, true, 32));
        EXPECT_EQ(s.Width(), 5);
        EXPECT_EQ(s.ImageType(), 10);
    }
    const Bytes whole(png);
    // In turn: a range of 19 bytes, which is too short; a range running 10 bytes past the end; and
    // a start at the very end, where length 0, meaning the rest, leaves nothing.
    for (auto [start, length] : {std::pair<std::int64_t, std::int64_t>{0, 19}, {10, std::int64_t(png.size())},
                                 {std::int64_t(png.size()), 0}}) {
        EXPECT_FALSE(s.LoadPicture_Stream(whole, 0, 0, start, length, false, 32));
        EXPECT_EQ(s.Width(), 5);
    }
    EXPECT_FALSE(s.LoadPicture_Stream({}, 0, 0, 0, 0, false, 32));
    EXPECT_EQ(s.Width(), 5);
}

TEST_F(SurfaceLoad, FailuresInsideTheSequenceEmptyTheSurface)
{
    c32bppDIB s;
    ASSERT_TRUE(s.LoadPicture_File(file("a.png", png), 256, 256, true, 32));
    // Long enough to pass the first checks, but no reader recognises it, so the previous picture
    // is lost.
    EXPECT_FALSE(s.LoadPicture_File(file("junk.bin", Bytes(57, 0xFF)), 256, 256, true, 32));
    EXPECT_FALSE(s.hasPicture());
    EXPECT_EQ(s.ImageType(), -1);

    ASSERT_TRUE(s.LoadPicture_File(file("a.png", png), 256, 256, true, 32));
    ReaderSlots throwing = defaultReaderSlots();
    // The reader allocates a 4x4 picture before it throws. The load must turn the exception into a
    // false result and also discard that half-made picture. The PNG itself is valid, so the
    // failure comes from the slot alone.
    throwing.png = [](const ReaderInput&, c32bppDIB& surface) -> ReadResult {
        surface.InitializeDIB(4, 4);
        throw std::runtime_error("reader fault");
    };
    s.setReaderSlots(throwing);
    EXPECT_FALSE(s.LoadPicture_File(file("a.png", png), 256, 256, true, 32));
    EXPECT_FALSE(s.hasPicture());
    EXPECT_FALSE(s.LoadPicture_Stream(png, 0, 0, 0, 0, true, 32));
    EXPECT_FALSE(s.hasPicture());
}

TEST_F(SurfaceLoad, BrokenGifSkipsIcoAndBmp)
{
    c32bppDIB s;
    int asked = 0;
    // Only the slots set here hold a test reader. ICO and BMP share one counter, so a call to
    // either would show.
    ReaderSlots readers;
    readers.gif = [](const ReaderInput&, c32bppDIB&) { return ReadResult::Broken; };
    readers.ico = readers.bmp = [&asked](const ReaderInput&, c32bppDIB&) {
        // NotMine would pass the data on to the next reader, while Broken claims it and must end
        // the search.
        ++asked;
        return ReadResult::NotMine;
    };
    s.setReaderSlots(readers);
    // Keeps the bridge out of it, so the result depends on the slots alone.
    s.setGDIplusEnabled(false);
    EXPECT_FALSE(s.LoadPicture_Stream(Bytes(30, 1), 0, 0, 0, 0, false, 32));
    EXPECT_EQ(asked, 0);
}

TEST_F(SurfaceLoad, SaveFormatKeepsTheWholeSource)
{
    c32bppDIB s;
    std::vector<std::uint8_t> kept;
    const Bytes bmp = bmp32(3, 3, std::vector<Bgra>(9, Bgra{1, 2, 3, 255}));
    ASSERT_TRUE(s.LoadPicture_File(file("a.bmp", bmp), 256, 256, true, 32));
    EXPECT_TRUE(s.GetOrginalFormat(kept));
    EXPECT_EQ(kept, bmp);

    ASSERT_TRUE(s.LoadPicture_File(file("a.png", png), 256, 256, true, 32));
    EXPECT_TRUE(s.GetOrginalFormat(kept));
    EXPECT_EQ(kept, png);

    // Loading without the keep flag must also drop the bytes kept by the load before, and the
    // getter empties the caller's vector.
    ASSERT_TRUE(s.LoadPicture_File(file("a.png", png), 256, 256, false, 32));
    EXPECT_FALSE(s.GetOrginalFormat(kept));
    EXPECT_TRUE(kept.empty());

    // Ten bytes before a 90-byte BMP: the readers see bytes 10..99, all 100 are kept.
    Bytes stream(10, 0xAB);
    ASSERT_EQ(bmp.size(), 90u);
    stream.insert(stream.end(), bmp.begin(), bmp.end());
    ASSERT_TRUE(s.LoadPicture_Stream(stream, 0, 0, 10, 0, true, 32));
    EXPECT_EQ(s.Width(), 3);
    EXPECT_TRUE(s.GetOrginalFormat(kept));
    EXPECT_EQ(kept, stream);
}

TEST_F(SurfaceLoad, DispatchTable)
{
    QImage opaque(6, 4, QImage::Format_RGB32);
    opaque.fill(QColor(30, 160, 90));
    QImage icon = asymmetricImage(16, 16);
    struct Case {
        const char* name;
        Bytes bytes;
        int imageType;
    };
    std::vector<Case> cases = {
        {"jpeg", encodeJpeg(opaque), 1},
        {"gif", gif1x1(30, 160, 90), 9},
        {"ico", encodeWithQt(icon, "ico"), 8},
        {"bmp24", encodeWithQt(opaque, "bmp"), 1},
        {"png", png, 10},
    };
    // Qt's TGA plugin never takes the file: the own TGA reader does.
    Bytes tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 3, 0, 24, 0};
    // The header declares 5x3 pixels at 24 bits. 15 pixels * 3 bytes plus the 18-byte header make
    // 63 bytes, enough to pass the minimum file length.
    for (int i = 0; i < 15; ++i) tga.insert(tga.end(), {90, 160, 30});
    cases.push_back({"tga", tga, 128});
    // Asymmetric, so that the re-encode shows which way up it read the pixels.
    const QImage uprightTiff = asymmetricImage(6, 4).convertToFormat(QImage::Format_RGB32);
    // TIFF support depends on the installed Qt plugins, so this case is added only where Qt can
    // write the format.
    if (QImageWriter::supportedImageFormats().contains("tiff"))
        cases.push_back({"tiff", encodeWithQt(uprightTiff, "tiff"), 10});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        c32bppDIB s;
        ASSERT_TRUE(s.LoadPicture_File(file(c.name, c.bytes), 256, 256, true, 32));
        EXPECT_EQ(s.ImageType(), c.imageType);
        std::vector<std::uint8_t> kept;
        s.GetOrginalFormat(kept);
        if (std::string(c.name) == "tiff") {
            // Loaded through the bridge and kept as its PNG re-encoding; both the picture
            // and the re-encoding stand the right way up.
            ASSERT_GE(kept.size(), 8u);
            EXPECT_EQ(Bytes(kept.begin(), kept.begin() + 8), (Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
            EXPECT_EQ(decodeWithQt(kept).convertToFormat(QImage::Format_RGB32), uprightTiff);
            // A corner pixel of the top row would differ if the picture were flipped or mirrored.
            const QRgb topRight = uprightTiff.pixel(5, 0);
            EXPECT_EQ(pixelAt(s, 5, 0), (Bgra{std::uint8_t(qBlue(topRight)), std::uint8_t(qGreen(topRight)),
                                              std::uint8_t(qRed(topRight)), 255}));
        } else {
            EXPECT_EQ(kept, c.bytes);
        }
    }
}

// Feeds damaged variants of a PNG, a JPEG and a BMP to the stream loader. Success or failure are
// both acceptable, as long as the return value agrees with what the surface holds and nothing
// escapes as an exception.
TEST_F(SurfaceLoad, HostileStreamsWithTheBridgeOnAndOff)
{
    QImage opaque(7, 5, QImage::Format_RGB32);
    opaque.fill(QColor(200, 10, 90));
    const Bytes fixtures[] = {png, encodeJpeg(opaque, 70), bmp32(2, 2, std::vector<Bgra>(4, Bgra{9, 9, 9, 200}))};
    for (bool bridge : {true, false}) {
        ImagingEnvironment::Override env({.bridgeAvailable = bridge});
        // Seeds run 100 to 102 with the bridge and 200 to 202 without it, so every fixture gets
        // its own repeatable set in each mode.
        std::uint32_t seed = bridge ? 100 : 200;
        for (const Bytes& fixture : fixtures)
            testsupport::forEachHostileVariant(
                fixture, seed++,
                [](const Bytes& variant) {
                    // The surface must be new for each variant: an early refusal keeps an older
                    // picture, and the comparison below would then fail.
                    c32bppDIB s;
                    const bool loaded = s.LoadPicture_Stream(variant, 0, 0, 0, 0, true, 32);
                    EXPECT_EQ(loaded, s.hasPicture());
                },
                60);
    }
}

}  // namespace
