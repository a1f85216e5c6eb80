/*
 * Checks the read-only query and its removal on real temporary files, and the free-space query on
 * a folder that exists and one that does not.
 */
#include "platform/disk_space.h"
#include "platform/file_attributes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Mode bits decide, also for root, whom access() would let write anyway.
TEST(PosixFileAttributes, ReadOnlyFollowsTheOwnerWriteBitAndClearingAddsIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("target.fsh");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    platform::PosixFileAttributes attributes;
    EXPECT_EQ(attributes.readOnly(path), false);
    ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::ReadGroup));
    EXPECT_EQ(attributes.readOnly(path), true);
    EXPECT_TRUE(attributes.clearReadOnly(path));
    EXPECT_EQ(attributes.readOnly(path), false);
    // Clearing adds the owner's write bit to the present mode; the group's read bit must survive.
    EXPECT_TRUE(QFile::permissions(path).testFlag(QFile::ReadGroup));

    // A missing file gives no answer at all, so callers can tell it from a writable one.
    EXPECT_EQ(attributes.readOnly(dir.filePath("missing.fsh")), std::nullopt);
    EXPECT_FALSE(attributes.clearReadOnly(dir.filePath("missing.fsh")));
}

TEST(StorageInfoDiskSpace, AnswersForAFolderAndMinusOneForNone)
{
    QTemporaryDir dir;
    platform::StorageInfoDiskSpace space;
    EXPECT_GT(space.freeBytes(dir.path()), 0);
    EXPECT_EQ(space.freeBytes(dir.filePath("no such folder")), -1);
}

}  // namespace
