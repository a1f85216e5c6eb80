/*
 * Saves the workbench palette as RIFF, JASC and SHPI files and checks what is written and what an
 * import brings back. The fixture prepares a model with a known palette, and each test passes it
 * to savePaletteFile or importPaletteFile along with a sink and a fake prompter that records
 * messages. Imports write straight into the model, so the tests compare its palette and flags
 * before and after. Refusals must leave both the model and the folder as they were.
 */
#include "ostra/shell/tools/palette_files.h"

#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/shpi_records.h"
#include "ostra/formats/qt/prompter_sink.h"
#include "ostra/shell/tools/palette_write_back.h"
#include "ostra/formats/support/recording_progress.h"
#include "platform/fakes/fake_prompter.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

namespace {

using namespace ostra::shell;

class PaletteFilesTest : public testsupport::TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        Palette256 palette{};
        // The channels run differently, so swapped ones would show: entry 9 is {9, 246, 7, 4},
        // with b first and the opacity x last.
        for (int i = 0; i < 256; ++i) palette[std::size_t(i)] = {std::uint8_t(i), std::uint8_t(255 - i), 7, std::uint8_t(i / 2)};
        ostra::Bitmap picture(4, 1, ostra::PixelFormat::pf8);
        for (int x = 0; x < 4; ++x) picture.scanLine(0)[x] = std::uint8_t(x * 60);
        model.show(picture, palette);
        model.applyWorkPalette();
    }

    platform::FakePrompter prompter;
    // Members are initialised in declaration order, so the prompter has to stay above the sink
    // built on it.
    ostra::PrompterSink sink{prompter};
    PaletteWorkbenchModel model;
    std::vector<std::string> progressLog;
    // The factory and the progress object it makes write to the same log, which keeps the creation
    // and the later calls in order.
    ostra::ProgressFactory progress = [this](int, const std::string& caption) {
        progressLog.push_back("made " + caption);
        return std::make_unique<ostratest::RecordingProgress>(progressLog);
    };
};

TEST_F(PaletteFilesTest, RiffComesBackWithItsOpacitiesAndJascMakesEverythingOpaque)
{
    ShpiHeaderCopy header;
    const QString riff = dir_.filePath("p.pal");
    savePaletteFile(sink, prompter, riff, 1, model, header);
    // 256 entries of four bytes make 1024, and the other 28 bytes are the file's headers and
    // trailing data.
    EXPECT_EQ(QFileInfo(riff).size(), 1052);
    const Palette256 saved = model.workPalette;
    // Overwriting every entry first means the palette can match the saved one only if the import
    // really supplied it.
    model.workPalette.fill({1, 1, 1, 1});
    ASSERT_TRUE(importPaletteFile(sink, riff, model, false, {}, progress));
    EXPECT_EQ(model.workPalette, saved);
    EXPECT_TRUE(model.paletteChanged && model.saveToImageEnabled);
    // The reader's window was made and shown while the file was read.
    ASSERT_GE(progressLog.size(), 2u);
    EXPECT_EQ(progressLog[0], "made Nearest Color Matching in Progress");
    EXPECT_NE(std::find(progressLog.begin(), progressLog.end(), "show"), progressLog.end());

    const QString jasc = dir_.filePath("p.jasc");
    savePaletteFile(sink, prompter, jasc, 3, model, header);
    ASSERT_TRUE(importPaletteFile(sink, jasc, model, false, {}, progress));
    // The opacities do not survive this format: entry 9 went in with 4 and comes back with 255,
    // while its colour is kept.
    for (const auto& entry : model.workPalette) EXPECT_EQ(entry.x, 255);
    EXPECT_EQ(model.workPalette[9].b, 9);
    EXPECT_TRUE(prompter.messageTexts().isEmpty());
}

TEST_F(PaletteFilesTest, RefusedFilesChangeNothing)
{
    ShpiHeaderCopy header;
    const QString riff = dir_.filePath("p.pal");
    savePaletteFile(sink, prompter, riff, 1, model, header);
    QByteArray tooMany = testsupport::readFile(riff);  // 300 entries: refused by the reader
    // The entry count is stored low byte first: 300 is 0x012C, so 0x2C goes here and 0x01 into the
    // next byte.
    tooMany[22] = char(300 & 0xFF);
    tooMany[23] = char(300 >> 8);
    const QString corruptJasc = write("c.pal", "JASC-PAL\r\n0100\r\nmany\r\n");
    const QString unknown = write("u.pal", "ABCDEFGH");
    const PaletteWorkbenchModel before = model;
    for (const QString& path : {write("s.pal", tooMany), corruptJasc, unknown}) {
        // A refusal may be a false return or an OstraError. Both are accepted, and the checks
        // after the catch apply to either.
        try {
            EXPECT_FALSE(importPaletteFile(sink, path, model, false, {}, {})) << path.toStdString();
        } catch (const ostra::OstraError&) {
        }
        EXPECT_EQ(model.workPalette, before.workPalette);
        EXPECT_EQ(model.image1, before.image1);
        EXPECT_FALSE(model.paletteChanged);
    }
    // The unknown file is the last in the list, so its message is the last one recorded.
    EXPECT_EQ(prompter.messageTexts().last(), kPaletteFileNotSupported);
}

TEST_F(PaletteFilesTest, ShpiPaletteFilesHaveTheirTypesSizes)
{
    // Each size is 40 bytes plus 256 entries of four, three or two bytes: 1024 + 40 = 1064, 768 +
    // 40 = 808 and 512 + 40 = 552.
    for (const auto& [type, size] : std::vector<std::pair<int, qint64>>{{0x2A, 1064}, {0x24, 808}, {0x29, 552}, {0x2D, 552}}) {
        ShpiHeaderCopy header;
        presetPaletteFileHeader(header);
        header.paletteHeader.blockType = std::uint8_t(type);
        // The type is put in as a decimal number, so 0x2A gives p42.fsh and the two types of equal
        // size get separate files.
        const QString path = dir_.filePath(QString("p%1.fsh").arg(type));
        savePaletteFile(sink, prompter, path, 2, model, header);
        EXPECT_EQ(QFileInfo(path).size(), size) << type;
        const QByteArray written = testsupport::readFile(path);
        ASSERT_GE(written.size(), 16);
        EXPECT_EQ(ostra::TShpiFileHeader::parse(std::vector<std::uint8_t>(written.begin(), written.end())).totalLength,
                  std::uint32_t(size));
        EXPECT_EQ(header.entryHeader.width, 0);
    }
    ShpiHeaderCopy header;
    presetPaletteFileHeader(header);
    header.paletteHeader.blockType = 0x23;
    savePaletteFile(sink, prompter, dir_.filePath("p35.fsh"), 2, model, header);
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath("p35.fsh")));
    // Comparing the whole list also shows that the four saves above gave no message.
    EXPECT_EQ(prompter.messageTexts(), QStringList{kPaletteTypeNotSupported});
}

}  // namespace
