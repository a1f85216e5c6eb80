/*
 * Covers the watch on external tools and the command lines that start them. One part feeds a fake
 * process list to the name check and to the wait, whose ticks are called by hand so that no timer
 * or event loop is needed. The other part builds commands from the paths of a temporary program
 * folder, compares program, arguments and working folder, and runs two of them through a fake
 * launcher that can be told to fail.
 */
#include "platform/fakes/fake_process_list.h"
#include "platform/fakes/fake_program_launcher.h"
#include "platform/fakes/fake_prompter.h"
#include "platform/game_paths.h"
#include "tessel/helpers/process_watch.h"
#include "tessel/helpers/tool_command.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tessel {
namespace {

TEST(IsProcessRunning, MatchesNamesBeginningWithTheToolsNameIgnoringCase)
{
    struct Case {
        QStringList names;
        bool running;
    };
    // The running name may be longer than the tool's name, as in "gfxpak.exe.old", but not
    // shorter: "gfxpa" does not count.
    const Case cases[] = {
        {{"GFXPAK.EXE"}, true},
        {{"bash", "gfxpak.exe.old"}, true},
        {{"gfxpa"}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        platform::FakeProcessList processes;
        for (const QString& name : c.names) processes.add(name);
        std::vector<platform::ProcessEntry> last;
        EXPECT_EQ(IsProcessRunning(processes, "gfxpak.exe", &last), c.running) << c.names.join(',').toStdString();
        // The snapshot is handed out in full, matching or not, and also when the answer is false.
        EXPECT_EQ(last.size(), static_cast<size_t>(c.names.size()));
    }
}

TEST(ProcessWait, CallsBackOnceOnTheFirstTickWithoutTheTool)
{
    QObject parent;
    platform::FakeProcessList processes;
    processes.add("dxt.exe");
    int calls = 0;
    ProcessWait wait(processes, "dxt.exe", [&] { ++calls; }, &parent);

    wait.tick();  // not started: no look at the processes
    EXPECT_EQ(processes.snapshots, 0);
    wait.start();
    // While the tool is listed, a tick renews the snapshot and leaves the wait active, however
    // many ticks pass.
    for (int i = 0; i < 3; ++i) wait.tick();
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(wait.lastSnapshot().size(), 1u);
    EXPECT_EQ(wait.lastSnapshot()[0].name, "dxt.exe");
    EXPECT_TRUE(wait.isActive());

    processes.end("dxt.exe");
    wait.tick();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(wait.isActive());
    // The wait stopped itself at the tick before, so this one must not call back a second time.
    wait.tick();
    EXPECT_EQ(calls, 1);
}

TEST(ProcessWait, IsStoppedBeforeItsCallbackRunsAndStartOnAnActiveWaitChangesNothing)
{
    QObject parent;
    platform::FakeProcessList processes;
    // Starts as true so that the final check also fails if the callback does not run at all.
    bool activeInCallback = true;
    ProcessWait* self = nullptr;
    ProcessWait wait(processes, "fs1.exe", [&] { activeInCallback = self->isActive(); }, &parent);
    // The callback reaches the wait through this pointer, so it has to be set before the first
    // tick.
    self = &wait;
    wait.start();
    wait.start();
    wait.tick();
    EXPECT_FALSE(activeInCallback);
}

// Every line of the tools against hand-written expectations, for a program folder
// whose path holds a blank.
class ToolCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath("Golaz 09/Tesselkit/LIG/Evening Light"));
        ASSERT_TRUE(QDir(dir.path()).mkpath("Golaz 09/DATA"));
        // The import command looks up the short path of this archive, which is empty for a file
        // that does not exist, so the file must be there before the commands are built.
        QFile archive(gr + "DATA/zdata_48.big");
        ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
    }

    // Members are initialised in the order they are declared: gr is built from dir, pf from gr and
    // paths from pf, so this order must stay.
    QTemporaryDir dir;
    const QString gr = dir.path() + "/Golaz 09/";
    const QString pf = gr + "Tesselkit";
    const platform::GamePaths paths{pf};
};

TEST_F(ToolCommands, EveryLineHasItsProgramArgumentsAndFolder)
{
    const QString gfxpak = pf + "/gfxpak.exe";
    const QString data = gr + "DATA";
    const QString lig = pf + "/LIG/Evening Light";
    struct Case {
        const char* line;
        ToolCommand actual;
        ToolCommand expected;
    };
    // The working folder decides how files are named. The import runs in the set's folder and so
    // passes the archive with its full path, while the removals run in DATA and pass its bare
    // name. The flag command runs in the parent folder and names its files relative to that. The
    // blank in "Golaz 09" stays inside one argument, because arguments are kept as a list and need
    // no quotes.
    const Case cases[] = {
        {"decompress", decompressCommand(paths, "x203__10_10.fsh"),
         {gfxpak, {"-decompress", "x203__10_10.fsh", "x203__10_10.fsh"}, gr}},
        {"flag", flagCommand(paths),
         {gfxpak, {"-c", "Tesselkit/lmf.fsh", "xo0_s.fsh", "Tesselkit/lmf.png", "misc"}, gr}},
        {"import", importCommand(paths, {"pitch_light_1.txt", "pitch_light_2.txt"}, lig),
         {gfxpak, {"-p", data + "/zdata_48.big", "pitch_light_1.txt", "pitch_light_2.txt"}, lig}},
        {"removal", removalCommand(paths, {"eff.tga"}), {gfxpak, {"-d", "zdata_48.big", "eff.tga"}, data}},
        {"scene entry removal", sceneEntryRemovalCommand(paths),
         {gfxpak, {"-d", "zdata_02.big", "D:/GOLAZ/pc/obj/compressed/bescene.cs"}, data}},
        {"fix", fixCommand(paths), {pf + "/fs1.exe", {"-fix", data + "/"}, pf}},
        {"FSH builder", fshBuilderCommand(paths, "conv2.fsh"), {pf + "/fsh.exe", {"conv2.fsh"}, pf}},
        {"DDS converter", ddsConverterCommand(paths, "net.png", "-u4444"),
         {pf + "/dxt.exe", {"-file", "net.png", "-u4444"}, pf}},
    };
    // The line's name goes into the message, since a failing comparison would otherwise not tell
    // which command it belongs to.
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual.program, c.expected.program) << c.line;
        EXPECT_EQ(c.actual.args, c.expected.args) << c.line;
        EXPECT_EQ(c.actual.workDir, c.expected.workDir) << c.line;
    }
}

TEST_F(ToolCommands, MissingImportArchiveGivesAnEmptyShortPath)
{
    QFile::remove(gr + "DATA/zdata_48.big");
    // The empty path keeps its place behind "-p", so the file names do not move up into the
    // archive's position.
    EXPECT_EQ(importCommand(paths, {"eff.tga"}, pf).args, (QStringList{"-p", "", "eff.tga"}));
}

TEST_F(ToolCommands, RunToolStartsOrReportsTheToolThatCannotStart)
{
    platform::FakeProgramLauncher launcher;
    platform::FakePrompter prompter;
    // The launcher refuses this program by its file name, so the first command starts and the
    // second fails.
    launcher.failingPrograms = {"dxt.exe"};
    EXPECT_TRUE(runTool(launcher, prompter, fshBuilderCommand(paths, "conv.fsh")));
    EXPECT_TRUE(prompter.calls().empty());
    EXPECT_FALSE(runTool(launcher, prompter, ddsConverterCommand(paths, "tde.png", "-u8888")));
    ASSERT_EQ(prompter.calls().size(), 1u);
    // The message names the bare program, not its full path.
    EXPECT_EQ(prompter.calls()[0].text, "Could not start dxt.exe ! Please re-install !");
    EXPECT_EQ(prompter.calls()[0].icon, platform::MessageIcon::Error);
    // The failed attempt is recorded as well, which is why two starts are expected.
    ASSERT_EQ(launcher.starts.size(), 2u);
    EXPECT_EQ(launcher.starts[0].program, pf + "/fsh.exe");
    EXPECT_EQ(launcher.starts[0].arguments, QStringList{"conv.fsh"});
    EXPECT_EQ(launcher.starts[0].workingFolder, pf);
}

}  // namespace
}  // namespace tessel
