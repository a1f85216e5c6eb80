// File > Extract on BIGF and COFB archives with real payloads.

#include <QFile>
#include <QTreeWidgetItem>

#include "common/byte_writer.h"
#include "ostra/formats/archive_test_builder.h"
#include "ostra/formats/core/lzss.h"
#include "ostra/formats/shpi_test_builder.h"
#include "ostra/shell/save/file_commands.h"
#include "ostra/shell/window/ostra_parent.h"
#include "ostra/shell/shell_constants.h"
#include "ostra/formats/support/huff_test_encoder.h"
#include "saving_support.h"
#include "support/test_files.h"
#include "tools/id2000_standin/jam_format.h"

namespace savetest {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the bytes into the type that testsupport::readFile results are compared with, so a
// mismatch is reported on whole files.
QByteArray bytesOf(const Bytes& b) { return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())); }

// An archive whose entries carry the given payloads; cofb picks the layout.
Bytes archiveOf(const std::vector<std::pair<std::string, Bytes>>& entries, bool cofb, std::uint32_t extraSize = 0)
{
    // Offsets start as zero placeholders, since they can't be known until the header has been
    // measured.
    std::vector<archivetest::Record> records;
    for (const auto& [name, payload] : entries) records.push_back({0, std::uint32_t(payload.size()), name});
    // Builds the header once just to learn its length. This relies on the length depending on the
    // names and the number of records, not on the offset values.
    const std::size_t header = (cofb ? archivetest::cofb(records, 0) : archivetest::bigf(records, 0)).size();
    std::uint32_t at = std::uint32_t(header);
    // Lays the payloads back to back behind the header. With payloads of 40 and 17 bytes the
    // offsets are header and header + 40.
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i].offset = at;
        at += records[i].size;
    }
    // Runs after the offsets are set, so no entry moves, only the last one claims more bytes than
    // follow. The entry list must not be empty, because back() needs a record.
    records.back().size += extraSize;  // an entry reaching past the end of the file
    // Second build, now with the real offsets and sizes; the payloads are then appended in the
    // same order the offsets assumed.
    Bytes file = cofb ? archivetest::cofb(records, 0) : archivetest::bigf(records, 0);
    for (const auto& entry : entries) file.insert(file.end(), entry.second.begin(), entry.second.end());
    // The BIGF header was built before the payloads were added, so the big-endian total in bytes 4
    // to 7 is overwritten with the full file size. The COFB header is left as built.
    if (!cofb) {
        common::ByteWriter size;
        size.u32be(std::uint32_t(file.size()));
        std::copy(size.bytes().begin(), size.bytes().end(), file.begin() + 4);
    }
    return file;
}

// Tests call open() first, then select() to make an entry current, then script the prompter and
// run extract(), which works on the current tree node.
class ExtractTest : public SavingFixture {
protected:
    // Writes the archive to disk and opens it through the main window, so the tree is filled by
    // the real loading path. An ASSERT in here leaves just this helper, not the calling test.
    void open(const Bytes& archive, const QString& name)
    {
        const QString path = harness.filesFolder() + "/" + name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytesOf(archive));
        // Closing flushes the buffered bytes; without it the main window could read a short file.
        file.close();
        harness.main().OpenGraphicFile(path);
        // Each open() replaces the commands object, so a test may open several archives in turn.
        commands = std::make_unique<FileCommands>(harness.main(), options);
    }
    void select(const QString& text)
    {
        // Searches nested nodes too, and demands exactly one hit, so entry names within an opened
        // tree have to be unique.
        const auto found = harness.main().tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        harness.main().tree()->setCurrentItem(found.front());
    }
    // Null until open() has run.
    std::unique_ptr<FileCommands> commands;
};

TEST(ExtractFilter, FromTheEntrysExtension)
{
    EXPECT_EQ(extractFilter("fsh"), "FSH-File (*.fsh)|*.fsh");
    // The label is normalised to upper and lower case, while the pattern keeps the extension's
    // case as given.
    EXPECT_EQ(extractFilter("FSH"), "FSH-File (*.fsh)|*.FSH");
    EXPECT_EQ(extractFilter(""), "All Files (*.*)|*.*");
}

TEST_F(ExtractTest, EntriesComeOutByteExact)
{
    // 17 bytes, so a copy rounded to an even or four-byte length would show up in the comparison.
    const Bytes tex{'S', 'H', 'P', 'I', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    const Bytes other(40, 0x42);
    for (const bool cofb : {false, true}) {
        SCOPED_TRACE(cofb ? "COFB" : "BIGF");
        // other.bin comes first, which puts tex.fsh at a non-zero distance behind the header. The
        // second round also shows that opening replaces the old tree, as select() would otherwise
        // find two nodes named tex.fsh.
        open(archiveOf({{"other.bin", other}, {"tex.fsh", tex}}, cofb), cofb ? "a.cofb" : "a.big");
        select("tex.fsh");
        const QString out = target(cofb ? "c.fsh" : "b.fsh");
        // Answers are queued before the command runs: accepted or not, the chosen paths, and the
        // filter index.
        harness.prompter.scriptFiles({true, {out}, 1});
        commands->extract();
        // The file dialog being the last call also means that no message followed it.
        const auto& request = harness.prompter.calls().back().fileRequest;
        EXPECT_EQ(request.title, "Extract Picture");
        EXPECT_EQ(request.fileName, "tex.fsh");
        EXPECT_EQ(request.filter, "FSH-File (*.fsh)|*.fsh");
        EXPECT_EQ(testsupport::readFile(out), bytesOf(tex));
    }
}

TEST_F(ExtractTest, PackedEntriesAreUnpackedOnRequest)
{
    Bytes image(300);
    // A pattern repeating every 7 bytes gives the LZSS compressor matches to work with.
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = std::uint8_t(i % 7);
    ostra::Block lzss;
    ostra::LzssCompressStream(image, lzss);
    // The fixed seed keeps the Huffman code, and so the test data, the same on every run.
    std::mt19937 rng(5);
    hufftest::HuffEncoder huff(hufftest::randomCompleteCode(rng, 256), 0xEE);
    huff.data(image);
    const Bytes huffed = huff.finish(0x30, std::uint32_t(image.size()));
    // Keeps the start of a valid stream but drops its second half, so the entry is still
    // recognised as packed and fails during unpacking.
    Bytes broken = lzss;
    broken.resize(broken.size() / 2);
    open(archiveOf({{"l.fsh", lzss}, {"h.fsh", huffed}, {"x.fsh", broken}}, false), "p.big");

    select("l.fsh");
    // Three answers are used in this order: where the packed entry goes, whether to unpack it, and
    // where the unpacked copy goes.
    harness.prompter.scriptFiles({true, {target("l.fsh")}, 1});
    harness.prompter.scriptAnswer(platform::Answer::Yes);
    harness.prompter.scriptFiles({true, {target("l.unpacked")}, 1});
    commands->extract();
    EXPECT_EQ(harness.prompter.messageTexts().last(), "l.fsh is compressed.\nWould you like to decompress it?");
    EXPECT_EQ(harness.prompter.calls().back().fileRequest.title, "Save Graphics File");
    EXPECT_EQ(testsupport::readFile(target("l.unpacked")), bytesOf(image));

    select("h.fsh");
    // With No there is no second save dialog, so one file answer is enough.
    harness.prompter.scriptFiles({true, {target("h.fsh")}, 1});
    harness.prompter.scriptAnswer(platform::Answer::No);
    commands->extract();
    EXPECT_EQ(harness.prompter.messageTexts().last(), "h.fsh is Huffman compressed.\nWould you like to decompress it?");

    // A cut-short stream writes no unpacked copy, and says so.
    select("x.fsh");
    harness.prompter.scriptFiles({true, {target("x.fsh")}, 1});
    harness.prompter.scriptAnswer(platform::Answer::Yes);
    harness.prompter.scriptFiles({true, {target("x.unpacked")}, 1});
    commands->extract();
    // The packed bytes are still extracted as they are; the failure concerns just the unpacked
    // copy.
    EXPECT_TRUE(QFile::exists(target("x.fsh")));
    EXPECT_FALSE(QFile::exists(target("x.unpacked")));
    EXPECT_EQ(harness.prompter.messageTexts().last(), "The packed data of x.fsh is cut short. Nothing was written.");
    EXPECT_EQ(harness.prompter.calls().back().icon, platform::MessageIcon::Error);

    // An unpacked copy that cannot be written shows the write's error.
    select("l.fsh");
    // Uses a new name because l.fsh was already written by the first extraction.
    harness.prompter.scriptFiles({true, {target("l2.fsh")}, 1});
    harness.prompter.scriptAnswer(platform::Answer::Yes);
    // The folder "missing" is never created, so the file can't be opened for writing.
    harness.prompter.scriptFiles({true, {target("missing/l.unpacked")}, 1});
    commands->extract();
    EXPECT_TRUE(harness.prompter.messageTexts().last().contains("missing/l.unpacked"))
        << harness.prompter.messageTexts().last().toStdString();
    EXPECT_EQ(harness.prompter.calls().back().icon, platform::MessageIcon::Error);
}

TEST_F(ExtractTest, EntriesOfANestedArchive)
{
    // This entry and the FSH file below sit one level down, so their offsets count from the start
    // of the nested archive.
    const Bytes inner(23, 0x77);
    const Bytes deep = shpitest::image(
        {{"one", shpitest::block({0x7F, 0, 4, 2}, 4 * 2 * 3)}, {"two", shpitest::block({0x7F, 0, 2, 2}, 2 * 2 * 3)}});
    const Bytes nested = archiveOf({{"inner.bin", inner}, {"deep.fsh", deep}}, false);
    // The 9 bytes of lead.bin push x.viv away from the first payload position, so an extraction
    // that forgot to add the nested archive's own offset would return wrong bytes.
    open(archiveOf({{"lead.bin", Bytes(9, 0x11)}, {"x.viv", nested}}, false), "n.big");
    // Lists the parent's entries, then extracts the entry into a file of its name.
    auto extractUnder = [&](const QString& parent, const QString& entry) {
        select(parent);
        // Picking the parent lists its entries in the tree; before that, select(entry) would find
        // no node.
        harness.main().pickNode(Qt::LeftButton, QPoint());
        select(entry);
        harness.prompter.scriptFiles({true, {target(entry)}, 1});
        commands->extract();
        return testsupport::readFile(target(entry));
    };
    // Has to run before the next check, because picking x.viv here is what puts deep.fsh into the
    // tree.
    EXPECT_EQ(extractUnder("x.viv", "inner.bin"), bytesOf(inner));
    // An entry of the FSH file inside the nested archive extracts that whole FSH file.
    EXPECT_EQ(extractUnder("deep.fsh", "one"), bytesOf(deep));
}

TEST_F(ExtractTest, JamEntriesGoIntoTheChosenFolderUnderACleanedName)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(ID2000_STANDIN_PATH), harness.programFolder() + "/ID2000.dll"));
    const Bytes data(19, 0x33);
    QDir().mkpath(target("chosen"));
    open(jamtoy::build({{0, "zfolder", {}}, {1, "..\\..\\evil.bmp", data}}), "game.jam");
    // An ASSERT, because the tree nodes used below exist only if the file was taken for a JAM
    // archive.
    ASSERT_EQ(harness.main().state().currentFileKind, 200);

    QTreeWidgetItem* folder = harness.main().tree()->topLevelItem(0);
    harness.main().tree()->setCurrentItem(folder);
    // The dialog is answered even for a folder node, which holds no data; the message comes
    // instead of a file.
    harness.prompter.scriptFiles({true, {target("chosen/folder.bin")}, 1});
    commands->extract();
    EXPECT_EQ(harness.prompter.messageTexts().last(), ostra::shell::kNothingToExtract);

    harness.main().tree()->setCurrentItem(folder->child(0));
    // From the picked path just the folder counts. The file name comes from the entry, reduced to
    // its last part, so "..\..\evil.bmp" lands as chosen/evil.bmp and picked.bmp is not used.
    harness.prompter.scriptFiles({true, {target("chosen/picked.bmp")}, 1});
    commands->extract();
    EXPECT_EQ(testsupport::readFile(target("chosen/evil.bmp")), bytesOf(data));
    // If the leading dots took effect, the file would appear above the chosen folder, so these
    // places must stay empty.
    EXPECT_FALSE(QFile::exists(harness.root_ + "/evil.bmp"));
    EXPECT_FALSE(QFile::exists(target("evil.bmp")));
}

TEST_F(ExtractTest, NoNodeAndEntriesPastTheEnd)
{
    // The entry claims 1010 bytes, but the file ends after 10 of them.
    open(archiveOf({{"a.bin", Bytes(10, 1)}}, false, 1000), "e.big");
    harness.main().tree()->setCurrentItem(nullptr);
    harness.prompter.scriptFiles({true, {target("none.bin")}, 1});
    commands->extract();
    // Having no current node gives a different message from a node without data.
    EXPECT_EQ(harness.prompter.messageTexts().last(), ostra::shell::kNothingToExtractClick);
    EXPECT_FALSE(QFile::exists(target("none.bin")));

    select("a.bin");
    // Messages pile up over the test, so the count is taken first to detect a new one without
    // fixing its wording.
    const auto before = harness.prompter.messageTexts().size();
    harness.prompter.scriptFiles({true, {target("a.bin")}, 1});
    commands->extract();
    EXPECT_GT(harness.prompter.messageTexts().size(), before);  // the read error was shown
    // A failed read leaves no partial file behind.
    EXPECT_FALSE(QFile::exists(target("a.bin")));
}

}  // namespace
}  // namespace savetest
