#include "platform/file_replacement.h"

#include "support/file_size_limit.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

using testsupport::FileSizeLimit;

TEST(FileReplacement, ReplacesContentsAndLeavesNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("scene.cs");
    writeFile(target, "old contents");
    ASSERT_TRUE(platform::replaceFileContents(target, QByteArray("new")));
    EXPECT_EQ(testsupport::readFile(target), "new");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"scene.cs"});
}

TEST(FileReplacement, FailedWriteLeavesOldFileWholeAndNoPartialFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("scene.cs");
    const QByteArray old(1000, 'o');
    writeFile(target, old);
    platform::FileReplacementError error;
    {
        FileSizeLimit limit(4096);
        EXPECT_FALSE(platform::replaceFileContents(target, QByteArray(64 * 1024, 'n'), &error));
    }
    // The write's failure, not the cancel that follows it.
    EXPECT_EQ(error.number, QFileDevice::WriteError);
    EXPECT_EQ(error.description, "Could not write the whole file");
    EXPECT_EQ(testsupport::readFile(target), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"scene.cs"});
}

TEST(FileReplacement, FailedCopyLeavesTargetWhole)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("big.fsh");
    const QString target = dir.filePath("x203__10_10.fsh");
    writeFile(source, QByteArray(64 * 1024, 's'));
    writeFile(target, "old target");
    {
        FileSizeLimit limit(4096);
        EXPECT_FALSE(platform::copyFileOver(source, target));
    }
    EXPECT_EQ(testsupport::readFile(target), "old target");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST(FileReplacement, CopyOverReplacesTargetAndRefusesMissingSource)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("set.png");
    const QString target = dir.filePath("tde.png");
    writeFile(source, "picture");
    writeFile(target, "older picture");
    EXPECT_TRUE(platform::copyFileOver(source, target));
    EXPECT_EQ(testsupport::readFile(target), "picture");

    EXPECT_FALSE(platform::copyFileOver(dir.filePath("missing.png"), target));
    EXPECT_EQ(testsupport::readFile(target), "picture");
}

TEST(FileReplacement, MissingFolderFailsWithoutCreatingIt)
{
    QTemporaryDir dir;
    platform::FileReplacementError error;
    EXPECT_FALSE(platform::replaceFileContents(dir.filePath("no such folder/file.bin"), QByteArray("x"), &error));
    EXPECT_EQ(error.number, QFileDevice::OpenError);
    EXPECT_FALSE(QDir(dir.filePath("no such folder")).exists());
}

}  // namespace
