/*
 * Checks that importing a picture into one entry of an image file, plain, packed or held in an
 * archive, replaces that entry's bytes and leaves the others as they were. The byte builders at
 * the top make small targets whose layout is known exactly, so results are compared by offset. The
 * fixture writes those targets into a temporary folder and builds an importer around a fake
 * prompter. An import takes two calls on the same importer: prepare picks the target entry and
 * must return Ready, then importFile writes the picture into it. Refused and damaged targets go
 * through the same two calls and are checked for unchanged content or length and for leftover
 * working files.
 */
#include "ostra/shell/tools/entry_importer.h"

#include "ostra/formats/core/archive_directories.h"
#include "ostra/formats/core/bmp.h"
#include "ostra/formats/core/in_file.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/lzss.h"
#include "ostra/formats/core/shpi_data.h"
#include "ostra/formats/core/shpi_types.h"
#include "ostra/formats/support/dds_writer.h"
#include "ostra/formats/qt/prompter_sink.h"
#include "ostra/shell/tree/file_probe.h"
#include "ostra/shell/shell_constants.h"
#include "platform/fakes/fake_prompter.h"
#include "support/hostile_input.h"
#include "support/test_files.h"
#include "tools/demo_game/demo_files.h"
#include "ostra/formats/archive_test_builder.h"
#include "ostra/formats/shpi_test_builder.h"

#include <QDir>
#include <gtest/gtest.h>

#include <set>

namespace {

using namespace ostra::shell;
using shpitest::Bytes;

QByteArray toQ(const Bytes& b)
{
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}
Bytes toBytes(const QByteArray& q)
{
    return Bytes(q.begin(), q.end());
}

// Entry 1 is a 64 x 64 8-bit picture (0x7B) with its palette (0x2A) attached;
// entries 0 and 2 are small 32-bit pictures.
constexpr std::size_t kEntry1 = 16 + 3 * 8 + 32;
// Counts the 16-byte file header, three 8-byte directory records and entry 0 (16-byte block header
// plus 2 x 2 x 4 pixel bytes), so entry 1 starts at 72. It ends at 5224 after a 16 + 4096 byte
// pixel block and a 16 + 1024 byte palette block. Both constants hold only while threeEntryImage
// keeps this layout.
constexpr std::size_t kEntry1End = kEntry1 + 16 + 4096 + 16 + 1024;

Bytes threeEntryImage()
{
    Bytes palette = shpitest::blockHeader({0x2A, 0, 256, 1, 256, 0});
    for (int i = 0; i < 256; ++i) palette.insert(palette.end(), {std::uint8_t(i), 0, std::uint8_t(255 - i), 255});
    // The second header value, 4112, is the distance from this block's start to the palette that
    // concat places right behind the pixels.
    Bytes pixels = shpitest::blockHeader({0x7B, 16 + 4096, 64, 64});
    for (int i = 0; i < 4096; ++i) pixels.push_back(std::uint8_t(i));
    return shpitest::image({{"0000", shpitest::block({0x7D, 0, 2, 2}, 16)},
                            {"tex8", shpitest::concat({pixels, palette})},
                            {"0002", shpitest::block({0x7D, 0, 2, 2}, 16)}},
                           0);
}

Bytes packed(const Bytes& image)
{
    Bytes out;
    ostra::LzssCompressStream(image, out);
    return out;
}

Bytes unpacked(const Bytes& stream)
{
    // Bytes 2 to 4 of the stream hold the unpacked size, high byte first: 0, 20, 136 gives 20 *
    // 256 + 136 = 5256. The buffer must have that size before unpacking, because the unpacker
    // fills it in place.
    Bytes out((std::size_t(stream[2]) << 16) | (std::size_t(stream[3]) << 8) | stream[4]);
    EXPECT_TRUE(ostra::Ostra_LzssUnpack(stream, out).complete);
    return out;
}

// Only entry 1's blocks may differ, and the length stays.
void expectOnlyEntry1Changed(const Bytes& before, const Bytes& after)
{
    // Stops here on a length mismatch, since the loop indexes both buffers with the same i and the
    // ranges below run to kEntry1End.
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        if (i < kEntry1 || i >= kEntry1End) {
            ASSERT_EQ(before[i], after[i]) << i;
        }
    // Without this check an import that wrote nothing at all would pass.
    EXPECT_NE(Bytes(before.begin() + kEntry1, before.begin() + kEntry1End),
              Bytes(after.begin() + kEntry1, after.begin() + kEntry1End));
}

EntryNode node(int level, int data)
{
    EntryNode n;
    n.level = level;
    n.data = data;
    return n;
}

// Gives each test its own folder, a source picture and a fake prompter. The target goes through
// prepare and importFile on one importer, because importFile depends on what prepare settled.
class EntryImporterTest : public testsupport::TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        ASSERT_TRUE(QDir(dir_.path()).mkpath("tmp"));
        previousTmp_ = qgetenv("TMPDIR");
        // Sends temporary files into the test's own folder, so noWorkingFiles can tell whether an
        // import left something behind.
        qputenv("TMPDIR", dir_.filePath("tmp").toLocal8Bit());
        Bytes pixels;
        ostra::Bitmap source(100, 50, ostra::PixelFormat::pf24);
        // A row is 100 pixels of 3 bytes, hence 300. The values wrap at 256 (x = 100, y = 0 stores
        // 300 - 256 = 44), which gives a varied picture instead of a flat one.
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 300; ++x) source.scanLine(y)[x] = std::uint8_t(x * 3 + y * 5);
        bmp = write("picture.bmp", toQ(ostra::saveBmp(source)));
    }
    void TearDown() override { qputenv("TMPDIR", previousTmp_); }

    EntryImporter importer()
    {
        // The callback answers 2^40 for whatever path it is given. The "program" folder is only
        // named here, not created, so a test can check that it still does not exist afterwards.
        return EntryImporter({prompter, sink, [](const std::filesystem::path&) { return std::int64_t(1) << 40; },
                              dir_.filePath("program")});
    }
    EntryImporter::Step prepare(EntryImporter& in, const QString& target, int kind, std::optional<EntryNode> node)
    {
        // The probe is gone when this returns, so importFile has to work from what the importer
        // itself kept.
        FileProbe probe(target, sink, prompter);
        return in.prepare(target, kind, node, probe);
    }
    bool run(const QString& target, int kind, const EntryNode& node)
    {
        EntryImporter in = importer();
        // A prepare result other than Ready also comes back as false, so a true result from run
        // vouches for both steps.
        if (prepare(in, target, kind, node) != EntryImporter::Step::Ready) return false;
        return in.importFile(bmp, alpha);
    }
    bool noWorkingFiles() const { return QDir(dir_.filePath("tmp")).isEmpty(); }

    platform::FakePrompter prompter;
    // Built from prompter, which must therefore stay declared above it.
    ostra::PrompterSink sink{prompter};
    // The alpha table handed to importFile: 256 values, all 255.
    std::array<std::uint8_t, 256> alpha = [] {
        std::array<std::uint8_t, 256> a;
        a.fill(255);
        return a;
    }();
    QString bmp;
    // TMPDIR as it was before SetUp changed it. The environment is shared by the whole process, so
    // TearDown writes this value back.
    QByteArray previousTmp_;
};

TEST_F(EntryImporterTest, PlainTargetGetsOnlyItsEntryAndPaletteBlocksReplaced)
{
    const Bytes before = threeEntryImage();
    const QString target = write("t.fsh", toQ(before));
    ASSERT_TRUE(run(target, 2, {0, 1, 0, 0, "tex8", {}}));
    expectOnlyEntry1Changed(before, toBytes(testsupport::readFile(target)));
    ostra::TSHPIData check(sink);
    ASSERT_TRUE(check.LoadFromShpiFile(nativePath(target), 0, 0, 2));
    // The source is 100 x 50, so the picture has been fitted to the entry's own 64 x 64 size
    // rather than the entry to the picture.
    EXPECT_EQ(check.picture().width(), 64);
    EXPECT_EQ(check.picture().height(), 64);
    std::set<int> used(check.picture().pixels().begin(), check.picture().pixels().end());
    // More than 16 distinct pixel values rule out a flat or nearly flat result, which the size
    // checks alone would accept.
    EXPECT_GT(used.size(), 16u);
    EXPECT_TRUE(prompter.messageTexts().isEmpty()) << prompter.messageTexts().join("|").toStdString();
    EXPECT_TRUE(noWorkingFiles());
}

TEST_F(EntryImporterTest, PackedTargetStaysPackedAndHoldsThePatchedImage)
{
    const Bytes before = threeEntryImage();
    const QString target = write("t.fsh", toQ(packed(before)));
    ASSERT_TRUE(run(target, 4, {0, 1, 0, 0, "tex8", {}}));
    const Bytes after = toBytes(testsupport::readFile(target));
    ASSERT_GE(after.size(), 2u);
    EXPECT_EQ(after[0], 0x10);
    EXPECT_EQ(after[1], 0xFB);
    // Packed lengths may differ after the import, so the comparison is made on the unpacked
    // images.
    expectOnlyEntry1Changed(before, unpacked(after));
    EXPECT_TRUE(noWorkingFiles());
}

TEST_F(EntryImporterTest, ArchivedTargetsAreReplacedUnderTheirOwnNames)
{
    const Bytes plain = threeEntryImage();
    const Bytes lzss = packed(plain);
    for (const bool cofb : {false, true}) {
        SCOPED_TRACE(cofb);
        const std::vector<std::pair<std::string, Bytes>> entries = {
            {"D:/GOLAZ/x/tex.fsh", plain}, {"packed.fsh", lzss}, {"third.txt", Bytes(33, 't')}};
        QByteArray archive;
        if (cofb) {
            std::vector<archivetest::Record> records;
            std::uint32_t at = 6;
            // Data starts after a 6-byte header and one record per entry of 6 bytes, the name and
            // a closing byte. The names have 18, 10 and 9 characters, so at becomes 6 + 25 + 17 +
            // 16 = 64.
            for (const auto& e : entries) at += 6 + std::uint32_t(e.first.size()) + 1;
            Bytes data;
            for (const auto& e : entries) {
                // data has not received this entry yet, so its current size is the entry's offset
                // within the data area.
                records.push_back({at + std::uint32_t(data.size()), std::uint32_t(e.second.size()), e.first});
                data.insert(data.end(), e.second.begin(), e.second.end());
            }
            Bytes whole = archivetest::cofb(records, 0);
            whole[3] -= 4;  // the header field as the writer stores it
            whole.insert(whole.end(), data.begin(), data.end());
            archive = toQ(whole);
        } else {
            std::vector<demo::ArchiveEntry> list;
            for (const auto& e : entries) list.push_back({QByteArray::fromStdString(e.first), toQ(e.second)});
            archive = demo::bigArchive(list);
        }
        const QString target = write(cofb ? "data.cof" : "data.big", archive);
        const int kind = cofb ? 6 : 3;
        ASSERT_TRUE(run(target, kind, {1, 1, 0, 0, "tex8", "D:/GOLAZ/x/tex.fsh"}));
        // Runs on the archive the first import has already rewritten, so it also shows that the
        // result can be opened again and that a second import leaves the first one intact.
        ASSERT_TRUE(run(target, kind, {1, 1, 1, 0, "tex8", "packed.fsh"}));

        const ostra::InFile file(nativePath(target));
        const Bytes written = toBytes(testsupport::readFile(target));
        std::vector<std::pair<std::string, Bytes>> found;
        // Generic, so that one lambda serves the entry lists of both directory readers. It cuts
        // each entry out by its stored offset and size, which ties the directory to the data
        // actually written.
        const auto take = [&](const auto& list) {
            for (const auto& e : list)
                found.push_back({e.name, Bytes(written.begin() + e.offset, written.begin() + e.offset + e.size)});
        };
        if (cofb) take(ostra::readCofbDirectory(file).entries);
        else take(ostra::readBigfDirectory(file).entries);
        ASSERT_EQ(found.size(), 3u);
        EXPECT_EQ(found[0].first, "D:/GOLAZ/x/tex.fsh");
        expectOnlyEntry1Changed(plain, found[0].second);
        EXPECT_EQ(found[1].first, "packed.fsh");
        expectOnlyEntry1Changed(plain, unpacked(found[1].second));
        EXPECT_EQ(found[2].second, Bytes(33, 't'));
        EXPECT_TRUE(noWorkingFiles());
        EXPECT_FALSE(QFile::exists(dir_.filePath("program")));
    }
}

TEST_F(EntryImporterTest, RefusalsWriteNothing)
{
    Bytes image = threeEntryImage();
    Bytes typed251 = image;
    // kEntry1 is the first byte of the entry's block header, its type. 251 is 0x7B with the high
    // bit set (123 + 128); the file itself stays unpacked.
    typed251[kEntry1] = 251;
    Bytes noisy = image;
    const QString plain = write("t.fsh", toQ(image));
    const QString packed251 = write("p.fsh", toQ(typed251));
    // Carries the packed signature and announces 200 bytes, but only one byte follows, so the
    // stream cannot deliver them.
    const QString broken = write("b.fsh", toQ(Bytes{0x10, 0xFB, 0, 0, 200, 0xFF}));
    struct Row {
        QString target;
        int kind;
        std::optional<EntryNode> node;
        QString message;
        EntryImporter::Step step;
    };
    // Covers unsupported kinds, a missing node, a node at level 2, a refused entry type, a broken
    // packed stream and entry 7 in a file whose entries run from 0 to 2. Only the refused type
    // yields Cancel.
    const std::vector<Row> rows = {
        {plain, 7, node(0, 1), "File type 7 is not currently supported.", EntryImporter::Step::NoTarget},
        {plain, 11, node(1, 1), "File type 11 is not currently supported.", EntryImporter::Step::NoTarget},
        {plain, 2, std::nullopt, kNoGraphicTargetText, EntryImporter::Step::NoTarget},
        {plain, 2, node(2, 1), kNoGraphicTargetText, EntryImporter::Step::NoTarget},
        {packed251, 2, node(0, 1), "Importing to this file type is not allowed.", EntryImporter::Step::Cancel},
        {broken, 4, node(0, 0), kShpHeaderNotAShapeFile, EntryImporter::Step::NoTarget},
        {plain, 2, node(0, 7), kShpHeaderNotAShapeFile, EntryImporter::Step::NoTarget},
    };
    for (const Row& row : rows) {
        // A fresh prompter per row lets the check below demand exactly one message, with none
        // carried over from earlier rows.
        platform::FakePrompter rowPrompter;
        ostra::PrompterSink rowSink(rowPrompter);
        EntryImporter in({rowPrompter, rowSink, {}, dir_.filePath("program")});
        FileProbe probe(row.target, rowSink, rowPrompter);
        const QByteArray before = testsupport::readFile(row.target);
        EXPECT_EQ(in.prepare(row.target, row.kind, row.node, probe), row.step) << row.message.toStdString();
        EXPECT_EQ(rowPrompter.messageTexts(), QStringList{row.message});
        // Called on purpose after a refused prepare: it must return false and leave the target's
        // bytes alone.
        EXPECT_FALSE(in.importFile(bmp, alpha));
        EXPECT_EQ(testsupport::readFile(row.target), before);
        EXPECT_TRUE(noWorkingFiles());
    }
}

// An 8 x 8 DXT1 entry, raw (0x60) or with the pack header (0xE0), then a small entry.
Bytes dxtImage(std::uint8_t type, int mipmaps)
{
    // The mipmap count sits in the top four bits of the last header value, so 1 becomes 0x1000.
    Bytes entry = shpitest::blockHeader({type, 0, 8, 8, 0, 0, 0, std::uint16_t(mipmaps << 12)});
    if (type & 0x80) {
        const auto pack = ostra::s3tcPackHeader(ostra::S3tcPackKind::Dxt1, 0x60, 8, 8);
        entry.insert(entry.end(), pack.begin(), pack.end());
    }
    // 8 x 8 DXT1 is four 4 x 4 blocks of 8 bytes, 32 in all; one 4 x 4 mipmap adds 8 more. The
    // 0x11 filler is easy to tell from the imported bytes.
    entry.resize(entry.size() + 32 + (mipmaps > 0 ? 8 : 0), 0x11);
    return shpitest::image({{"dxt1", entry}, {"next", shpitest::block({0x7D, 0, 2, 2}, 16)}}, 0);
}

TEST_F(EntryImporterTest, DdsDataGoesRawIntoMatchingDxtEntries)
{
    Bytes blocks(32);
    for (std::size_t i = 0; i < blocks.size(); ++i) blocks[i] = std::uint8_t(0xA0 + i);
    const QString dds = write("t.dds", toQ(ostratest::ddsFile(8, 8, "DXT1", blocks)));
    // at is where the DXT blocks start within the entry: 16 after the block header alone, 24 when
    // the 8-byte pack header follows it.
    for (const auto& [type, at] : std::vector<std::pair<std::uint8_t, std::size_t>>{{0x60, 16}, {0xE0, 24}}) {
        const Bytes before = dxtImage(type, 0);
        const QString target = write("d.fsh", toQ(before));
        EntryImporter in = importer();
        ASSERT_EQ(prepare(in, target, 2, node(0, 0)), EntryImporter::Step::Ready);
        ASSERT_TRUE(in.importFile(dds, alpha)) << prompter.messageTexts().join("|").toStdString();
        Bytes expected = before;
        // 32 is the 16-byte file header plus two 8-byte directory records, so the blocks land at
        // 48 or 56. Comparing the whole file then proves that headers and the neighbouring entry
        // are untouched.
        std::copy(blocks.begin(), blocks.end(), expected.begin() + 32 + std::ptrdiff_t(at));
        EXPECT_EQ(toBytes(testsupport::readFile(target)), expected) << int(type);
    }

    const QString dxt3 = write("t3.dds", toQ(ostratest::ddsFile(8, 8, "DXT3", Bytes(64, 1))));
    const QString shortFile = write("s.dds", toQ(ostratest::ddsFile(8, 8, "DXT1", Bytes(16, 1))));
    struct Row {
        QString dds;
        int targetMipmaps;
    };
    // The mismatches are, in turn, a target with a mipmap the DDS lacks, DXT3 data for a DXT1
    // entry, and 16 data bytes where 32 are needed. prepare still returns Ready for them, as it
    // has not seen the DDS file; importFile is what refuses.
    for (const Row& row : {Row{dds, 1}, Row{dxt3, 0}, Row{shortFile, 0}}) {
        const Bytes before = dxtImage(0x60, row.targetMipmaps);
        const QString target = write("d.fsh", toQ(before));
        // Assigns into the existing object, so earlier messages go while sink still belongs to the
        // same prompter.
        prompter = platform::FakePrompter();
        EntryImporter in = importer();
        ASSERT_EQ(prepare(in, target, 2, node(0, 0)), EntryImporter::Step::Ready);
        EXPECT_FALSE(in.importFile(row.dds, alpha));
        ASSERT_FALSE(prompter.messageTexts().isEmpty());
        EXPECT_TRUE(prompter.messageTexts().last().startsWith("The DDS file you are importing does not"));
        EXPECT_EQ(toBytes(testsupport::readFile(target)), before);
    }
}

// Damaged targets are refused or written validly; nothing outside the file is touched.
TEST_F(EntryImporterTest, HostileTargetsAreRefusedOrPatchedInPlace)
{
    testsupport::forEachHostileVariant(threeEntryImage(), 23, [&](const Bytes& variant) {
        const QString target = write("h.fsh", toQ(variant));
        prompter = platform::FakePrompter();
        // Has to follow the assignment, which would otherwise replace the handler along with the
        // rest of the prompter's state.
        prompter.setFailureHandler([](const QString&) {});
        try {
            EntryImporter in = importer();
            // The result of importFile is ignored, since success and refusal are both acceptable
            // for a damaged target. The two exception types caught below count as refusals too;
            // another type would fail the test.
            if (prepare(in, target, 2, node(0, 1)) == EntryImporter::Step::Ready) in.importFile(bmp, alpha);
        } catch (const ostra::OstraError&) {
        } catch (const std::invalid_argument&) {
        }
        // Checked after the try block, when the importer has been destroyed, whichever way the
        // attempt ended. Content may change, but the length may not.
        EXPECT_EQ(testsupport::readFile(target).size(), qsizetype(variant.size()));
        EXPECT_TRUE(noWorkingFiles());
    }, 60);
}

}  // namespace
