/*
 * Checks which texts count as web addresses and what a DesktopShellOpener hands to its launcher.
 * The launcher is a fake whose recorded starts are compared by program, argument and working
 * folder. The last test covers calls that must fail before any start, and a start that itself
 * fails.
 */
#include "platform/desktop_shell_opener.h"
#include "platform/fakes/fake_program_launcher.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ShellOpener, OnlyHttpAndHttpsAddressesWithAHostAreWebAddresses)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://x.example/", true},  {"http://x.example", true},   {"HTTP://X.EXAMPLE/page?q=1", true},
        {"file:///bin/sh", false},     {"/usr/bin/xterm", false},    {"javascript:x", false},
        {"", false},                   {"http://", false},           {"ftp://x.example/", false},
        {"x.example", false},          {"http:///path-only", false},
    };
    for (const auto& [url, expected] : cases) EXPECT_EQ(platform::isWebAddress(url), expected) << url;
}

TEST(DesktopShellOpener, StartsTheDesktopOpenerOnTheWholePathInAWorkingFolderThatExists)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath("texts");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = dir.filePath("notes.txt");
    // Creates an empty file; the temporary QFile closes it at the end of the statement.
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
    const QString missing = dir.filePath("gone/one.txt");
    struct Case {
        QString path, workingFolder, expectedArgument, expectedFolder;
    };
    // The working folder is passed on only if it is an existing folder. When empty, absent or
    // naming a file it becomes an empty string, and the start still goes ahead.
    const Case cases[] = {
        {file, folder, file, folder},
        {missing, folder, missing, folder},  // the desktop's opener tells of a missing document
        // A relative name is this program's, whatever the working folder; no dash can lead it.
        {"-n.txt", folder, QDir::current().absoluteFilePath("-n.txt"), folder},
        {file, "", file, ""},
        {file, dir.filePath("gone"), file, ""},
        {file, file, file, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.path + " in " + c.workingFolder).toStdString());
        // A new fake for each case, so the count of one below covers this case's start alone.
        platform::FakeProgramLauncher launcher;
        platform::DesktopShellOpener opener(launcher, "/usr/bin/xdg-open");
        EXPECT_TRUE(opener.openFile(c.path, c.workingFolder));
        ASSERT_EQ(launcher.starts.size(), 1u);
        EXPECT_EQ(launcher.starts[0].program, "/usr/bin/xdg-open");
        EXPECT_EQ(launcher.starts[0].arguments, QStringList{c.expectedArgument});
        EXPECT_EQ(launcher.starts[0].workingFolder, c.expectedFolder);
    }
}

TEST(DesktopShellOpener, OpensNoDocumentWithoutAPathOrADesktopOpenerAndSaysSoWhenTheStartFails)
{
    platform::FakeProgramLauncher launcher;
    EXPECT_FALSE(platform::DesktopShellOpener(launcher, "/usr/bin/xdg-open").openFile("", "/tmp"));
    EXPECT_FALSE(platform::DesktopShellOpener(launcher, "").openFile("/tmp/a.txt", "/tmp"));
    // Both openers share this fake, so one check shows that neither refusal reached the launcher.
    EXPECT_TRUE(launcher.starts.empty());

    launcher.startSucceeds = false;
    EXPECT_FALSE(platform::DesktopShellOpener(launcher, "/usr/bin/xdg-open").openFile("/tmp/a.txt", "/tmp"));
}

}  // namespace
