#include "platform/detached_program_launcher.h"

#include "platform/proc_process_list.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>

namespace platform {
namespace {

constexpr int kWineVisibilityBoundMs = 5000;
constexpr int kPollMs = 15;

bool isWindowsProgram(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(2) == "MZ";
}

bool isListedUnder(const std::vector<ProcessEntry>& processes, const QString& name)
{
    return std::any_of(processes.begin(), processes.end(), [&](const ProcessEntry& entry) {
        return entry.name.startsWith(name, Qt::CaseInsensitive);
    });
}

bool isListedPid(const std::vector<ProcessEntry>& processes, qint64 pid)
{
    return std::any_of(processes.begin(), processes.end(), [&](const ProcessEntry& entry) { return entry.pid == pid; });
}

// A program started through wine shows for a moment under the loader's name; a wait
// on the program's own name would find nothing at its first look. Return only once
// the name shows or the started process has ended.
void awaitVisibility(const QString& programName, qint64 pid)
{
    const ProcProcessList processes;
    const QDeadlineTimer deadline(kWineVisibilityBoundMs);
    while (!deadline.hasExpired()) {
        const std::vector<ProcessEntry> snapshot = processes.snapshot();
        if (isListedUnder(snapshot, programName) || !isListedPid(snapshot, pid)) return;
        QThread::msleep(kPollMs);
    }
}

}  // namespace

LaunchResult DetachedProgramLauncher::start(const QString& program, const QStringList& arguments,
                                            const QString& workingFolder)
{
    const QFileInfo info(program);
    if (!info.isFile()) return {};

    QProcess process;
    const bool throughWine = isWindowsProgram(program);
    if (throughWine) {
        const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
        if (wine.isEmpty()) return {};
        process.setProgram(wine);
        process.setArguments(QStringList{info.absoluteFilePath()} + arguments);
    } else if (info.isExecutable()) {
        process.setProgram(info.absoluteFilePath());
        process.setArguments(arguments);
    } else {
        return {};
    }
    process.setWorkingDirectory(workingFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // startDetached forks twice and reaps the middle process, so nothing of ours
    // is left to become a zombie; it answers false when the exec fails.
    qint64 pid = 0;
    if (!process.startDetached(&pid)) return {};
    if (throughWine) awaitVisibility(info.fileName(), pid);
    return {true, pid};
}

}  // namespace platform
