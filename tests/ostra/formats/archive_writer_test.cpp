/*
 * Checks the archive writer from plan to finished file: new archives byte by byte, existing ones
 * after entries are replaced or added, and refusals and failures that must leave the old file as
 * it was. Most tests go through the fixture's run, which plans and writes in one call; the failure
 * test calls plan and write separately so that it can change the source in between. Refusals show
 * up as an empty result with one message in the sink, failures during the write as exceptions.
 * Results are read back with the directory readers, so writer and readers have to agree on the
 * format.
 */
#include "ostra/formats/core/archive_writer.h"

#include "ostra/formats/core/archive_directories.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/in_file.h"
#include "ostra/formats/core/limit_texts.h"
#include "ostra/formats/core/replace_file.h"
#include "archive_test_builder.h"
#include "recording_sink.h"
#include "support/file_size_limit.h"
#include "support/hostile_input.h"
#include "support/test_files.h"
#include "tools/demo_game/demo_files.h"

#include <QDir>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using ostra::ArchiveWriteItem;
using ostra::ArchiveWriter;
using ostratest::RecordingSink;
using Bytes = std::vector<std::uint8_t>;

// The size is passed along, so zero bytes in the archive don't end the copy.
QByteArray toQ(const Bytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// Reports 2 to the power of 40 bytes free, so that the space check passes whatever the real disk
// holds.
std::int64_t plenty(const fs::path&)
{
    return std::int64_t(1) << 40;
}

class ArchiveWriterTest : public testsupport::TempFolderTest {
protected:
    // Creates the file and returns its path, whereas path below only forms the name, as needed for
    // an archive that must not exist yet.
    fs::path put(const QString& name, const QByteArray& bytes) { return fs::path(write(name, bytes).toStdString()); }
    fs::path path(const QString& name) const { return fs::path(dir_.filePath(name).toStdString()); }
    QByteArray content(const fs::path& p) const { return testsupport::readFile(QString::fromStdString(p.string())); }
    // Hidden files are included so that a leftover temporary file can't escape the comparison, and
    // sorting by name makes two listings comparable.
    QStringList names() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // Uses a new writer without hooks for each call. The sink belongs to the fixture and collects
    // messages over several calls, so a test that counts them must clear it in between.
    std::optional<std::vector<std::size_t>> run(const fs::path& archive, int kind,
                                                const std::vector<ArchiveWriteItem>& items,
                                                ostra::FreeBytesQuery free = plenty)
    {
        ArchiveWriter writer(sink, std::move(free), {});
        return writer.run(archive, kind, items);
    }

    std::vector<ostra::TBigfEntry> bigfEntries(const fs::path& archive) const
    {
        return ostra::readBigfDirectory(ostra::InFile(archive)).entries;
    }

    RecordingSink sink;
};

TEST_F(ArchiveWriterTest, NewBigfIsByteExactAndEqualsTheDemoBuilder)
{
    const QByteArray a(300, 'a'), b(77, 'b');
    const auto items = std::vector<ArchiveWriteItem>{{put("a.fsh", a), "a.fsh"}, {put("b.fsh", b), "b.fsh"}};
    // Kind 3 makes a new BIGF, kind 6 in the next test a new COFB.
    ASSERT_TRUE(run(path("new.viv"), 3, items));
    const QByteArray written = content(path("new.viv"));
    EXPECT_EQ(written, demo::bigArchive({{"a.fsh", a}, {"b.fsh", b}}));
    common::ByteWriter expected;
    expected.append(Bytes{'B', 'I', 'G', 'F'});
    // The header is 16 bytes plus two records of 4 + 4 + 6, which makes 44. The first entry starts
    // there, and the second at 44 + 300 = 344.
    for (std::uint32_t v : {44u + 300 + 77, 2u, 44u, 44u, 300u}) expected.u32be(v);
    expected.append(Bytes{'a', '.', 'f', 's', 'h', 0});
    for (std::uint32_t v : {344u, 77u}) expected.u32be(v);
    expected.append(Bytes{'b', '.', 'f', 's', 'h', 0});
    EXPECT_EQ(written.left(44), toQ(expected.bytes()));
    EXPECT_EQ(written.mid(44), a + b);
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(ArchiveWriterTest, NewCofbHasItsShortHeaderAnd24BitFields)
{
    const QByteArray a(300, 'a'), b(77, 'b');
    ASSERT_TRUE(run(path("new.cof"), 6, {{put("a.fsh", a), "a.fsh"}, {put("b.fsh", b), "b.fsh"}}));
    // The header takes 6 + 2 * 12 = 30 bytes, but its length field holds 26, four less, which
    // suits a reader that goes 4 bytes past that field. The entries start at 30 and at 330, stored
    // as 0, 1, 74.
    const Bytes expected = {0xC0, 0xFB, 0, 26, 0, 2, 0, 0, 30, 0, 1, 44, 'a', '.', 'f', 's', 'h', 0,
                            0, 1, 74, 0, 0, 77, 'b', '.', 'f', 's', 'h', 0};
    const QByteArray written = content(path("new.cof"));
    EXPECT_EQ(written.left(30), toQ(expected));
    EXPECT_EQ(written.mid(30), a + b);
    const auto entries = ostra::readCofbDirectory(ostra::InFile(path("new.cof"))).entries;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].offset, 330u);
}

TEST_F(ArchiveWriterTest, ExistingArchiveKeepsReplacesInPlaceAndAppends)
{
    const QByteArray keep(50, 'k'), oldA(20, 'o');
    const fs::path archive = put("data.big", demo::bigArchive({{"a.fsh", oldA}, {"keep.bin", keep}}));
    const QByteArray newA(90, 'N'), extra(5, 'x');
    // The names match without regard to case, so A.FSH replaces a.fsh while extra.txt has no old
    // counterpart.
    const auto consumed =
        run(archive, 6, {{put("extra.txt", extra), "extra.txt"}, {put("A.FSH", newA), "A.FSH"}});
    ASSERT_TRUE(consumed);
    // The result names the items that replaced an old entry, by their place in the list: A.FSH is
    // item 1.
    EXPECT_EQ(*consumed, std::vector<std::size_t>{1});
    const auto entries = bigfEntries(archive);  // an existing BIGF stays BIGF whatever kind was asked
    ASSERT_EQ(entries.size(), 3u);
    const QByteArray written = content(archive);
    const auto data = [&](const ostra::TBigfEntry& e) { return written.mid(e.offset, e.size); };
    // A replaced entry keeps its place and its old spelling; only its data changes. New entries
    // follow after the old ones.
    EXPECT_EQ(entries[0].name, "a.fsh");
    EXPECT_EQ(data(entries[0]), newA);
    EXPECT_EQ(entries[1].name, "keep.bin");
    EXPECT_EQ(data(entries[1]), keep);
    EXPECT_EQ(entries[2].name, "extra.txt");
    EXPECT_EQ(data(entries[2]), extra);
    // The file ends with the last entry's 5 bytes, so nothing of the old archive is left behind
    // them.
    EXPECT_EQ(written.size(), entries[2].offset + 5);
    EXPECT_EQ(ostra::Ostra_BigfToTree(archive).size(), 3u);
}

TEST_F(ArchiveWriterTest, ExistingCofbStaysCofbAndADuplicateOldNameIsCountedOnce)
{
    // A first build with zero offsets only measures the directory. Offsets have a fixed width, so
    // the second build has the same 30 bytes in front and its data really starts at dataAt.
    Bytes cofb = archivetest::cofb({{0, 0, "x"}, {0, 0, "x"}, {0, 0, "y"}}, 0);
    const std::uint32_t dataAt = static_cast<std::uint32_t>(cofb.size());
    cofb = archivetest::cofb({{dataAt, 3, "x"}, {dataAt + 3, 3, "x"}, {dataAt + 6, 3, "y"}}, 9);
    const fs::path archive = put("old.cof", toQ(cofb));
    ASSERT_TRUE(run(archive, 3, {{put("X", "new"), "X"}}));
    const auto entries = ostra::readCofbDirectory(ostra::InFile(archive)).entries;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "x");
    EXPECT_EQ(content(archive).mid(entries[0].offset, 3), "new");
    // Only the first x takes the new data. The second one still has its three filler bytes, and
    // the count stays at 3.
    EXPECT_EQ(content(archive).mid(entries[1].offset, 3), QByteArray(3, char(0xDD)));
}

TEST_F(ArchiveWriterTest, RefusalsLeaveEverythingAsItWas)
{
    const fs::path archive = put("data.big", demo::bigArchive({{"a", "aaa"}}));
    const fs::path text = put("notes.txt", "just some text");
    const fs::path source = put("s.fsh", "ssss");
    struct Row {
        fs::path archive;
        int kind;
        ostra::FreeBytesQuery free;
        std::string message;
    };
    const std::vector<Row> rows = {
        {{}, 3, plenty, "No Tar File Specified"},
        {archive, 5, plenty, "Unknown TAR_type value."},
        {text, 3, plenty, text.string() + " is not a valid Ostra TAR archive"},
        {archive, 3, [](const fs::path&) { return std::int64_t(10); }, "Insufficient Disk Space to Complete this Operation"},
        {archive, 3, [](const fs::path&) { return std::int64_t(-1); }, "Insufficient Disk Space to Complete this Operation"},
    };
    const QStringList before = names();
    for (const Row& row : rows) {
        sink.messages.clear();
        EXPECT_FALSE(run(row.archive, row.kind, {{source, "s.fsh"}}, row.free)) << row.message;
        ASSERT_EQ(sink.messages.size(), 1u) << row.message;
        EXPECT_EQ(sink.messages[0].text, row.message);
        EXPECT_EQ(sink.messages[0].kind, ostra::MessageKind::Error);
        // The listing shows that no temporary file was left, and the next check that data.big is
        // untouched, also in the rows that name another archive.
        EXPECT_EQ(names(), before);
        EXPECT_EQ(content(archive), demo::bigArchive({{"a", "aaa"}}));
    }
}

TEST(ArchiveLimits, CofbFieldsAndBigfLengthAreRefusedOnThePlan)
{
    ostra::ArchivePlan plan;
    plan.kind = ostra::TFileKind::fkCofb;
    // 16777215 is the largest number that fits in 24 bits, so this plan is just within the limits.
    plan.records = {{"a", 0, 0, (1 << 24) - 1, 6}};
    plan.headerLength = 6 + 8;
    EXPECT_NO_THROW(ostra::checkArchiveLimits(plan));
    // Each change goes into its own copy of the valid plan, so one limit at a time is exceeded.
    for (auto edit : std::vector<std::function<void(ostra::ArchivePlan&)>>{
             [](ostra::ArchivePlan& p) { p.records[0].size = 1 << 24; },
             [](ostra::ArchivePlan& p) { p.records[0].offset = 1 << 24; },
             [](ostra::ArchivePlan& p) { p.headerLength = 65540; },
             [](ostra::ArchivePlan& p) { p.records.resize(65536); }}) {
        ostra::ArchivePlan changed = plan;
        edit(changed);
        try {
            ostra::checkArchiveLimits(changed);
            ADD_FAILURE() << "not refused";
        } catch (const ostra::OstraLimitError& error) {
            EXPECT_STREQ(error.what(), ostra::limit_texts::kCofbTooLarge);
        }
    }
    plan.kind = ostra::TFileKind::fkBigf;
    // The BIGF length field has 32 bits, and 2 to the power of 32 is the first length that doesn't
    // fit.
    plan.totalLength = std::int64_t(1) << 32;
    EXPECT_THROW(ostra::checkArchiveLimits(plan), ostra::OstraLimitError);
}

TEST_F(ArchiveWriterTest, FailuresDuringTheWriteLeaveTheArchiveWholeAndNoTemporaryFile)
{
    const QByteArray original = demo::bigArchive({{"a.fsh", QByteArray(100, 'a')}, {"b.fsh", QByteArray(100, 'b')}});
    const fs::path archive = put("data.big", original);
    const fs::path source = put("a.fsh", QByteArray(64 * 1024, 'n'));
    const std::vector<ArchiveWriteItem> items{{source, "a.fsh"}};
    ArchiveWriter writer(sink, plenty, {});
    const QStringList before = names();

    // The plan records the source as 64 KiB long, and the writes below reuse it after the source
    // has changed.
    const auto plan = writer.plan(archive, 3, items);
    ASSERT_TRUE(plan);
    // The file now has fewer bytes than planned. Writing on regardless would put the later entries
    // at offsets that don't match the directory.
    put("a.fsh", "shorter now");
    EXPECT_THROW(writer.write(archive, *plan, items), ostra::OstraIoError);
    EXPECT_EQ(content(archive), original);
    EXPECT_EQ(names(), before);

    // With the source gone, the write can't open it. Only the archive may remain in the folder.
    fs::remove(source);
    EXPECT_THROW(writer.write(archive, *plan, items), ostra::OstraIoError);
    EXPECT_EQ(content(archive), original);
    EXPECT_EQ(names(), QStringList{"data.big"});

    // The source is whole again, so the next two failures can only come from the output side.
    put("a.fsh", QByteArray(64 * 1024, 'n'));
    {
        // The output needs more than 64 KiB, so it hits the 8 KiB limit partway through. The block
        // ends the limit before further files are written.
        testsupport::FileSizeLimit limit(8 * 1024);
        EXPECT_THROW(writer.write(archive, *plan, items), ostra::OstraIoError);
    }
    {
        // Here the data can be written in full and the last step, putting the new file in place of
        // the old, fails. The finished temporary file has to be removed as well.
        const ostra::ScopedFailingRename failing;
        EXPECT_THROW(writer.write(archive, *plan, items), ostra::OstraIoError);
    }
    EXPECT_EQ(content(archive), original);
    EXPECT_EQ(names(), before);
}

TEST_F(ArchiveWriterTest, ProgressAndEntryCallbacksFollowTheOldEntries)
{
    const fs::path archive = put("data.big", demo::bigArchive({{"a", "1"}, {"b", "2"}, {"c", "3"}}));
    std::vector<std::pair<std::size_t, std::size_t>> seen;
    int pumps = 0;
    ArchiveWriter::Hooks hooks;
    hooks.pump = [&] { ++pumps; };
    hooks.onOldEntry = [&](std::size_t index, std::size_t count) { seen.emplace_back(index, count); };
    ArchiveWriter writer(sink, plenty, hooks);
    ASSERT_TRUE(writer.run(archive, 3, {{put("d", "4"), "d"}}));
    // Only the three old entries are reported, in order and with their total; the added d is not
    // among them.
    EXPECT_EQ(seen, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 3}, {1, 3}, {2, 3}}));
    // At least one call for each of the four entries in the result; the exact number is left open.
    EXPECT_GE(pumps, 4);
}

// Every damaged variant of an existing archive is refused, or gives an archive
// whose directory reads back strictly.
TEST_F(ArchiveWriterTest, HostileExistingArchivesAreRefusedOrRewrittenValidly)
{
    const fs::path source = put("new.fsh", "NEWDATA");
    const Bytes bigf = [] {
        const QByteArray a = demo::bigArchive({{"a.fsh", "aaaa"}, {"b", "bb"}});
        return Bytes(a.begin(), a.end());
    }();
    // The directory takes 6 + 12 + 8 = 26 bytes, so the data starts at 26 and the second entry at
    // 26 + 4 = 30.
    const Bytes cofb = archivetest::cofb({{26, 4, "a.fsh"}, {30, 2, "b"}}, 6);
    for (const auto& [name, valid, reread] :
         std::vector<std::tuple<QString, Bytes, std::function<std::size_t(const fs::path&)>>>{
             {"h.big", bigf, [](const fs::path& p) { return ostra::readBigfDirectory(ostra::InFile(p)).entries.size(); }},
             {"h.cof", cofb, [](const fs::path& p) { return ostra::readCofbDirectory(ostra::InFile(p)).entries.size(); }}}) {
        testsupport::forEachHostileVariant(valid, 17, [&](const Bytes& variant) {
            const fs::path archive = put(name, toQ(variant));
            try {
                // A variant that is accepted must give a directory that reads without an
                // exception. If the run returns nothing or throws, the damaged file must still
                // have the very bytes it had before.
                if (run(archive, 3, {{source, "a.fsh"}})) EXPECT_NO_THROW(reread(archive));
                else EXPECT_EQ(content(archive), toQ(variant));
            } catch (const ostra::OstraError&) {
                EXPECT_EQ(content(archive), toQ(variant));
            }
        });
    }
}

}  // namespace
