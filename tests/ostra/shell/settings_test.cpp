// The settings file and the recent-file lists.

#include <gtest/gtest.h>

#include "ostra/shell/editor_settings.h"
#include "ostra/shell/window/recent_files.h"
#include "support/test_files.h"

namespace ostra::shell {
namespace {

class SettingsTest : public testsupport::TempFolderTest {
protected:
    StartupSettings readFrom(const QByteArray& text)
    {
        // Goes through a real file in the temporary folder, so the parsing of the text is tested
        // along with the settings.
        return readStartupSettings(platform::IniFile(write("OSTRAGRAPH.INI", text)));
    }
};

TEST_F(SettingsTest, ReadsKeysWithTheirDefaults)
{
    // A file that does not exist is no error: every setting gets its default, and a window
    // placement is still given.
    const StartupSettings none = readStartupSettings(platform::IniFile(dir_.filePath("missing.ini")));
    EXPECT_EQ(none.editor, EditorSettings{});
    EXPECT_EQ(none.editor.currentFGColor, 0xFFFFFFu);
    EXPECT_EQ(none.editor.currentBKColor, 0u);
    ASSERT_TRUE(none.window);
    EXPECT_EQ(*none.window, (WindowPlacement{25, 25, 400, 500, 0}));
    EXPECT_EQ(none.toolBars, ToolBarVisibility{});

    struct Case {
        const char* text;
        std::function<void(const StartupSettings&)> check;
    };
    const Case cases[] = {
        {"[Ed Prefs]\nTolerance=abc\nDefaultWidth=12abc\n",
         [](const StartupSettings& s) {
             // Text that is not wholly a number falls back to the default: "12abc" gives 256, not
             // 12.
             EXPECT_EQ(s.editor.tolerance, 32);
             EXPECT_EQ(s.editor.defaultWidth, 256);
         }},
        {"[Ed Prefs]\nAutoColorDepth=2\nShowMipMaps=-1\nShowToolTips=0\n",
         [](const StartupSettings& s) {
             // Any non-zero number counts as true, here 2 and -1.
             EXPECT_TRUE(s.editor.autoColorDepth);
             EXPECT_TRUE(s.editor.showMipMaps);
             EXPECT_FALSE(s.editor.showToolTips);
         }},
        {"[Ed Prefs]\nTolerance=300\nFilesInMRUList=258\n",
         [](const StartupSettings& s) {
             // Numbers too large for a byte keep their low eight bits: 300 - 256 = 44 and 258 -
             // 256 = 2.
             EXPECT_EQ(s.editor.tolerance, 44);
             EXPECT_EQ(s.editor.filesInMRUList, 2);
         }},
        {"[Window]\nState=7\nPosTop=3\n", [](const StartupSettings& s) {
             ASSERT_TRUE(s.window);
             // An unknown state is dropped alone; the rest of the placement is still read.
             EXPECT_EQ(s.window->state, std::nullopt);
             EXPECT_EQ(s.window->top, 3);
         }},
        {"[Ed Prefs]\nSaveWindowSize=0\n[Window]\nPosTop=3\nState=2\n",
         [](const StartupSettings& s) { EXPECT_FALSE(s.window); }},
        {"[Tool Bars]\nEdit Bar=0\n", [](const StartupSettings& s) {
             EXPECT_FALSE(s.toolBars.edit);
             // A key missing from a section that exists keeps its default.
             EXPECT_TRUE(s.toolBars.command);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        c.check(readFrom(c.text));
    }
}

TEST_F(SettingsTest, ExitWriteKeepsOtherSectionsAndSeesWritesMadeMeanwhile)
{
    // The values are chosen to differ from what the exit write should leave, so each check below
    // can tell a rewritten key from an untouched one.
    const QString path = write("OSTRAGRAPH.INI",
                               "[Version]\nVerHigh=9\nVerLow=9\nVerBuild=9\n[Pic Child]\nShow Maximized=0\n"
                               "[Ed Prefs]\nSaveWindowSize=0\n[File Associations]\nXYZ=7\nBMP=0\n");
    const OstraIni ini(path);
    const StartupSettings start = readStartupSettings(ini.read());
    EXPECT_FALSE(start.window);
    // The association dialog writes while the program runs.
    ASSERT_TRUE(ini.write([](platform::IniFile& f) { f.writeInteger("File Associations", "BMP", 2); }));

    ExitValues exit;
    exit.editor = start.editor;
    // The first value is the top, the fourth the width and the last the state, as the checks below
    // show.
    exit.window = {10, 20, 300, 400, 2};
    // The write must start from the file as it is now, not as it was at the start; otherwise BMP
    // would go back from 2 to 0.
    ASSERT_TRUE(ini.write([&](platform::IniFile& f) { writeExitSettings(f, exit); }));

    const platform::IniFile after = ini.read();
    EXPECT_EQ(after.readInteger("Version", "VerHigh", -1), 1);
    EXPECT_EQ(after.readInteger("Version", "VerLow", -1), 0);
    EXPECT_EQ(after.readInteger("Version", "VerBuild", -1), 4);
    EXPECT_EQ(after.readInteger("Pic Child", "Show Maximized", -1), 1);
    // The placement is written even though SaveWindowSize is 0; that setting only made the earlier
    // read ignore it.
    EXPECT_EQ(after.readInteger("Window", "PosTop", -1), 10);
    EXPECT_EQ(after.readInteger("Window", "Width", -1), 400);
    EXPECT_EQ(after.readInteger("Window", "State", -1), 2);
    EXPECT_EQ(after.readInteger("Ed Prefs", "SaveWindowSize", -1), 0);
    EXPECT_EQ(after.readInteger("File Associations", "XYZ", -1), 7);
    EXPECT_EQ(after.readInteger("File Associations", "BMP", -1), 2);
    // The key was not in the file: the exit write stores defaults too.
    EXPECT_EQ(after.readInteger("Ed Prefs", "ForegroundColor", -1), 0xFFFFFF);
}

TEST_F(SettingsTest, RecentListsMoveTrimAndRewriteTheStore)
{
    const QString path = write("OSTRAGRAPH-MRU.INI", "[Recent]\nF0=/a\nF1=/b\nF2=/c\nF7=/stale\n");
    IniRecentFilesStore store(path);
    {
        RecentFileList list(store, 3);
        EXPECT_EQ(list.items(), (QStringList{"/a", "/b", "/c"}));
        // Adding a known path moves it to the front, giving /c, /a, /b. Adding /d then makes four,
        // and the limit of 3 drops /b from the end.
        list.add("/c");
        list.add("/d");
        EXPECT_EQ(list.items(), (QStringList{"/d", "/c", "/a"}));
        list.remove("/a");
    }
    EXPECT_EQ(store.load(), (QStringList{"/d", "/c"}));
    // The raw text is searched because load() alone would not prove that the old F7 key is gone
    // from the file.
    EXPECT_FALSE(testsupport::readFile(path).contains("stale"));
}

}  // namespace
}  // namespace ostra::shell
