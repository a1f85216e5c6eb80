/*
 * Checks that a loaded buffer holds exactly its file's bytes, that edits count positions from one,
 * and that the length stops at the largest signed 32-bit number. A caller sets BufferPath, then
 * calls load(); the edits work on the bytes in memory and report refusal by returning false. After
 * a step the tests compare bytes() or FileBufferLength() with the expected content, so a refused
 * edit that still changed something would show.
 */
#include "tessel/helpers/file_buffer.h"

#include "support/test_files.h"

#include <QFile>

#include <limits>

namespace tessel {
namespace {

using FileBufferTest = testsupport::TempFolderTest;

TEST_F(FileBufferTest, LoadsTheWholeFile)
{
    FileBuffer buffer;
    // The length 3 has to be given: built from the literal alone, the array would end at the
    // embedded zero byte and hold one byte.
    buffer.BufferPath = write("scene.cs", QByteArray("\x01\x00\x02", 3));
    ASSERT_TRUE(buffer.load());
    EXPECT_EQ(buffer.FileBufferLength(), 3);
    EXPECT_EQ(buffer.bytes(), QByteArray("\x01\x00\x02", 3));
}

TEST_F(FileBufferTest, FailedLoadLeavesNoStaleBytesAndCreatesNoFile)
{
    FileBuffer buffer;
    // The good load comes first so that the failing one has three old bytes to clear. On a new
    // buffer the emptiness checks would pass even if load() kept stale content.
    buffer.BufferPath = write("scene.cs", "abc");
    ASSERT_TRUE(buffer.load());

    buffer.BufferPath = dir_.filePath("missing.cs");
    EXPECT_FALSE(buffer.load());
    EXPECT_EQ(buffer.FileBufferLength(), 0);
    EXPECT_TRUE(buffer.bytes().isEmpty());
    EXPECT_FALSE(QFile::exists(buffer.BufferPath));

    buffer.BufferPath = dir_.path();  // a folder cannot be read as a file
    EXPECT_FALSE(buffer.load());
    EXPECT_EQ(buffer.FileBufferLength(), 0);
}

TEST_F(FileBufferTest, EditsTakeOneBasedPositionsAndRefuseOutsideOnes)
{
    enum class Edit { Insert, Delete, Append };
    struct Case {
        Edit edit;
        int argument;
        bool accepted;
        QByteArray result;
    };
    // With "abc" loaded, inserting accepts 1 to 4, where 4 puts the zero behind the last byte, and
    // deleting accepts 1 to 3. Appending zero or a negative count succeeds without a change. The
    // last count is 2147483645, and three more bytes would make 2147483648, one above the limit.
    const Case cases[] = {
        {Edit::Insert, 1, true, QByteArray("\0abc", 4)},
        {Edit::Insert, 4, true, QByteArray("abc\0", 4)},
        {Edit::Insert, 2, true, QByteArray("a\0bc", 4)},
        {Edit::Insert, 0, false, "abc"},
        {Edit::Insert, 5, false, "abc"},
        {Edit::Delete, 1, true, "bc"},
        {Edit::Delete, 3, true, "ab"},
        {Edit::Delete, 0, false, "abc"},
        {Edit::Delete, 4, false, "abc"},
        {Edit::Append, 2, true, QByteArray("abc\0\0", 5)},
        {Edit::Append, 0, true, "abc"},
        {Edit::Append, -3, true, "abc"},
        {Edit::Append, std::numeric_limits<qint32>::max() - 2, false, "abc"},
    };
    const QString path = write("buffer", "abc");
    for (const Case& c : cases) {
        // A new buffer loads the file for each case, so no edit builds on the result of an earlier
        // one.
        FileBuffer buffer;
        buffer.BufferPath = path;
        ASSERT_TRUE(buffer.load());
        bool accepted = true;
        switch (c.edit) {
        case Edit::Insert: accepted = buffer.InsertZeroByte(c.argument); break;
        case Edit::Delete: accepted = buffer.DeleteBufferByte(c.argument); break;
        case Edit::Append: accepted = buffer.AppendZeroBytes(c.argument); break;
        }
        EXPECT_EQ(accepted, c.accepted) << int(c.edit) << " " << c.argument;
        EXPECT_EQ(buffer.bytes(), c.result) << int(c.edit) << " " << c.argument;
        EXPECT_EQ(buffer.FileBufferLength(), c.result.size());
    }
}

TEST_F(FileBufferTest, BufferStopsAtTheLargestLength)
{
    constexpr qint32 largest = std::numeric_limits<qint32>::max();
    FileBuffer buffer;
    ASSERT_TRUE(buffer.AppendZeroBytes(largest));  // one allocation of 2 GiB
    EXPECT_EQ(buffer.FileBufferLength(), largest);
    EXPECT_FALSE(buffer.AppendZeroBytes(1));
    // Positions that are otherwise in range are refused too, because a full buffer has no room for
    // one more byte.
    EXPECT_FALSE(buffer.InsertZeroByte(largest));
    EXPECT_FALSE(buffer.InsertZeroByte(1));
    EXPECT_EQ(buffer.FileBufferLength(), largest);
    // Removing the last byte leaves largest - 1 bytes, so position largest is then the place just
    // behind the end and the insert fills the buffer again.
    EXPECT_TRUE(buffer.DeleteBufferByte(largest));
    EXPECT_TRUE(buffer.InsertZeroByte(largest));
    EXPECT_EQ(buffer.FileBufferLength(), largest);
}

}  // namespace
}  // namespace tessel
