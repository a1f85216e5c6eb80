/*
 * Builds small SHPI images in memory, changes one colour through the workbench model and has
 * writeBackPalette store it in a file on disk. The tests then compare the file before and after
 * byte by byte: a successful write may touch only the blocks of the chosen entry, and a refused or
 * failed one must leave the file as it was. The fixture supplies the temporary folder, the
 * scripted prompter and the fake file attributes that stand between the function and the user's
 * system.
 */
#include "ostra/shell/tools/palette_write_back.h"

#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/replace_file.h"
#include "ostra/formats/core/shpi_data.h"
#include "ostra/formats/qt/prompter_sink.h"
#include "ostra/shell/shell_constants.h"
#include "platform/fakes/fake_file_attributes.h"
#include "platform/fakes/fake_prompter.h"
#include "support/test_files.h"
#include "tools/demo_game/demo_files.h"
#include "ostra/formats/shpi_test_builder.h"

#include <gtest/gtest.h>

namespace {

using namespace ostra::shell;
using shpitest::Bytes;

QByteArray toQ(const Bytes& b)
{
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

// A block of 16 + 256 * 4 = 1040 bytes. The colour values depend on i, so entries can be told
// apart; next is the distance to the following block, and 0 means there is none.
Bytes paletteBlock(std::uint32_t next)
{
    Bytes block = shpitest::blockHeader({0x2A, next, 256, 1, 256, 0});
    for (int i = 0; i < 256; ++i) block.insert(block.end(), {std::uint8_t(i), 0, std::uint8_t(255 - i), 255});
    return block;
}

// A block of 16 + 256 = 272 bytes in which each of the 256 indices appears once.
Bytes pixelBlock(std::uint32_t next)
{
    Bytes block = shpitest::blockHeader({0x7B, next, 16, 16});
    for (int i = 0; i < 256; ++i) block.push_back(std::uint8_t(i));
    return block;
}

// Entry 1 is 16 x 16 at 8 bits with a 256-colour palette: after it, or before it.
Bytes image(bool paletteFirst)
{
    // The next field has 24 bits, so 0x1000000 - 1040 acts as -1040 and leads from the pixels back
    // to the palette block in front of them. In the other order, 16 + 256 leads forward past the
    // header and the pixels.
    const Bytes entry = paletteFirst ? shpitest::concat({paletteBlock(0), pixelBlock(0x1000000 - 1040)})
                                     : shpitest::concat({pixelBlock(16 + 256), paletteBlock(0)});
    return shpitest::image({{"0000", shpitest::block({0x7D, 0, 2, 2}, 16)},
                            {"pal8", entry},
                            {"!pal", paletteBlock(0)}},
                           8);
}

// Position of entry 1 in the image: 16 bytes of file header, three directory entries of 8 bytes,
// and entry 0 with a 16-byte header and 16 bytes of pixels, 72 in all.
constexpr std::int64_t kEntry1 = 16 + 24 + 32;

class PaletteWriteBackTest : public testsupport::TempFolderTest {
protected:
    // The model as the workbench shows entry index of the image at base.
    PaletteWorkbenchModel shownModel(const Bytes& bytes, int index)
    {
        ostra::TSHPIData data(sink);
        // ReadEntry counts entries from 1, while index counts from 0.
        data.ReadEntry(bytes, index + 1);
        Palette256 palette;
        std::copy(data.PaletteData.begin(), data.PaletteData.end(), palette.begin());
        PaletteWorkbenchModel model;
        model.show(data.picture(), palette);
        // Entry 3 was {3, 0, 252, 255}, so all four of its components change.
        model.update(3, {1, 2, 3, 40});
        return model;
    }
    bool writeBack(const QString& file, std::int64_t base, std::int64_t size, int index, int kindAtBase,
                   const PaletteWorkbenchModel& model, int currentKind = 2)
    {
        const SelectedEntry entry{file, base, size, index, kindAtBase, std::nullopt, {}};
        return writeBackPalette({prompter, sink, attributes, currentKind}, entry, model);
    }

    platform::FakePrompter prompter;
    // Members are built in the order of declaration, so prompter must stay above the sink that is
    // constructed from it.
    ostra::PrompterSink sink{prompter};
    platform::FakeFileAttributes attributes;
};

// The bytes that changed, as [first, last] positions.
std::pair<std::int64_t, std::int64_t> changedRange(const QByteArray& before, const QByteArray& after)
{
    // Identical contents return {-1, -1}, so a write that changed nothing fails the lower bound in
    // the tests. The contents of after must be at least as long as before, since both are read at
    // the same position.
    std::int64_t first = -1, last = -1;
    for (qsizetype i = 0; i < before.size(); ++i)
        if (before[i] != after[i]) {
            if (first < 0) first = i;
            last = i;
        }
    return {first, last};
}

TEST_F(PaletteWriteBackTest, OnlyTheEntrysBlocksChangeAlsoInsideAnArchiveAndWithThePaletteFirst)
{
    for (const bool paletteFirst : {false, true}) {
        for (const bool inArchive : {false, true}) {
            SCOPED_TRACE(std::to_string(paletteFirst) + std::to_string(inArchive));
            const Bytes shpi = image(paletteFirst);
            // Inside the archive, 77 bytes of another file come first, so the image starts at a
            // base other than 0 and positions taken from the file start instead of the base would
            // miss it.
            const QByteArray file =
                inArchive ? demo::bigArchive({{"lead.txt", QByteArray(77, 'x')}, {"x.fsh", toQ(shpi)}}) : toQ(shpi);
            const std::int64_t base = inArchive ? file.indexOf("SHPI") : 0;
            const QString path = write("t.fsh", file);
            attributes.states[path] = false;
            const PaletteWorkbenchModel model = shownModel(shpi, 1);
            ASSERT_TRUE(writeBack(path, base, std::int64_t(shpi.size()), 1, 2, model));
            const QByteArray after = testsupport::readFile(path);
            ASSERT_EQ(after.size(), file.size());
            const auto [first, last] = changedRange(file, after);
            EXPECT_GE(first, base + kEntry1);
            // Both block orders fill the same 16 + 256 + 1040 = 1312 bytes, so one range serves
            // for palette first and palette last.
            EXPECT_LT(last, base + kEntry1 + 16 + 256 + 1040);
            ostra::TSHPIData check(sink);
            check.ReadEntry(Bytes(after.begin() + base, after.begin() + base + qsizetype(shpi.size())), 2);
            EXPECT_EQ(check.PaletteData[3], (ostra::ColorEntry{1, 2, 3, 40}));
        }
    }
    EXPECT_TRUE(prompter.messageTexts().isEmpty()) << prompter.messageTexts().join("|").toStdString();
}

TEST_F(PaletteWriteBackTest, PaletteOnlyEntryWritesOnlyItsOwnBlock)
{
    const Bytes shpi = image(false);
    const QString path = write("t.fsh", toQ(shpi));
    attributes.states[path] = false;
    const PaletteWorkbenchModel model = shownModel(shpi, 2);
    ASSERT_TRUE(writeBack(path, 0, std::int64_t(shpi.size()), 2, 2, model));
    const auto [first, last] = changedRange(toQ(shpi), testsupport::readFile(path));
    // Entry 2 starts at 72 + 1312 = 1384. Its palette has the same bytes as that of entry 1, so
    // only the position of the change shows which of the two was written.
    const std::int64_t entry2 = kEntry1 + 16 + 256 + 1040;
    EXPECT_GE(first, entry2);
    EXPECT_LT(last, entry2 + 1040);
}

TEST_F(PaletteWriteBackTest, RefusalsLeaveTheFileByteIdentical)
{
    const Bytes shpi = image(false);
    Bytes shortNext = shpi;
    // These are the two low bytes of the next field: 272 is stored as 16 and 1, and 100 and 0 make
    // it 100, less than the 272 bytes the block takes.
    shortNext[kEntry1 + 1] = 100;  // the pixel block claims only 100 bytes
    shortNext[kEntry1 + 2] = 0;
    const PaletteWorkbenchModel model = shownModel(shpi, 1);
    // An answer is given only where the read-only question is expected; the other rows must be
    // refused without one. The kind at the base and the kind of the current file are separate, as
    // the last row differs in the second alone.
    struct Row {
        const char* what;
        Bytes bytes;
        std::optional<bool> readOnly;
        std::optional<platform::Answer> answer;
        bool clearFails;
        int kindAtBase;
        int currentKind;
        QString lastMessage;
    };
    const QString doesNotFit = QString::fromLatin1(kDoesNotFitTemplate).arg(kEditedPalette);
    const std::vector<Row> rows = {
        {"read-only, No", shpi, true, platform::Answer::No, false, 2, 2, kReadOnlyQuestion},
        {"failed change", shpi, true, platform::Answer::Yes, true, 2, 2, kAttributeChangeFailedTwoBlanks},
        {"packed image", shpi, false, std::nullopt, false, 4, 4, kNotAPlainShpiTarget},
        {"next field too short", shortNext, false, std::nullopt, false, 2, 2, doesNotFit},
        {"PAK copy", shpi, false, std::nullopt, false, 2, 11, "File type 11 is not currently supported."},
    };
    for (const Row& row : rows) {
        // A fresh prompter for each row keeps last() from finding a message of an earlier row.
        platform::FakePrompter rowPrompter;
        platform::FakeFileAttributes rowAttributes;
        const QString path = write("t.fsh", toQ(row.bytes));
        if (row.readOnly) rowAttributes.states[path] = *row.readOnly;
        rowAttributes.clearFails = row.clearFails;
        if (row.answer) rowPrompter.scriptAnswer(*row.answer);
        const SelectedEntry entry{path, 0, std::int64_t(row.bytes.size()), 1, row.kindAtBase, std::nullopt, {}};
        EXPECT_FALSE(writeBackPalette({rowPrompter, sink, rowAttributes, row.currentKind}, entry, model)) << row.what;
        ASSERT_FALSE(rowPrompter.messageTexts().isEmpty()) << row.what;
        EXPECT_EQ(rowPrompter.messageTexts().last(), row.lastMessage) << row.what;
        EXPECT_EQ(testsupport::readFile(path), toQ(row.bytes)) << row.what;
    }

    const QString path = write("t.fsh", toQ(shpi));
    attributes.states[path] = false;
    // Replacing the file fails while this object lives, so it has to stay in scope for the call.
    // This failure arrives as an exception, not as a false result, and the old contents must
    // survive it.
    const ostra::ScopedFailingRename failing;
    EXPECT_THROW(writeBack(path, 0, std::int64_t(shpi.size()), 1, 2, model), ostra::OstraIoError);
    EXPECT_EQ(testsupport::readFile(path), toQ(shpi));
}

}  // namespace
