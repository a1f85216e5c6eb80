/*
 * Saves recoloured pictures into real FSH files through the import wizard and compares the bytes
 * on disk. A test builds a one-entry file in a temporary folder, changes one colour in a
 * RecolorModel and hands both to the save along with an environment made of fakes. The fixture
 * owns the prompter and the shell state which that environment refers to, so messages and file
 * kind can be checked or changed from the test. The second test covers saves that must be refused,
 * leaving the files and the temporary folder as they were.
 */
#include "ostra/shell/tools/true_color_save.h"

#include "ostra/formats/core/shpi_data.h"
#include "ostra/formats/qt/prompter_sink.h"
#include "ostra/shell/shell_constants.h"
#include "platform/fakes/fake_prompter.h"
#include "support/test_files.h"
#include "ostra/formats/shpi_test_builder.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using namespace ostra::shell;
using shpitest::Bytes;

// One 4 x 2 entry of the type with every pixel different, alpha or bit 15 mixed.
Bytes entryOf(std::uint8_t type)
{
    const int bytesPerPixel = type == 0x7D ? 4 : type == 0x7F ? 3 : 2;
    Bytes block = shpitest::blockHeader({type, 0, 4, 2});
    // The bytes wrap at 256 and every third one gets 0x80 added: 139, 48, 85, 250 and so on. As
    // the step of three does not match 2 or 4 bytes per pixel, the top bit of a pixel is set in
    // some and clear in others.
    for (int i = 0; i < 8 * bytesPerPixel; ++i) block.push_back(std::uint8_t(37 * i + 11 + (i % 3 == 0 ? 0x80 : 0)));
    return block;
}

class TrueColorSaveTest : public testsupport::TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // TMPDIR is pointed at a folder inside the test's own, so any temporary file a save leaves
        // behind can be found by checking that this folder is empty.
        QDir(dir_.path()).mkpath("tmp");
        previousTmp_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", dir_.filePath("tmp").toLocal8Bit());
    }
    // The variable belongs to the whole process, so later tests would otherwise inherit a folder
    // that is gone.
    void TearDown() override { qputenv("TMPDIR", previousTmp_); }

    ImportWizardController::Environment environment(const QString& file)
    {
        // Calling this also resets the shared state to the given file and to kind 2. A test that
        // needs another kind must set it after the call.
        state.currentFileName = state.targetFileName = file;
        state.currentFileKind = 2;
        return {prompter, sink, state, [](const std::filesystem::path&) { return std::int64_t(1) << 40; },
                dir_.filePath("program"), true, true,
                [] {
                    EntryNode node;
                    node.level = 0;
                    node.data = 0;
                    return std::optional<EntryNode>(node);
                },
                {}, {}, {}};
    }

    // The entry's pixel bytes after its header, as written.
    Bytes pixelsOf(const QString& file, std::size_t count)
    {
        const QByteArray bytes = testsupport::readFile(file);
        // The offset of 40 suits files with a single entry in front, and the file must hold at
        // least that plus count bytes.
        return Bytes(bytes.begin() + 24 + 16, bytes.begin() + 24 + 16 + qsizetype(count));
    }

    platform::FakePrompter prompter;
    // Refers to the prompter, so it has to be declared after it.
    ostra::PrompterSink sink{prompter};
    ShellState state;
    QByteArray previousTmp_;
};

TEST_F(TrueColorSaveTest, EditedEntriesComeBackExactlyThroughTheWizard)
{
    for (const std::uint8_t type : {std::uint8_t(0x7E), std::uint8_t(0x7D), std::uint8_t(0x78)}) {
        SCOPED_TRACE(int(type));
        const Bytes image = shpitest::image({{"0000", entryOf(type)}});
        const QString file = write("entry.fsh", QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size())));
        ostra::TSHPIData data(sink);
        data.ReadEntry(image, 1);
        const TrueColorLayout layout = layoutForEntryType(type);
        RecolorModel model(layout, Workbench::EntryColors);
        model.load(data.picture());
        model.pick(1, 0);
        const LayoutColor picked = model.pickedColor();
        // The picked colour goes back with its channels changed round and its opacity kept.
        // Because no two pixels are equal, exactly one is recoloured.
        EXPECT_EQ(model.update({picked.b, picked.r, picked.g, picked.opacity}), 1);

        ASSERT_TRUE(saveThroughImportWizard(environment(file), model, type)) << prompter.messageTexts().join("|").toStdString();
        const int bytesPerPixel = type == 0x7D ? 4 : 2;
        Bytes expected;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                std::uint32_t value = pixelValue(model.realImage(), layout, x, y);
                // Bit 5 is the lowest green bit of a 565 pixel, so 0x07E0 is expected back as
                // 0x07C0.
                if (type == 0x78) value &= ~0x20u;  // 565 saves come back with bit 5 clear
                // Pixels are stored low byte first: 0x1234 becomes 0x34, 0x12.
                for (int b = 0; b < bytesPerPixel; ++b) expected.push_back(std::uint8_t(value >> (8 * b)));
            }
        EXPECT_EQ(pixelsOf(file, expected.size()), expected);
        EXPECT_EQ(QFileInfo(file).size(), qint64(image.size()));
        EXPECT_TRUE(QDir(dir_.filePath("tmp")).isEmpty());
    }
}

TEST_F(TrueColorSaveTest, RefusedSavesWriteNothingAndLeaveNoTemporaryFile)
{
    const Bytes image = shpitest::image({{"0000", entryOf(0x6D)}});
    const QString file = write("entry.fsh", QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size())));
    RecolorModel model(TrueColorLayout::L1555, Workbench::EntryColors);
    model.load(ostra::Bitmap(4, 2, ostra::PixelFormat::pf15));
    EXPECT_FALSE(saveThroughImportWizard(environment(file), model, 0x6D));
    EXPECT_EQ(prompter.messageTexts(), QStringList{kEntryTypeNotSavable});

    // An entry of a PAK file: the wizard cannot write into one, and says so.
    ImportWizardController::Environment pak = environment(file);
    // The environment sees this change although it was built before, since it refers to the state.
    state.currentFileKind = 11;
    EXPECT_FALSE(saveThroughImportWizard(pak, model, 0x7E));
    // The prompter keeps its messages from the refusal above, so the first is skipped. 0x7E is a
    // type that can be saved, which leaves the file kind as the reason.
    EXPECT_EQ(prompter.messageTexts().mid(1), QStringList{"File type 11 is not currently supported."});

    // The importer refuses a picture into a palette-only entry.
    const Bytes palette = shpitest::image({{"!pal", shpitest::block({0x2A, 0, 2, 1}, 8)}});
    const QString paletteFile = write("pal.fsh", QByteArray(reinterpret_cast<const char*>(palette.data()), qsizetype(palette.size())));
    EXPECT_FALSE(saveThroughImportWizard(environment(paletteFile), model, 0x7E));
    EXPECT_EQ(testsupport::readFile(file).size(), qsizetype(image.size()));
    EXPECT_EQ(testsupport::readFile(paletteFile), QByteArray(reinterpret_cast<const char*>(palette.data()), qsizetype(palette.size())));
    EXPECT_TRUE(QDir(dir_.filePath("tmp")).isEmpty());
}

}  // namespace
