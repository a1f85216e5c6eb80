// The bridge to the outside JAM library, run against the stand-in library in a
// temporary program folder, with each of its hostile modes.

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "ostra/shell/jam/jam_library.h"
#include "ostra/shell/jam/tree_text.h"
#include "support/test_files.h"
#include "tools/id2000_standin/jam_format.h"

namespace ostra::shell {
namespace {

// Runs a JAM bridge object against a real shared library copied under the name ID2000.dll into a
// temporary program folder. Setup also writes a four-entry archive, whose entries the tests
// address by their position from 0. The usual path is open with a folder and a loader, then
// listing, findNode, and load with the offset and size found. An environment variable switches the
// library's behaviour and is cleared after each test, because it would otherwise outlast the test
// in this process.
class JamLibraryTest : public testsupport::TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        programFolder_ = dir_.filePath("program folder");
        ASSERT_TRUE(QDir().mkpath(programFolder_));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ID2000_STANDIN_PATH), programFolder_ + "/ID2000.dll"));
        const auto bytes = jamtoy::build({{0, "pictures", {}},
                                          {1, "one.bmp", {'B', 'M', 1, 2, 3}},
                                          {1, "../x.tga", {9, 9}},
                                          {0, "empty.bin", {}}});
        archive_ = write("game.jam", QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    }
    void TearDown() override { qunsetenv("OSTRA_STANDIN_JAM_MODE"); }

    QString programFolder_;
    QString archive_;
    platform::QtLibraryLoader loader_;
};

TEST_F(JamLibraryTest, ListsFindsAndLoadsEntries)
{
    ASSERT_TRUE(jamLibraryPresent(programFolder_));
    JamLibrary jam;
    ASSERT_TRUE(jam.open(programFolder_, loader_));
    ASSERT_TRUE(jam.hasListingFunctions() && jam.hasEntryFunctions() && jam.hasExtract() && jam.hasWizard());
    const auto nodes = parseTreeText(jam.listing(archive_));
    EXPECT_EQ(nodes, (std::vector<TreeTextNode>{{0, "pictures"}, {1, "one.bmp"}, {1, "../x.tga"}, {0, "empty.bin"}}));
    const auto node = jam.findNode(archive_, 1);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->name, "one.bmp");
    EXPECT_EQ(node->size, 5);
    EXPECT_EQ(jam.load(archive_, node->offset, node->size), QByteArray("BM\x01\x02\x03", 5));
    // A size of 0, a negative offset and a size of 1000 for an entry of 5 bytes each give no
    // result.
    EXPECT_FALSE(jam.load(archive_, node->offset, 0));
    EXPECT_FALSE(jam.load(archive_, -1, 5));
    EXPECT_FALSE(jam.load(archive_, node->offset, 1000));
    EXPECT_TRUE(jam.unload());
}

TEST_F(JamLibraryTest, LibraryOnlyInTheWorkingFolderIsNotLoaded)
{
    const QString otherFolder = dir_.filePath("other");
    QDir().mkpath(otherFolder);
    const QString previous = QDir::currentPath();
    QDir::setCurrent(programFolder_);
    JamLibrary jam;
    // These checks are EXPECT, not ASSERT, so a failure still reaches the line that restores the
    // working folder, which the whole process shares.
    EXPECT_FALSE(jamLibraryPresent(otherFolder));
    EXPECT_FALSE(jam.open(otherFolder, loader_));
    QDir::setCurrent(previous);
    // Only the letter case of the file name changes here, so the presence check has to compare the
    // name exactly.
    QFile::rename(programFolder_ + "/ID2000.dll", programFolder_ + "/id2000.dll");
    EXPECT_FALSE(jamLibraryPresent(programFolder_));
}

TEST_F(JamLibraryTest, HostileModesGiveCleanResults)
{
    // Taken before a mode is set, as the yardstick for the overlong case. The lambda returns a
    // value, which rules out ASSERT macros inside it.
    const QByteArray fullListing = [&] {
        JamLibrary jam;
        EXPECT_TRUE(jam.open(programFolder_, loader_));
        return jam.listing(archive_);
    }();
    struct Case {
        const char* mode;
        std::function<void(JamLibrary&)> check;
    };
    // Each check gets a bridge opened under its own mode. Overlong must give exactly 16 more than
    // the plain listing, and an unterminated name must come back as 259 characters.
    const Case cases[] = {
        {"overlong", [&](JamLibrary& jam) { EXPECT_EQ(jam.listing(archive_).size(), fullListing.size() + 16); }},
        {"negative-header", [&](JamLibrary& jam) { EXPECT_TRUE(jam.listing(archive_).isEmpty()); }},
        {"huge-size",
         [&](JamLibrary& jam) {
             EXPECT_TRUE(jam.listing(archive_).isEmpty());
             const auto node = jam.findNode(archive_, 1);
             ASSERT_TRUE(node);
             EXPECT_FALSE(jam.load(archive_, node->offset, node->size));
         }},
        {"unterminated-name",
         [&](JamLibrary& jam) {
             const auto node = jam.findNode(archive_, 1);
             ASSERT_TRUE(node);
             EXPECT_EQ(node->name, QString(259, 'A'));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Set before the library is opened, so the mode is in place whenever the library reads it.
        qputenv("OSTRA_STANDIN_JAM_MODE", c.mode);
        JamLibrary jam;
        ASSERT_TRUE(jam.open(programFolder_, loader_));
        c.check(jam);
        EXPECT_FALSE(jam.findNode(archive_, 99)->size > 0);
    }
}

// Loading succeeds for whatever path is given, but no function resolves and unload reports
// failure.
class FailingUnloadLoader : public platform::LibraryLoader {
public:
    struct Library : platform::LoadedLibrary {
        void* resolve(const char*) override { return nullptr; }
        bool unload() override { return false; }
    };
    std::unique_ptr<platform::LoadedLibrary> load(const QString&) override { return std::make_unique<Library>(); }
};

TEST_F(JamLibraryTest, UnloadFailureAndMissingFunctionsAreReported)
{
    // Declared before the bridge, so it is destroyed after it.
    FailingUnloadLoader loader;
    JamLibrary jam;
    ASSERT_TRUE(jam.open(programFolder_, loader));
    // Opening succeeds although nothing resolves; the lack shows in the has-queries and as empty
    // results.
    EXPECT_FALSE(jam.hasListingFunctions());
    EXPECT_TRUE(jam.listing(archive_).isEmpty());
    EXPECT_FALSE(jam.findNode(archive_, 0));
    EXPECT_FALSE(jam.unload());
}

}  // namespace
}  // namespace ostra::shell
