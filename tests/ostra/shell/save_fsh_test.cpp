// The FSH save road against the entry reader.

#include <QFile>
#include <set>

#include "ostra/formats/core/file_type.h"
#include "ostra/formats/core/pixel_access.h"
#include "ostra/formats/core/shpi_data.h"
#include "ostra/formats/random_bitmap.h"
#include "ostra/shell/native_path.h"
#include "ostra/shell/save/save_formats.h"
#include "saving_support.h"
#include "support/test_files.h"

namespace savetest {
namespace {

using ostra::Bitmap;
using ostra::PixelFormat;

// 64 x 48 of more than 256 colours.
Bitmap fixture()
{
    Bitmap picture(64, 48, PixelFormat::pf24);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            std::uint8_t* p = picture.scanLine(y) + 3 * x;
            // The first two channels peak at 4*63 = 252 and 5*47 = 235, so they never wrap and
            // each of the 3072 pixels has its own colour. Only x*y overflows and is cut to its low
            // byte.
            p[0] = std::uint8_t(4 * x), p[1] = std::uint8_t(5 * y), p[2] = std::uint8_t(x * y);
        }
    return picture;
}

// Counts the colours that pixels really show. Indexed pictures are read through their colour
// table, so unused table entries add nothing, and alpha is left out of the key.
std::size_t colourCount(const Bitmap& b)
{
    std::set<std::uint32_t> seen;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            const auto c = ostra::pixel::readPixel(b.scanLine(y), x, b.format(), b.colorTable());
            seen.insert((std::uint32_t(c.r) << 16) | (c.g << 8) | c.b);
        }
    return seen.size();
}

using FshSaveRoad = SavingFixture;

// Saving moves the window's tag from 8 to 2 and reduces the colours for the file only: the window
// gets its full-colour picture back, while the entry read from disk has at most 256.
TEST_F(FshSaveRoad, DefaultsWriteAnEightBitEntryAndPutThePictureBack)
{
    options.fshOk = true;
    ImageWindow& window = windowWith(fixture(), 8);
    window.image().IsDirty = true;
    SaveContext ctx = context();
    const QString path = target("d.fsh");
    ASSERT_EQ(SaveAsFsh(window, path, ctx), SaveOutcome::Written);
    EXPECT_EQ(window.Tag, 2);
    EXPECT_EQ(window.image().picture(), fixture());
    EXPECT_TRUE(window.image().IsDirty);  // the caller clears it
    ostra::TSHPIData shpi(sink);
    ASSERT_TRUE(shpi.LoadFromShpiFile(ostra::shell::nativePath(path), 0, 0, 1));
    EXPECT_EQ(shpi.EntryHeader.blockType, 0x7B);
    EXPECT_EQ(shpi.PaletteHeader.blockType, 0x2A);
    EXPECT_LE(colourCount(shpi.picture()), 256u);
    // The context was built over the shell's own header state, so a successful save must show up
    // there too.
    EXPECT_EQ(harness.main().state().shpiHeader.fileHeader.entryCount, 1u);
}

TEST_F(FshSaveRoad, PackingChoices)
{
    // Each row pairs a dialog choice, run by the scripted options between show() and save(), with
    // what must then be found on disk.
    struct Case {
        const char* name;
        std::function<void(FshSaveDialogModel&)> choose;
        std::uint8_t firstByte;
        ostra::TFileKind kind;
        std::uint8_t entryType;
    };
    const Case cases[] = {
        {"whole-file LZSS", [](FshSaveDialogModel& m) { m.setCompression(FshCompression::Lzss); }, 0x10,
         ostra::TFileKind::fkLzssShpi, 0x7B},
        {"packed entry", [](FshSaveDialogModel& m) {
             // Packing moves the compression from the file to the entry: the file starts with a
             // plain 'S' again, and the entry type becomes 0x7B | 0x80 = 0xFB.
             m.setCompression(FshCompression::Lzss);
             m.setPacked(true);
         }, 'S', ostra::TFileKind::fkShpi, 0xFB},
        {"DXT1", [](FshSaveDialogModel& m) { m.setCompression(FshCompression::Dxt1); }, 'S', ostra::TFileKind::fkShpi, 0xF8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one harness, and a save leaves its header in the shell's state, so it is
        // cleared to keep one case from feeding the next.
        harness.main().state().shpiHeader = {};
        options.fshOk = true;
        options.fshChoices = c.choose;
        ImageWindow& window = windowWith(fixture(), 8);
        SaveContext ctx = context();
        const QString path = target("p.fsh");
        ASSERT_EQ(SaveAsFsh(window, path, ctx), SaveOutcome::Written);
        const QByteArray bytes = testsupport::readFile(path);
        EXPECT_EQ(std::uint8_t(bytes[0]), c.firstByte);
        EXPECT_EQ(ostra::Ostra_FileType(ostra::shell::nativePath(path), 0), c.kind);
        ostra::TSHPIData shpi(sink);
        ASSERT_TRUE(shpi.LoadFromShpiFile(ostra::shell::nativePath(path), 0, 0, 1));
        EXPECT_EQ(shpi.EntryHeader.blockType, c.entryType);
        if (c.entryType == 0xF8) {
            EXPECT_EQ(std::uint8_t(bytes[24 + 16]), 0x18);
        }
    }
}

TEST_F(FshSaveRoad, FourBitKeepsAtMostSixteenColours)
{
    options.fshOk = true;
    options.fshChoices = [](FshSaveDialogModel& m) { m.selectFormat(FshFormat::Bit4); };
    ImageWindow& window = windowWith(fixture(), 8);
    SaveContext ctx = context();
    ASSERT_EQ(SaveAsFsh(window, target("f.fsh"), ctx), SaveOutcome::Written);
    ostra::TSHPIData shpi(sink);
    ASSERT_TRUE(shpi.LoadFromShpiFile(ostra::shell::nativePath(target("f.fsh")), 0, 0, 1));
    // 122 is 0x7A, a different entry type from the 0x7B of the eight-bit default.
    EXPECT_EQ(shpi.EntryHeader.blockType, 122);
    EXPECT_LE(colourCount(shpi.picture()), 16u);
}

TEST_F(FshSaveRoad, CancelAndFailure)
{
    ImageWindow& window = windowWith(fixture(), 8);
    SaveContext ctx = context();
    // Nothing is scripted yet, so fshOk is still false and the dialog counts as cancelled; picture
    // and tag must stay untouched.
    EXPECT_EQ(SaveAsFsh(window, target("c.fsh"), ctx), SaveOutcome::Cancelled);
    EXPECT_EQ(window.image().picture(), fixture());
    EXPECT_EQ(window.Tag, 8);

    options.fshOk = true;
    // The folder "missing" is never created, so the dialog succeeds and the write itself fails.
    EXPECT_EQ(SaveAsFsh(window, target("missing/c.fsh"), ctx), SaveOutcome::Failed);
    EXPECT_EQ(harness.prompter.messageTexts().size(), 1);
    EXPECT_EQ(window.Tag, 8);
    EXPECT_EQ(window.image().picture().format(), PixelFormat::pf8);  // left converted
    // A failed write leaves the reduced picture in the window, unlike a successful one, and a
    // single Undo must bring back the original.
    window.image().Undo();
    EXPECT_EQ(window.image().picture(), fixture());
    // Hidden files are listed as well, so a leftover temporary file would also fail the test.
    EXPECT_TRUE(QDir(harness.filesFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace
}  // namespace savetest
