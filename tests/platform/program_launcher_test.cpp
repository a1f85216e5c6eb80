#include "platform/desktop_shell_opener.h"
#include "platform/detached_program_launcher.h"
#include "platform/proc_process_list.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A copy of the stand-in tool under the given name in dir.
QString installStandIn(const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    QFile::copy(STAND_IN_TOOL, path);
    // The copy needs the execute bit to be started, and its file name is what the process list and
    // the log later show.
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Polls every 15 ms and returns true as soon as the condition holds. The condition is tested
// before the clock, so one that already holds succeeds at once; on timeout the result is false and
// the caller's check reports it.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) return false;
        QThread::msleep(15);
    }
    return true;
}

bool isRunning(const QString& name)
{
    return platform::ProcProcessList().runningNames().contains(name);
}

// Children of this process that are zombies.
int zombieChildren()
{
    int count = 0;
    const QString self = QString::number(getpid());
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat("/proc/" + pid + "/stat");
        // Some entries in /proc are not processes, and a process can end between the listing and
        // this open, so a missing stat is normal.
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray text = stat.readAll();
        // The program name stands in parentheses and may itself hold blanks or ')', so fields are
        // counted from the last ')'. From "12 (a b) Z 7 ..." this gives "Z", the state, and "7",
        // the parent's pid.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[0] == "Z" && fields[1] == self.toLatin1()) ++count;
    }
    return count;
}

QStringList logLines(const QString& path)
{
    QFile file(path);
    // Before the tool has logged anything there is no file; an empty list lets callers keep
    // polling.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

class Launcher : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        log = dir.filePath("tools.log");
        // Started tools inherit these variables, so they must be set before a launch.
        qputenv("STANDIN_LOG", log.toLocal8Bit());
        // Long enough for the 15 ms polling to catch the tool running; tests that need only the
        // log set it to 0.
        qputenv("STANDIN_SLEEP_MS", "600");
    }
    void TearDown() override
    {
        qunsetenv("STANDIN_LOG");
        qunsetenv("STANDIN_SLEEP_MS");
    }

    QTemporaryDir dir;
    QString log;
    platform::DetachedProgramLauncher launcher;
};

TEST_F(Launcher, DetachedToolShowsInProcessListWhileRunningAndLeavesNoZombie)
{
    const QString tool = installStandIn(dir, "gfxpak.exe");
    ASSERT_TRUE(launcher.start(tool, {"-d", "zdata_02.big"}, dir.path()).started);
    // The order of the two waits matters: "not running" would hold at once if the tool had not
    // appeared yet.
    EXPECT_TRUE(waitFor([] { return isRunning("gfxpak.exe"); }));
    EXPECT_TRUE(waitFor([] { return !isRunning("gfxpak.exe"); }));
    // Vanishing from the list is not proof enough, because the list leaves zombies out; they are
    // counted from /proc instead.
    EXPECT_EQ(zombieChildren(), 0);
    EXPECT_EQ(logLines(log), QStringList{"gfxpak.exe\t" + dir.path() + "\t-d\tzdata_02.big"});
}

TEST_F(Launcher, StartedPidShowsInSnapshotUnderTheToolsName)
{
    const QString tool = installStandIn(dir, "dxt.exe");
    const platform::LaunchResult launched = launcher.start(tool, {}, dir.path());
    ASSERT_TRUE(launched.started);
    EXPECT_GT(launched.pid, 0);
    // Right after the start the pid may be absent or still carry another name, so either case
    // returns false and is polled again.
    EXPECT_TRUE(waitFor([&] {
        for (const platform::ProcessEntry& entry : platform::ProcProcessList().snapshot())
            if (entry.pid == launched.pid) return entry.name == "dxt.exe";
        return false;
    }));
}

TEST_F(Launcher, ArgumentsWithBlanksArriveIntact)
{
    qputenv("STANDIN_SLEEP_MS", "0");
    const QString folder = dir.filePath("work folder");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString tool = installStandIn(dir, "fs1.exe");
    // The arguments cover what a shell or a joined command line would alter: an empty string,
    // outer and double blanks, and both kinds of quote. The empty one shows in the log as two tabs
    // in a row.
    ASSERT_TRUE(launcher.start(tool, {"-fix", "/games/Golaz 09/data/", "", " two  blanks ", "a\"b'c"}, folder).started);
    ASSERT_TRUE(waitFor([&] { return !logLines(log).isEmpty(); }));
    EXPECT_EQ(logLines(log),
              QStringList{"fs1.exe\t" + folder + "\t-fix\t/games/Golaz 09/data/\t\t two  blanks \ta\"b'c"});
}

// The kernel's short process name holds at most 15 bytes, so these names cannot come from it
// whole. In UTF-8 the second one reaches 15 bytes after 10 characters (6 for "été_", 3 for "à_", 6
// for "été_"), so a test on character count would miss the cut.
TEST_F(Launcher, LongNamesAreListedWholeBeyondTheCommCut)
{
    // The second name cut at 15 bytes is only 10 letters long.
    for (const QString& name : {QStringLiteral("a_rather_long_tool_name.exe"), QStringLiteral("\u00e9t\u00e9_\u00e0_\u00e9t\u00e9_\u00e0_\u00e9t\u00e9.exe")}) {
        SCOPED_TRACE(name.toStdString());
        const QString tool = installStandIn(dir, name);
        ASSERT_TRUE(launcher.start(tool, {}, dir.path()).started);
        EXPECT_TRUE(waitFor([&] { return isRunning(name); }));
        EXPECT_TRUE(waitFor([&] { return !isRunning(name); }));
    }
}

TEST_F(Launcher, RefusesWhatCannotStart)
{
    const QString tool = installStandIn(dir, "dxt.exe");
    QFile plain(dir.filePath("notes.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("text");
    plain.close();
    QFile windowsProgram(dir.filePath("fsh.exe"));
    ASSERT_TRUE(windowsProgram.open(QIODevice::WriteOnly));
    // The length is passed because the data ends in a zero byte, which would otherwise end the
    // text early. "MZ" marks a Windows program, which Linux cannot run by itself even with the
    // execute bit set.
    windowsProgram.write("MZ\x90\0", 4);
    windowsProgram.close();
    windowsProgram.setPermissions(QFile::ReadOwner | QFile::ExeOwner);

    EXPECT_FALSE(launcher.start(dir.filePath("missing.exe"), {}, dir.path()).started);
    EXPECT_FALSE(launcher.start(plain.fileName(), {}, dir.path()).started);
    EXPECT_FALSE(launcher.start(tool, {}, dir.filePath("no such folder")).started);
    // Where Wine is installed the program might start after all, so the refusal is expected only
    // without it.
    if (QStandardPaths::findExecutable("wine").isEmpty()) {
        EXPECT_FALSE(launcher.start(windowsProgram.fileName(), {}, dir.path()).started);
    }
    // The log is written by another process, so a tool that started against expectation gets a
    // moment to show up in it.
    QThread::msleep(50);
    EXPECT_TRUE(logLines(log).isEmpty());
}

TEST_F(Launcher, DesktopOpenerGetsTheDocumentInTheWorkingFolder)
{
    qputenv("STANDIN_SLEEP_MS", "0");
    const QString folder = dir.filePath("text folder");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString document = dir.filePath("my notes.txt");
    platform::DesktopShellOpener opener(launcher, installStandIn(dir, "xdg-open"));
    ASSERT_TRUE(opener.openFile(document, folder));
    ASSERT_TRUE(waitFor([&] { return !logLines(log).isEmpty(); }));
    EXPECT_EQ(logLines(log), QStringList{"xdg-open\t" + folder + "\t" + document});
}

TEST(ProcProcessList, ListsThisProgramAndSkipsZombies)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child takes a name that can be searched for, then leaves by _exit, which skips the
        // exit handlers and output buffers copied from the test program.
        prctl(PR_SET_NAME, "zombie-probe");
        _exit(0);
    }
    // An ended child remains a zombie until its parent waits for it, so this waits for the state
    // rather than for the child.
    ASSERT_TRUE(waitFor([&] {
        QFile stat(QString("/proc/%1/stat").arg(child));
        return stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z ");
    }));
    const QStringList names = platform::ProcProcessList().runningNames();
    // Finding the test program itself shows that the list is filled; an empty list would pass the
    // next check for no reason.
    EXPECT_TRUE(names.contains("platform_tests"));
    EXPECT_FALSE(names.contains("zombie-probe"));
    // Collected only now, since waiting earlier would remove the zombie that the checks need.
    waitpid(child, nullptr, 0);
}

}  // namespace
