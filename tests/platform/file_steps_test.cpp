/*
 * Exercises the file helpers on real files in a temporary folder: copying one path onto another,
 * deleting by wildcard and finding a name regardless of case. Each test makes its files through
 * the fixture's write and then reads the content back or lists the folder, so the return value and
 * the state on disk are both checked.
 */
#include "platform/file_steps.h"
#include "platform/game_paths.h"

#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using testsupport::readFile;

class FileStepsTest : public testsupport::TempFolderTest {};

TEST_F(FileStepsTest, CopyOntoItselfLeavesTheFileWhole)
{
    const QString path = write("Blue.fsh", "original bytes");
    const QString folder = dir_.path();
    // The same file as written, in other case through the resolver, and through a link.
    ASSERT_TRUE(QFile::link(path, dir_.filePath("link.fsh")));
    // All three targets reach the one file. The link's path text differs from the source, so
    // comparing path strings alone would not detect it.
    for (const QString& target : {path, platform::resolveName(folder, "BLUE.FSH"), dir_.filePath("link.fsh")}) {
        EXPECT_TRUE(platform::copyFileUnlessSame(path, target)) << target.toStdString();
        EXPECT_EQ(readFile(path), QByteArray("original bytes"));
    }
}

TEST_F(FileStepsTest, CopyReplacesAnotherFileAndRefusesAMissingSource)
{
    const QString source = write("new.fsh", "new");
    const QString target = write("old.fsh", "old");
    EXPECT_TRUE(platform::copyFileUnlessSame(source, target));
    EXPECT_EQ(readFile(target), QByteArray("new"));
    EXPECT_FALSE(platform::copyFileUnlessSame(dir_.filePath("gone.fsh"), target));
    // The refused copy must leave the target as the earlier copy made it, neither removed nor
    // emptied.
    EXPECT_EQ(readFile(target), QByteArray("new"));
}

TEST_F(FileStepsTest, PatternDeletesOrdinaryFilesWithoutRegardToCase)
{
    for (const char* name : {"a.big", "B.BIG", "c.Big", "keep.txt", ".hidden.big"}) write(name, "x");
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.big"));
    // a.big, B.BIG and c.Big make the three. The hidden file and the folder fit the pattern too,
    // yet are neither counted nor deleted.
    EXPECT_EQ(platform::deleteMatchingFiles(dir_.path(), "*.big"), 3);
    // Hidden is needed in the filter, or .hidden.big would be absent from the list even when it
    // was kept.
    QStringList left = QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left, (QStringList{".hidden.big", "folder.big", "keep.txt"}));
    EXPECT_EQ(platform::deleteMatchingFiles(dir_.filePath("missing"), "*"), 0);
}

TEST_F(FileStepsTest, ResolveNameTakesTheNameWhole)
{
    write("Blue~P.JPG", "x");
    EXPECT_EQ(platform::resolveName(dir_.path(), "blue~p.jpg"), dir_.filePath("Blue~P.JPG"));
    // With no match, the result is the folder plus the name as written, so it can serve for a file
    // yet to be created.
    EXPECT_EQ(platform::resolveName(dir_.path(), "new.jpg"), dir_.filePath("new.jpg"));
    // A separator inside the name is not a folder step.
    EXPECT_EQ(platform::resolveName(dir_.path(), "a\\b.fsh"), dir_.filePath("a\\b.fsh"));
}

}  // namespace
