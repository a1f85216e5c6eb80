/*
 * Checks reading and writing of INI files in the Windows profile format. Tests that write set
 * entries on an IniFile, call save() and then inspect the raw bytes or read them through a second
 * instance; tests that read start from bytes written by hand. Together they pin the text layout,
 * the matching of names without regard to case, the use of defaults and the refusal of entries
 * that would change the file's structure.
 */
#include "platform/ini_file.h"

#include "support/test_files.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(IniFile, RoundTripKeepsBlanksInSectionAndKeyNames)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("OSTRAGRAPH.INI");
    {
        // The writer lives in its own block, so the reader further down has nothing but the saved
        // file to go by.
        platform::IniFile ini(path);
        ini.writeInteger("Window", "PosTop", 25);
        ini.writeBool("Ed Prefs", "PasteTransparent", true);
        ini.writeInteger("Ed Prefs", "ForegroundColor", 0xFFFFFF);
        ini.writeBool("Tool Bars", "Command Bar", false);
        ini.writeBool("Pic Child", "Show Maximized", true);
        // The line must be split at its first '=' only, and the double blank inside the key must
        // not be collapsed.
        ini.writeString("Ed Prefs", "Name With  Two Blanks", "a value = with equals");
        ASSERT_TRUE(ini.save());
    }
    const QByteArray text = testsupport::readFile(path);
    EXPECT_TRUE(text.contains("[Ed Prefs]\r\n")) << text.constData();
    // The leading line break proves that the key starts its line, and the blank stays a blank,
    // where QSettings would write Command%20Bar.
    EXPECT_TRUE(text.contains("\r\nCommand Bar=0\r\n")) << text.constData();
    EXPECT_TRUE(text.contains("\r\nShow Maximized=1\r\n")) << text.constData();

    const platform::IniFile ini(path);
    // Here and below, each default differs from the expected value, so an entry that was not found
    // makes the check fail.
    EXPECT_EQ(ini.readInteger("Window", "PosTop", 0), 25);
    EXPECT_TRUE(ini.readBool("Ed Prefs", "PasteTransparent", false));
    EXPECT_EQ(ini.readInteger("Ed Prefs", "ForegroundColor", 0), 0xFFFFFF);
    EXPECT_FALSE(ini.readBool("Tool Bars", "Command Bar", true));
    EXPECT_TRUE(ini.readBool("Pic Child", "Show Maximized", false));
    EXPECT_EQ(ini.readString("Ed Prefs", "Name With  Two Blanks", {}), "a value = with equals");
}

TEST(IniFile, ReadsWindowsProfileText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("profile.ini");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("; a comment\r\n[ed prefs]\r\n Tolerance = 40 \r\nShowToolTips=yes\r\nAutoColorDepth=2\r\n"
               "\r\n[File Associations]\nBMP=1\n");
    file.close();

    platform::IniFile ini(path);
    EXPECT_EQ(ini.readInteger("Ed Prefs", "tolerance", 32), 40);         // names ignore case
    EXPECT_EQ(ini.readInteger("Ed Prefs", "ShowToolTips", 1), 1);        // not a number: default
    EXPECT_TRUE(ini.readBool("Ed Prefs", "AutoColorDepth", false));      // any non-zero is true
    EXPECT_EQ(ini.readInteger("File Associations", "BMP", 0), 1);         // LF line ends
    EXPECT_EQ(ini.readInteger("Missing Section", "BMP", 7), 7);

    // The write finds the existing entry despite the other case and replaces it, instead of adding
    // a second section or key.
    ini.writeInteger("ED PREFS", "TOLERANCE", 12);
    ASSERT_TRUE(ini.save());
    const QByteArray text = testsupport::readFile(path);
    // Saving keeps the old spelling of section and key but normalises the layout: " Tolerance = 40
    // " becomes "Tolerance=12", and a blank line is put before the section.
    EXPECT_TRUE(text.startsWith("; a comment\r\n\r\n[ed prefs]\r\nTolerance=12\r\n")) << text.constData();
}

TEST(IniFile, NonUtf8FileKeepsItsBytesWhenAnotherKeyIsSaved)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("profile.ini");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The single byte E9 followed by '.' is not valid UTF-8. Decoding it as such would lose the
    // character, and the next save would then damage an entry nobody changed.
    file.write("[Recent]\r\nFile1=C:\\Jeux\\caf\xE9.fsh\r\n");
    file.close();

    platform::IniFile ini(path);
    // Text that is not UTF-8 is read here as Latin-1, where E9 is one character, so it can be
    // written back as the same byte.
    EXPECT_EQ(ini.readString("Recent", "File1", {}), QString::fromLatin1("C:\\Jeux\\caf\xE9.fsh"));
    ini.writeInteger("Window", "PosTop", 3);
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(testsupport::readFile(path),
              "[Recent]\r\nFile1=C:\\Jeux\\caf\xE9.fsh\r\n\r\n[Window]\r\nPosTop=3\r\n");
}

TEST(IniFile, RefusesEntriesThatWouldNotReadBack)
{
    // One entry that must be refused, with a label that names the row in a failure message.
    struct Case {
        const char* what;
        QString section, key, value;
    };
    // Each row would read back as something else. The first would be saved as "File1=a" and a
    // separate entry "BMP=0"; the last would form the line "[File1=a]", which is a section header.
    const Case cases[] = {
        {"line feed in the value", "Recent", "File1", "a\nBMP=0"},
        {"carriage return in the value", "Recent", "File1", "a\r[Evil]"},
        {"line break in the key", "Recent", "File\n1", "a"},
        {"line break in the section", "Rec\nent", "File1", "a"},
        {"'=' in the key", "Recent", "File=1", "a"},
        {"key starting with ';'", "Recent", ";File1", "a"},
        {"blank key", "Recent", " ", "a"},
        {"empty section", "", "File1", "a"},
        {"line that reads as a section", "Recent", "[File1", "a]"},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("profile.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::IniFile ini(path);
        // A good entry comes first, so the saved text shows that the refused write neither changed
        // it nor added to it. The file stays between rounds, and rewriting the same value leaves
        // its text the same.
        ASSERT_TRUE(ini.writeString("Recent", "File1", "old"));
        EXPECT_FALSE(ini.writeString(c.section, c.key, c.value));
        ASSERT_TRUE(ini.save());
        const QByteArray text = testsupport::readFile(path);
        EXPECT_EQ(text, "[Recent]\r\nFile1=old\r\n");
    }
}

TEST(IniFile, MissingFileReadsDefaults)
{
    QTemporaryDir dir;
    const platform::IniFile ini(dir.filePath("none.ini"));
    EXPECT_EQ(ini.readInteger("Window", "Width", 500), 500);
    EXPECT_EQ(ini.readString("Window", "Width", "x"), "x");
}

TEST(IniFile, WindowsFolderFollowsTheEnvironment)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("windows");
    // The folder does not exist yet, since filePath only builds a name; windowsFolder() has to
    // create it as well as return it.
    qputenv("GT_WINDOWS_FOLDER", folder.toLocal8Bit());
    EXPECT_EQ(platform::windowsFolder(), folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // The environment belongs to the whole process, so the override is removed before other tests
    // run.
    qunsetenv("GT_WINDOWS_FOLDER");
}

}  // namespace
