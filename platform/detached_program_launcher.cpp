#include "platform/detached_program_launcher.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace platform {
namespace {

bool isWindowsProgram(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(2) == "MZ";
}

}  // namespace

bool DetachedProgramLauncher::start(const QString& program, const QStringList& arguments,
                                    const QString& workingFolder)
{
    const QFileInfo info(program);
    if (!info.isFile()) return false;

    QProcess process;
    if (isWindowsProgram(program)) {
        const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
        if (wine.isEmpty()) return false;
        process.setProgram(wine);
        process.setArguments(QStringList{info.absoluteFilePath()} + arguments);
    } else if (info.isExecutable()) {
        process.setProgram(info.absoluteFilePath());
        process.setArguments(arguments);
    } else {
        return false;
    }
    process.setWorkingDirectory(workingFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // startDetached forks twice and reaps the middle process, so nothing of ours
    // is left to become a zombie; it answers false when the exec fails.
    return process.startDetached();
}

}  // namespace platform
