/*
 * Loads surfaces from the sources a user or program can offer: clipboard pictures, pasted and
 * dropped file lists, kept original bytes, picture objects, handles and resources. The fixture
 * supplies one PNG, one three-entry icon file and a temporary folder, and expectPicture compares a
 * loaded surface with a straight-alpha image. Several tests load into the same surface again and
 * again, so the order of the steps matters: a refused load is checked against what the previous
 * one left behind.
 */
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include "platform/fakes/fake_clipboard_port.h"
#include "surface_fixtures.h"
#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/ico_test_builder.h"
#include "tessel/imaging/resource_pictures.h"

using namespace tessel::imaging;
using namespace fixtures;

namespace {

class PictureSources : public testing::Test {
protected:
    QString file(const char* name, const Bytes& bytes)
    {
        const QString path = dir.filePath(name);
        writeFile(path.toStdString(), bytes);
        return path;
    }
    QTemporaryDir dir;
    const Bytes png = encodeWithQt(asymmetricImage(5, 4), "png");
    // Three sizes, so a load has to choose an entry by the size and depth asked for; the 16 x 16
    // one has 4 bits per pixel.
    const Bytes ico = buildIco({{iconPicture(16, 16, false), 4},
                                {iconPicture(32, 32, true), 32},
                                {iconPicture(256, 256, true), 32, true}});
};

// Premultiplied bytes of a straight colour.
Bgra premultiplied(QRgb c)
{
    // Division rounds down, as the surface does: 200 at alpha 128 becomes 25600 / 255 = 100.
    const int a = qAlpha(c);
    if (a == 0) return {0, 0, 0, 0};
    return {std::uint8_t(qBlue(c) * a / 255), std::uint8_t(qGreen(c) * a / 255), std::uint8_t(qRed(c) * a / 255),
            std::uint8_t(a)};
}

void expectPicture(const c32bppDIB& s, const QImage& straight)
{
    // The sizes are asserted first so that the pixel reads below stay in range. A failed assertion
    // leaves this helper but not the test that called it.
    ASSERT_EQ(s.Width(), straight.width());
    ASSERT_EQ(s.Height(), straight.height());
    for (int y = 0; y < straight.height(); ++y)
        for (int x = 0; x < straight.width(); ++x)
            ASSERT_EQ(pixelAt(s, x, y), premultiplied(straight.pixel(x, y))) << x << "," << y;
}

TEST_F(PictureSources, ClipboardPictureKeepsItsAlpha)
{
    platform::FakeClipboardPort clipboard;
    c32bppDIB s;
    ASSERT_TRUE(s.LoadPicture_Stream(png, 0, 0, 0, 0, false, 32));
    // An empty clipboard is refused without touching the loaded picture.
    EXPECT_FALSE(s.LoadPicture_ClipBoard(clipboard));
    EXPECT_EQ(s.Width(), 5);  // left as it was

    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(qRgba(200, 100, 50, 128));
    clipboard.setImage(picture);
    ASSERT_TRUE(s.LoadPicture_ClipBoard(clipboard));
    EXPECT_EQ(s.Alpha(), c32bppDIB::AlphaComplex);
    expectPicture(s, picture);

    // The same through the system clipboard.
    picture.fill(qRgb(1, 2, 3));
    c32bppDIB::systemClipboard().setImage(picture);
    ASSERT_TRUE(s.LoadPicture_ClipBoard());
    EXPECT_EQ(s.Alpha(), c32bppDIB::AlphaNone);
    expectPicture(s, picture);
}

TEST_F(PictureSources, PastedAndDroppedFileLists)
{
    platform::FakeClipboardPort clipboard;
    // The web address does not count as a file, so the list holds two names and c.ico is number 2,
    // not 3.
    clipboard.urls = {QUrl::fromLocalFile(file("a.png", png)), QUrl("http://example.com/b.png"),
                      QUrl::fromLocalFile(file("c.ico", ico))};
    QStringList names;
    EXPECT_EQ(c32bppDIB().GetPastedFileNames(names, clipboard), 2);

    c32bppDIB s;
    int count = -1;
    // Index 0 asks for the count alone: it succeeds, sets `count` to 2 and loads nothing. Real
    // indices start at 1, and those outside 1 to 2 fail.
    EXPECT_TRUE(s.LoadPicture_PastedFiles(0, 0, 0, false, 32, count, clipboard));
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(s.hasPicture());
    EXPECT_FALSE(s.LoadPicture_PastedFiles(3, 0, 0, false, 32, count, clipboard));
    EXPECT_FALSE(s.LoadPicture_PastedFiles(-1, 0, 0, false, 32, count, clipboard));
    ASSERT_TRUE(s.LoadPicture_PastedFiles(2, 16, 16, false, 4, count, clipboard));
    EXPECT_EQ(s.ImageType(), c32bppDIB::imgIcon);

    EXPECT_FALSE(s.LoadPicture_DropedFiles(nullptr, 1, 0, 0, false, 32));
    QMimeData drop;
    EXPECT_FALSE(c32bppDIB::GetDroppedFileNames(&drop, names));
    drop.setUrls(clipboard.urls);
    ASSERT_TRUE(c32bppDIB::GetDroppedFileNames(&drop, names));
    // The pasted list had already put two names here, so 2 rather than 4 shows that calls do not
    // add to one another.
    EXPECT_EQ(names.size(), 2);
    // Unlike the pasted list, a drop has no counting call, and index 0 is refused.
    EXPECT_FALSE(s.LoadPicture_DropedFiles(&drop, 0, 0, 0, false, 32));
    EXPECT_FALSE(s.LoadPicture_DropedFiles(&drop, 3, 0, 0, false, 32));
    ASSERT_TRUE(s.LoadPicture_DropedFiles(&drop, 1, 0, 0, false, 32));
    EXPECT_EQ(s.ImageType(), c32bppDIB::imgPNG);
}

TEST_F(PictureSources, KeptBytesReloadAndListIconEntries)
{
    c32bppDIB s;
    std::vector<std::array<int, 4>> rows;
    EXPECT_FALSE(s.LoadPicture_FromOrignalFormat(0, 0, 32));

    ASSERT_TRUE(s.LoadPicture_Stream(png, 0, 0, 0, 0, true, 32));
    EXPECT_EQ(s.SourceIconSizes(rows), 0);
    // A copy of the 5 x 4 pixels at 4 bytes each, taken because the reload may replace the
    // surface's own buffer.
    std::vector<std::uint8_t> before(s.BitsPointer(), s.BitsPointer() + 4 * 5 * 4);
    ASSERT_TRUE(s.LoadPicture_FromOrignalFormat(0, 0, 32));
    EXPECT_EQ(std::vector<std::uint8_t>(s.BitsPointer(), s.BitsPointer() + 4 * 5 * 4), before);
    Bytes kept;
    ASSERT_TRUE(s.GetOrginalFormat(kept));
    EXPECT_EQ(kept, png);

    ASSERT_TRUE(s.LoadPicture_Stream(ico, 32, 32, 0, 0, true, 32));
    EXPECT_EQ(s.SourceIconSizes(rows), 3);
    // The rows are width, height, bits and colours, with -1 for colours at 32 bits. The kept file
    // lists its three entries, although one was loaded.
    EXPECT_EQ(rows, (std::vector<std::array<int, 4>>{{16, 16, 4, 16}, {32, 32, 32, -1}, {256, 256, 32, -1}}));

    ASSERT_TRUE(s.LoadPicture_Stream(ico, 16, 16, 0, 0, false, 4));
    EXPECT_EQ(s.SourceIconSizes(rows), 1);
    // Without kept bytes the one row describes the surface itself, 32 bits deep even though the
    // 4-bit entry was asked for. The reload then fails, so the bytes kept by the previous load are
    // gone too, and the picture stays.
    EXPECT_EQ(rows, (std::vector<std::array<int, 4>>{{16, 16, 32, -1}}));
    EXPECT_FALSE(s.LoadPicture_FromOrignalFormat(0, 0, 32));
    EXPECT_EQ(s.Width(), 16);
}

TEST_F(PictureSources, PictureObjectsAndHandles)
{
    c32bppDIB s;
    ASSERT_TRUE(s.LoadPicture_Stream(png, 0, 0, 0, 0, false, 32));
    // In contrast to an empty clipboard, an empty handle clears the picture that was loaded.
    EXPECT_FALSE(s.LoadPicture_ByHandle(PictureHandle{}));
    EXPECT_FALSE(s.hasPicture());
    EXPECT_FALSE(s.LoadPicture_StdPicture(nullptr));
    // Refused for its type, since the same image is accepted below as a bitmap.
    const StdPicture metafile{StdPicture::metafile, resourcepictures::bitmap(), {5, 3}};
    EXPECT_FALSE(s.LoadPicture_StdPicture(&metafile));
    const StdPicture bitmap{StdPicture::bitmap, resourcepictures::bitmap(), {5, 3}};
    ASSERT_TRUE(s.LoadPicture_StdPicture(&bitmap));
    EXPECT_EQ(s.ImageType(), c32bppDIB::imgBitmap);
    expectPicture(s, resourcepictures::bitmap());

    const QImage partial = iconPicture(6, 5, true);
    const QImage classic = iconPicture(6, 5, false);
    const struct {
        const char* name;
        PlatformIcon icon;
        int imageType;
        int alpha;
    } icons[] = {
        {"partial alpha", PlatformIcon::fromImage(partial, false), c32bppDIB::imgIconARGB, 2},
        {"partial alpha cursor", PlatformIcon::fromImage(partial, true), c32bppDIB::imgCursorARGB, 2},
        {"classic", PlatformIcon::fromImage(classic, false), c32bppDIB::imgIcon, 1},
        {"classic cursor", PlatformIcon::fromImage(classic, true), c32bppDIB::imgCursor, 1},
    };
    for (const auto& c : icons) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(s.LoadPicture_ByHandle(c.icon));
        EXPECT_EQ(s.ImageType(), c.imageType);
        EXPECT_EQ(s.Alpha(), c.alpha);
        expectPicture(s, c.alpha == 2 ? partial : classic);
    }

    // A monochrome icon: AND half on top, XOR half below.
    PlatformIcon mono;
    // The mask is twice the icon's height: 2 x 4 makes a 2 x 2 icon whose pixel (x, y) takes its
    // AND bit from row y and its XOR bit from row y + 2. Hence (0, 2) whitens pixel (0, 0), and
    // (1, 1) makes that same pixel transparent.
    mono.mask = QImage(2, 4, QImage::Format_Mono);
    mono.mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // A new QImage has undefined contents, so the bits have to be cleared before single ones are
    // set.
    mono.mask.fill(0);
    mono.mask.setPixel(1, 1, 1);  // AND: transparent
    mono.mask.setPixel(0, 2, 1);  // XOR: white
    ASSERT_TRUE(s.LoadPicture_ByHandle(mono));
    EXPECT_EQ(s.ImageType(), c32bppDIB::imgIcon);
    EXPECT_EQ(pixelAt(s, 0, 0), (Bgra{255, 255, 255, 255}));
    EXPECT_EQ(pixelAt(s, 1, 0), (Bgra{0, 0, 0, 255}));
    EXPECT_EQ(pixelAt(s, 0, 1), (Bgra{0, 0, 0, 255}));
    EXPECT_EQ(pixelAt(s, 1, 1), (Bgra{0, 0, 0, 0}));
    EXPECT_EQ(s.Alpha(), 1);
}

TEST_F(PictureSources, ResourcesOfEveryKind)
{
    c32bppDIB s;
    // The second argument picks the kind: 0 bitmap, 1 icon, 2 cursor, or a name for a custom
    // section.
    ASSERT_TRUE(s.LoadPicture_Resource(1, 0, nullptr, 0, 0, 0, 0, 32));
    EXPECT_EQ(s.ImageType(), c32bppDIB::imgBitmap);
    expectPicture(s, resourcepictures::bitmap());

    ASSERT_TRUE(s.LoadPicture_Resource(1, 1, nullptr, 0, 0, 0, 0, 32));
    EXPECT_EQ(s.ImageType(), c32bppDIB::imgIcon);
    expectPicture(s, resourcepictures::icon());

    ASSERT_TRUE(s.LoadPicture_Resource(1, 2, nullptr, 0, 0, 0, 0, 32));
    EXPECT_EQ(s.ImageType(), c32bppDIB::imgCursor);
    expectPicture(s, resourcepictures::icon());

    ASSERT_TRUE(s.LoadPicture_Resource(7, QString("PICTURES"), nullptr, 0, 0, 0, 0, 32));
    EXPECT_EQ(s.ImageType(), c32bppDIB::imgPNG);
    expectPicture(s, resourcepictures::custom());

    // An unknown number in a known section, an unknown bitmap number and an unknown kind all fail.
    EXPECT_FALSE(s.LoadPicture_Resource(8, QString("PICTURES"), nullptr, 0, 0, 0, 0, 32));
    EXPECT_FALSE(s.LoadPicture_Resource(2, 0, nullptr, 0, 0, 0, 0, 32));
    EXPECT_FALSE(s.LoadPicture_Resource(1, 5, nullptr, 0, 0, 0, 0, 32));
}

}  // namespace
