#include "platform/desktop_shell_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

bool isWebAddress(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && (scheme == u"http" || scheme == u"https") && !parsed.host().isEmpty();
}

bool DesktopShellOpener::openFolder(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool DesktopShellOpener::openFile(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool DesktopShellOpener::openUrl(const QString& url)
{
    if (!isWebAddress(url)) return false;
    return QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode));
}

}  // namespace platform
