/*
 * Checks how paths written with backslashes and in any letter case are mapped to the real spelling
 * on a case-sensitive file system. The fixture builds a small tree holding folder pairs that
 * differ only in case, and the tests compare each resolved path with the exact spelling on disk.
 * The same matching is checked through the plain resolver, through GamePaths and through the
 * function that creates missing folders.
 */
#include "platform/game_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Creates an empty file. A failed ASSERT here marks the test as failed but returns only from this
// helper, not from the test.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST(GamePaths, GameRootIsParentOfProgramFolderWithSeparator)
{
    const char* folders[] = {"/g/Tesselkit", "/g/Tesselkit/", "/g/TK", "/g/A longer name"};
    for (const char* folder : folders) {
        const platform::GamePaths paths(QString::fromUtf8(folder));
        // A trailing separator must not count as a level: "/g/Tesselkit/" gives "/g/", not
        // "/g/Tesselkit/".
        EXPECT_EQ(paths.gameRoot(), "/g/") << folder;
    }
    EXPECT_EQ(platform::GamePaths("/g/Tesselkit/").programFolder(), "/g/Tesselkit");
}

class Resolver : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath("data/gui/POPUPS"));
        touch(root.filePath("data/bescene.cs"));
        ASSERT_TRUE(QDir(root.path()).mkpath("Tesselkit/Crowds"));
        // Crowds and crowds can exist side by side only where file names are case-sensitive; the
        // tests on exact and ordinal matches depend on both pairs.
        ASSERT_TRUE(QDir(root.path()).mkpath("Tesselkit/crowds"));
        ASSERT_TRUE(QDir(root.path()).mkpath("Tesselkit/Kinds/B"));
        ASSERT_TRUE(QDir(root.path()).mkpath("Tesselkit/Kinds/b"));
    }
    QString resolve(const QString& relative) { return platform::resolvePath(root.path(), relative); }
    QString at(const QString& relative) { return root.path() + '/' + relative; }

    QTemporaryDir root;
};

TEST_F(Resolver, MatchesEachComponentIgnoringCase)
{
    EXPECT_EQ(resolve("DATA\\GUI\\popups"), at("data/gui/POPUPS"));
    EXPECT_EQ(resolve("data\\BESCENE.CS"), at("data/bescene.cs"));
    EXPECT_EQ(resolve("data/gui/popups/"), at("data/gui/POPUPS"));
}

TEST_F(Resolver, ExactMatchWinsOverCaseVariant)
{
    EXPECT_EQ(resolve("Tesselkit\\Crowds"), at("Tesselkit/Crowds"));
    EXPECT_EQ(resolve("Tesselkit\\crowds"), at("Tesselkit/crowds"));
}

TEST_F(Resolver, SeveralCaseVariantsTakeTheFirstInOrdinalOrder)
{
    // No exact match exists, so ordinal order decides: 'C' (0x43) comes before 'c' (0x63), which
    // picks Crowds.
    EXPECT_EQ(resolve("Tesselkit\\CROWDS"), at("Tesselkit/Crowds"));
    // Each component is decided by itself: tesselkit and kinds each have one variant, b matches
    // exactly and so beats B, and the missing x is kept.
    EXPECT_EQ(resolve("tesselkit\\kinds\\b\\x"), at("Tesselkit/Kinds/b/x"));
    EXPECT_EQ(resolve("tesselkit\\KINDS\\B"), at("Tesselkit/Kinds/B"));
}

TEST_F(Resolver, MissingTailIsKeptAsWritten)
{
    EXPECT_EQ(resolve("DATA\\gui\\popups\\New Set\\Fixture.BIG"), at("data/gui/POPUPS/New Set/Fixture.BIG"));
    // After the first missing component nothing more is looked up, so DATA keeps its case although
    // the root has a data folder.
    EXPECT_EQ(resolve("Missing\\DATA"), at("Missing/DATA"));
}

TEST_F(Resolver, EmptyComponentsAreDroppedAndDotsRefused)
{
    EXPECT_EQ(resolve("\\data\\\\bescene.cs"), at("data/bescene.cs"));
    EXPECT_EQ(platform::resolvePath(root.path() + '/', "DATA"), at("data"));
    // Dot components throw instead of being folded, even where the result, as here, would stay
    // inside the base folder.
    EXPECT_THROW(resolve("data\\..\\x"), std::invalid_argument);
    EXPECT_THROW(resolve(".\\data"), std::invalid_argument);
}

TEST_F(Resolver, GamePathsResolveUnderProgramFolderAndGameRoot)
{
    const platform::GamePaths paths(root.filePath("Tesselkit"));
    EXPECT_EQ(paths.inGameRoot("DATA\\BESCENE.CS"), at("data/bescene.cs"));
    EXPECT_EQ(paths.inProgramFolder("\\CROWDS\\"), at("Tesselkit/Crowds"));
}

TEST_F(Resolver, CreateFolderPathReusesFoldersInOtherCaseAndMakesTheRest)
{
    EXPECT_EQ(platform::createFolderPath(root.path(), "DATA\\GUI\\popups"), at("data/gui/POPUPS"));
    const QString made = platform::createFolderPath(root.path() + '/', "Data\\Gui\\New\\Deeper");
    EXPECT_EQ(made, at("data/gui/New/Deeper"));
    EXPECT_TRUE(QFileInfo(made).isDir());
    // Data must have been mapped to the existing data folder; a second folder beside it would
    // split the tree by case.
    EXPECT_FALSE(QFileInfo::exists(at("Data")));
    // A file where a folder must go
    EXPECT_EQ(platform::createFolderPath(root.path(), "data\\bescene.cs\\x"), QString());
    // A file as the last component fails too: an existing path is not enough, it must be a folder.
    EXPECT_EQ(platform::createFolderPath(root.path(), "data\\bescene.cs"), QString());
}

TEST(ShortPath, IsThePathWhenItExistsElseEmpty)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("with blank.big");
    touch(file);
    // An existing path comes back unchanged, blank included, and an empty result signals that
    // nothing is there.
    EXPECT_EQ(platform::shortPath(file), file);
    EXPECT_EQ(platform::shortPath(dir.path()), dir.path());
    EXPECT_EQ(platform::shortPath(dir.filePath("missing")), QString());
}

}  // namespace
