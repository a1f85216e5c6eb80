// The ten save routines: outcomes, tags, files and what the window shows after.

#include <QFile>
#include <QImage>

#include "ostra/formats/core/bmp.h"
#include "ostra/formats/core/file_type.h"
#include "ostra/formats/core/ico.h"
#include "ostra/formats/core/picture_helpers.h"
#include "ostra/formats/core/shpi_data.h"
#include "ostra/formats/qt/qimage_view.h"
#include "ostra/formats/random_bitmap.h"
#include "ostra/shell/native_path.h"
#include "ostra/shell/save/save_formats.h"
#include "ostra/shell/shell_constants.h"
#include "saving_support.h"
#include "support/file_size_limit.h"
#include "support/test_files.h"

namespace savetest {
namespace {

using ostra::Bitmap;
using ostra::PixelFormat;

// A smooth pf24 picture of more than 256 colours.
Bitmap gradient(int width, int height)
{
    Bitmap picture(width, height, PixelFormat::pf24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = picture.scanLine(y) + 3 * x;
            // The first two bytes are 4x and 5y modulo 256. Up to 64 columns and 256 rows no two
            // pixels share both, so each has its own colour: 40 x 30 gives 1200, too many for a
            // palette.
            p[0] = std::uint8_t(4 * x), p[1] = std::uint8_t(5 * y), p[2] = std::uint8_t(2 * (x + y));
        }
    return picture;
}

// Brings both sides of a comparison to one format without alpha, so that equality means the same
// visible colours whatever the stored depth.
QImage asImage(const Bitmap& b) { return ostra::qimageView(b).convertToFormat(QImage::Format_RGB32); }

using SavingRoutines = SavingFixture;

TEST_F(SavingRoutines, EveryFormatWritesItsTagThroughTheTable)
{
    // The options stand for the answers of the option dialogs. Left unset, they make the routine
    // return Cancelled, as the next test shows.
    options.ico = IcoOptions{};
    options.jpeg = JpegOptions{};
    options.png = true;
    options.fshOk = true;
    for (const SaveFormatRow& row : kSaveFormats) {
        SCOPED_TRACE(row.extension);
        // PCX takes only 8-bit pictures, so its row gets one; the other rows work with the 24-bit
        // gradient.
        const bool pcx = row.tag == 13;
        ImageWindow& window = windowWith(pcx ? ostratest::randomBitmap(6, 4, PixelFormat::pf8, 1) : gradient(6, 4), 0);
        SaveContext ctx = context();
        const QString path = target(QString("all.") + row.extension);
        EXPECT_EQ(row.routine(window, path, ctx), SaveOutcome::Written);
        EXPECT_EQ(window.Tag, row.tag);
        EXPECT_TRUE(QFile::exists(path));
        // Compares addresses: the lookup must return the row of the table itself, not an equal
        // copy.
        EXPECT_EQ(saveFormatByIndex(row.index), &row);
    }
    EXPECT_EQ(filesLeft().size(), 10);  // no temporary file anywhere
    // Kinds 4 and 7 are saved through the row tagged 2, while 11 leads to no row, which callers
    // see as a null pointer.
    EXPECT_EQ(saveFormatForTag(4)->tag, 2);
    EXPECT_EQ(saveFormatForTag(7)->tag, 2);
    EXPECT_EQ(saveFormatForTag(11), nullptr);
}

TEST_F(SavingRoutines, RefusalsAndCancelsWriteNothingAndKeepTheTag)
{
    struct Case {
        const char* name;
        SaveRoutine routine;
        PixelFormat format;
        SaveOutcome outcome;
        QString message;
    };
    const Case cases[] = {
        {"TIFF of pf32", SaveAsTiff, PixelFormat::pf32, SaveOutcome::Refused, ostra::shell::kTiffOnly24BitText},
        {"PCX of pf24", SaveAsPcx, PixelFormat::pf24, SaveOutcome::Refused, "Error: Imput Image not 8bpp (256 colors)."},
        {"ICO cancelled", SaveAsIco, PixelFormat::pf24, SaveOutcome::Cancelled, {}},
        {"JPEG cancelled", SaveAsJpeg, PixelFormat::pf24, SaveOutcome::Cancelled, {}},
        {"PNG cancelled", SaveAsPng, PixelFormat::pf32, SaveOutcome::Cancelled, {}},
        {"FSH cancelled", SaveAsFsh, PixelFormat::pf24, SaveOutcome::Cancelled, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bitmap picture = ostratest::randomBitmap(5, 3, c.format, 2);
        // The tag starts at 12 and the picture is kept for comparison, because a successful save
        // may change both: PNG and GIF can replace what the window shows.
        ImageWindow& window = windowWith(picture, 12);
        const auto before = harness.prompter.messageTexts().size();
        SaveContext ctx = context();
        EXPECT_EQ(c.routine(window, target("refused.out"), ctx), c.outcome);
        EXPECT_EQ(window.Tag, 12);
        EXPECT_EQ(window.image().picture(), picture);
        EXPECT_TRUE(filesLeft().isEmpty());
        // The prompter collects messages over all cases, so only those added since this case began
        // are compared.
        const QStringList texts = harness.prompter.messageTexts().mid(before);
        EXPECT_EQ(texts, c.message.isEmpty() ? QStringList{} : QStringList{c.message});
    }
}

TEST_F(SavingRoutines, FailedWritesKeepTheOldFileAndTheTag)
{
    options.jpeg = JpegOptions{};
    ImageWindow& window = windowWith(gradient(64, 64), 9);
    SaveContext ctx = context();
    // The folder does not exist, so the write fails before there is any file. One message is
    // expected and the tag stays 9.
    EXPECT_EQ(SaveAsBmp(window, target("missing/x.bmp"), ctx), SaveOutcome::Failed);
    EXPECT_EQ(window.Tag, 9);
    ASSERT_EQ(harness.prompter.messageTexts().size(), 1);
    // The file error names its step and file before the system's text.
    EXPECT_TRUE(harness.prompter.messageTexts()[0].startsWith("Write " + target("missing/x.bmp") + ": "));

    const QString old = target("old.bmp");
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old content");
    file.close();
    {
        // The picture needs 54 + 64 * 64 * 3 = 12342 bytes, so the write breaks off at the limit
        // of 1000. The inner scope lifts the limit again before the checks run.
        testsupport::FileSizeLimit limit(1000);
        EXPECT_EQ(SaveAsBmp(window, old, ctx), SaveOutcome::Failed);
    }
    EXPECT_EQ(testsupport::readFile(old), QByteArray("old content"));
    // The old file alone is left, so the partly written data has been removed as well.
    EXPECT_EQ(filesLeft(), QStringList{"old.bmp"});
    EXPECT_EQ(window.Tag, 9);
}

TEST_F(SavingRoutines, BmpHeaderFieldsForEveryFormat)
{
    struct Case {
        PixelFormat format;
        std::uint32_t pixelsAt;
        std::uint32_t coloursUsed;
    };
    // Pixels start after 14 + 40 = 54 header bytes plus the colour table of 4 bytes an entry: 2
    // entries give 62, 16 give 118 and 256 give 1078. The 16-bit format adds three 4-byte masks
    // instead, which makes 66.
    for (const Case c : {Case{PixelFormat::pf1, 62, 0}, Case{PixelFormat::pf4, 118, 0}, Case{PixelFormat::pf8, 1078, 0},
                         Case{PixelFormat::pf15, 54, 0}, Case{PixelFormat::pf16, 66, 0}, Case{PixelFormat::pf24, 54, 0},
                         Case{PixelFormat::pf32, 54, 0}}) {
        SCOPED_TRACE(ostra::storageBits(c.format));
        const Bitmap picture = ostratest::randomBitmap(7, 5, c.format, 3);
        ImageWindow& window = windowWith(picture);
        SaveContext ctx = context();
        const QString path = target("p.bmp");
        ASSERT_EQ(SaveAsBmp(window, path, ctx), SaveOutcome::Written);
        const QByteArray bytes = testsupport::readFile(path);
        // Reads a little-endian value. Each char is first made unsigned so that bytes from 128 up
        // are not sign-extended, and the top byte is widened before the shift by 24 so that it
        // cannot reach a sign bit.
        auto u32 = [&](int at) { return std::uint32_t(std::uint8_t(bytes[at]) | std::uint8_t(bytes[at + 1]) << 8 | std::uint8_t(bytes[at + 2]) << 16 | std::uint32_t(std::uint8_t(bytes[at + 3])) << 24); };
        EXPECT_EQ(u32(10), c.pixelsAt);
        // In a BMP file the number of colours used is stored at 14 + 32 = 46; 0 means the full
        // table for the depth.
        EXPECT_EQ(u32(46), c.coloursUsed);
        const Bitmap back = ostra::loadBmp(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), std::size_t(bytes.size())));
        EXPECT_EQ(asImage(back), asImage(picture));
        // Qt widens 5-bit fields by replication, the editor by shifting; it agrees on the rest.
        if (ostra::isIndexed(c.format) || c.format == PixelFormat::pf24) {
            EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_RGB32), asImage(picture));
        }
    }
}

TEST_F(SavingRoutines, GifShowsTheReducedPictureAfterTheWrite)
{
    ImageWindow& window = windowWith(gradient(40, 30));
    // Set beforehand to show that the save leaves it set, even though the window's picture is
    // replaced.
    window.image().IsDirty = true;
    SaveContext ctx = context();
    const QString path = target("g.gif");
    ASSERT_EQ(SaveAsGif(window, path, ctx), SaveOutcome::Written);
    const Bitmap& shown = window.image().picture();
    EXPECT_EQ(shown.format(), PixelFormat::pf8);
    EXPECT_LE(shown.colorTable().size(), 256u);
    EXPECT_EQ(window.image().BitsPerPixel, 8);
    EXPECT_TRUE(window.image().IsDirty);
    EXPECT_EQ(repaints, 1);
    // The window must show exactly what the file holds, so the reduction to 256 colours may not be
    // done twice with different results.
    EXPECT_EQ(QImage(path, "GIF").convertToFormat(QImage::Format_RGB32), asImage(shown));
    EXPECT_EQ(window.Tag, 10);

    // A pf8 picture is written as it is and the window keeps it.
    const Bitmap indexed = ostratest::randomBitmap(9, 9, PixelFormat::pf8, 4);
    ImageWindow& second = windowWith(indexed);
    ASSERT_EQ(SaveAsGif(second, target("h.gif"), ctx), SaveOutcome::Written);
    EXPECT_EQ(second.image().picture(), indexed);
}

TEST_F(SavingRoutines, SelectionFramesNeverReachTheFile)
{
    const Bitmap picture = gradient(20, 20);
    ImageWindow& window = windowWith(picture);
    // An active selection must leave no trace in the saved pixels. The expected bytes therefore
    // come from the picture as it was before the window received it.
    window.image().SelX1 = 2, window.image().SelY1 = 2, window.image().SelX2 = 10, window.image().SelY2 = 10;
    window.image().HasSelection = true;
    SaveContext ctx = context();
    ASSERT_EQ(SaveAsBmp(window, target("s.bmp"), ctx), SaveOutcome::Written);
    const QByteArray bytes = testsupport::readFile(target("s.bmp"));
    const auto expected = ostra::saveBmp(picture);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(expected.data()), qsizetype(expected.size())), bytes);
}

TEST_F(SavingRoutines, IconSizesAndDepths)
{
    options.ico = IcoOptions{ostra::TIconSize::is16x16, true};
    ImageWindow& window = windowWith(gradient(32, 32));
    SaveContext ctx = context();
    ASSERT_EQ(SaveAsIco(window, target("a.ico"), ctx), SaveOutcome::Written);
    ostra::TWinIcon icon;
    ASSERT_TRUE(icon.LoadFromIconFile(ostra::shell::nativePath(target("a.ico"))));
    EXPECT_EQ(icon.bitmap().width(), 16);
    EXPECT_EQ(icon.BitsPerPixel, 8);
    // Scaling to 16 x 16 and reducing to 256 colours happen for the file only; the window keeps
    // its 32 x 32 picture.
    EXPECT_EQ(window.image().picture(), gradient(32, 32));
    EXPECT_EQ(window.Tag, 17);

    // A pf4 picture keeps its indices with 16 colours.
    options.ico = IcoOptions{ostra::TIconSize::is32x32, false};
    Bitmap four = ostratest::randomBitmap(32, 32, PixelFormat::pf4, 5);
    ostra::ColorTable greys;
    // Sixteen different greys from 15 to 15 + 16 * 15 = 255. With no two entries alike, a colour
    // can stand for only one index.
    for (int i = 0; i < 16; ++i) greys.push_back({std::uint8_t(15 + 16 * i), std::uint8_t(15 + 16 * i), std::uint8_t(15 + 16 * i), 0});
    four.setColorTable(greys);
    ImageWindow& second = windowWith(four);
    ASSERT_EQ(SaveAsIco(second, target("b.ico"), ctx), SaveOutcome::Written);
    ostra::TWinIcon back;
    ASSERT_TRUE(back.LoadFromIconFile(ostra::shell::nativePath(target("b.ico"))));
    EXPECT_EQ(back.BitsPerPixel, 4);
    // Every pixel keeps its index, but those of the bottom-left pixel's colour,
    // which the icon writer makes transparent.
    const int corner = ostra::indexAt(four.scanLine(31), 0, PixelFormat::pf4);
    int kept = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int index = ostra::indexAt(four.scanLine(y), x, PixelFormat::pf4);
            if (index == corner) continue;
            EXPECT_EQ(ostra::indexAt(back.bitmap().scanLine(y), x, PixelFormat::pf4), index);
            ++kept;
        }
    // Roughly one pixel in sixteen shares the corner's index, so about 960 of 1024 should be
    // compared. The bound keeps the test from passing when nearly all were skipped.
    EXPECT_GT(kept, 900);
}

TEST_F(SavingRoutines, PngMakesOtherDepths24BitInTheWindow)
{
    options.png = true;
    ImageWindow& window = windowWith(ostratest::randomBitmap(8, 8, PixelFormat::pf32, 6));
    SaveContext ctx = context();
    ASSERT_EQ(SaveAsPng(window, target("p.png"), ctx), SaveOutcome::Written);
    // A pf32 picture becomes pf24 in the window as part of the save, and the file must match this
    // new picture.
    EXPECT_EQ(window.image().picture().format(), PixelFormat::pf24);
    EXPECT_EQ(QImage(target("p.png")).convertToFormat(QImage::Format_RGB32), asImage(window.image().picture()));
}

TEST_F(SavingRoutines, MetafilesAreKindsFifteenAndFourteen)
{
    ImageWindow& window = windowWith(gradient(12, 9));
    SaveContext ctx = context();
    ASSERT_EQ(SaveAsEmf(window, target("m.emf"), ctx), SaveOutcome::Written);
    ASSERT_EQ(SaveAsWmf(window, target("m.wmf"), ctx), SaveOutcome::Written);
    EXPECT_EQ(ostra::Ostra_FileType(ostra::shell::nativePath(target("m.emf")), 0), ostra::TFileKind::fkEmf);
    EXPECT_EQ(ostra::Ostra_FileType(ostra::shell::nativePath(target("m.wmf")), 0), ostra::TFileKind::fkWmf);
    // Both saves use the same window, so the tag is that of the later one, WMF.
    EXPECT_EQ(window.Tag, 14);
}

}  // namespace
}  // namespace savetest
