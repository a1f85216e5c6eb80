/*
 * Checks how text files are read into lines, fields and list widgets, and how they are written
 * back. Lines end at CR LF in both directions, and a byte from 0x80 up must survive a round trip.
 * Reading a missing file gives an empty result, while a failed write throws.
 */
#include "tessel/helpers/mstring.h"

#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QListWidget>

namespace tessel {
namespace {

using TextFiles = testsupport::TempFolderTest;

TEST_F(TextFiles, SplitsLinesAtCrLfOnly)
{
    const QString path = write("lines.txt", "a\r\n\r\nb\r\n");
    EXPECT_EQ(ReadNonEmptyLines(path), (QStringList{"a", "b"}));
    // The final CR LF is followed by one more, empty line, so this file gives four entries; the
    // non-empty reading drops two of them.
    EXPECT_EQ(ReadAllLines(path), (QStringList{"a", "", "b", ""}));
    EXPECT_EQ(SplitTextLines("x\ny"), (QStringList{"x\ny"}));
    // Empty text gives no lines at all, not one empty line.
    EXPECT_TRUE(SplitTextLines("").isEmpty());
    EXPECT_TRUE(ReadAllLines(dir_.filePath("missing.txt")).isEmpty());

    QListWidget nonEmpty;
    LoadListFromFile(&nonEmpty, path);
    QListWidget all;
    LoadAllLinesIntoList(&all, path);
    EXPECT_EQ(nonEmpty.count(), 2);
    EXPECT_EQ(all.count(), 4);
    EXPECT_EQ(all.item(2)->text(), "b");
}

TEST_F(TextFiles, FieldTableDropsEmptyLines)
{
    const QString path = write("table.txt", "x;y\r\n\r\nz");
    EXPECT_EQ(ReadFieldTable(path, ";"), (QList<QStringList>{{"x", "y"}, {"z"}}));
    // An empty separator splits nothing, so a line becomes a single field.
    EXPECT_EQ(ReadFieldTable(path, ""), (QList<QStringList>{{"x;y"}, {"z"}}));
}

TEST_F(TextFiles, WriteReplacesThenAppends)
{
    const QString path = dir_.filePath("out.txt");
    // The first write gives the second something to replace; "zero" must be gone from the final
    // content.
    WriteTextFile("zero", path, false);
    WriteTextFile("one", path, false);
    WriteTextFile("two", path, true);
    EXPECT_EQ(testsupport::readFile(path), "one\r\ntwo\r\n");
}

TEST_F(TextFiles, WriteIntoMissingFolderThrowsAndLeavesNoFile)
{
    for (const bool append : {false, true}) {
        const QString path = dir_.filePath("missing/out.txt");
        try {
            WriteTextFile("x", path, append);
            // Reached only when the write does not throw, which would otherwise go unnoticed.
            ADD_FAILURE() << "no error, append=" << append;
        } catch (const TextFileError& error) {
            // The file device's own error, whichever way the file is written.
            EXPECT_EQ(error.number, QFileDevice::OpenError) << append;
            EXPECT_FALSE(error.description.isEmpty());
        }
        EXPECT_FALSE(QFile::exists(path));
        // Looks at the folder as well as the file name, so a temporary file left under another
        // name would also be caught.
        EXPECT_TRUE(QDir(dir_.filePath("missing")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }
}

TEST_F(TextFiles, HighBytesRoundTrip)
{
    // Holds the 128 bytes from 0x80 to 0xFF. One character per byte is expected; a UTF-8 reading
    // would replace these bytes and lose their values.
    QByteArray high;
    for (int b = 0x80; b <= 0xFF; ++b) high.append(static_cast<char>(b));
    const QString path = write("high.txt", high);
    const QString text = ReadTextFile(path);
    EXPECT_EQ(text.size(), 128);
    const QString copy = dir_.filePath("copy.txt");
    WriteTextFile(text, copy, false);
    // The write adds its own line end, so the copy is two bytes longer than the source.
    EXPECT_EQ(testsupport::readFile(copy), high + "\r\n");
}

}  // namespace
}  // namespace tessel
