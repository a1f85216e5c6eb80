#pragma once
// Shell opener that records what it was asked to open. openUrl keeps the web-address
// rule of the real one, so callers' tests see the same refusals.

#include "platform/shell_opener.h"

#include <QStringList>

namespace platform {

class FakeShellOpener : public ShellOpener {
public:
    bool openFolder(const QString& path) override
    {
        folders << path;
        return true;
    }
    bool openFile(const QString& path, const QString& workingFolder) override
    {
        files << path;
        fileWorkingFolders << workingFolder;
        return true;
    }
    bool openUrl(const QString& url) override
    {
        if (!isWebAddress(url)) return false;
        urls << url;
        return true;
    }

    QStringList folders;
    QStringList files;
    QStringList fileWorkingFolders;  // one for each of files
    QStringList urls;
};

}  // namespace platform
