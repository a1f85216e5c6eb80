/*
 * Opens folders, documents and web pages outside the program. Folders and web addresses go through
 * Qt's desktop services, while a document becomes the single argument of the opener program, run
 * by the launcher. A true result tells that the request was started, not that anything was shown.
 */
#include "platform/desktop_shell_opener.h"

#include "platform/program_launcher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <utility>

namespace platform {

bool isWebAddress(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && (scheme == u"http" || scheme == u"https") && !parsed.host().isEmpty();
}

DesktopShellOpener::DesktopShellOpener(ProgramLauncher& launcher, QString desktopOpener)
    : launcher_(launcher), desktopOpener_(std::move(desktopOpener))
{
}

QString DesktopShellOpener::installedDesktopOpener()
{
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

bool DesktopShellOpener::openFolder(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool DesktopShellOpener::openFile(const QString& path, const QString& workingFolder)
{
    if (path.isEmpty() || desktopOpener_.isEmpty()) return false;
    // Made absolute here: the opener starts in another folder, and a name that begins
    // with a dash must not pass for one of its options.
    const QString file = QFileInfo(path).absoluteFilePath();
    // An empty or missing working folder becomes an empty string, so the launcher is never given a
    // folder that does not exist.
    const QString folder = QFileInfo(workingFolder).isDir() ? workingFolder : QString();
    return launcher_.start(desktopOpener_, {file}, folder).started;
}

bool DesktopShellOpener::openUrl(const QString& url)
{
    if (!isWebAddress(url)) return false;
    return QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode));
}

}  // namespace platform
