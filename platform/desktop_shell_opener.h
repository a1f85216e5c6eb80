#pragma once
// Folders and web pages go to the desktop by address. A document goes to the
// desktop's opener program, started in the caller's working folder, since an address
// cannot carry one.

#include "platform/shell_opener.h"

namespace platform {

class ProgramLauncher;

class DesktopShellOpener : public ShellOpener {
public:
    // desktopOpener: the program that opens a document with the program associated
    // with it; empty when the desktop has none, and then no document opens.
    explicit DesktopShellOpener(ProgramLauncher& launcher, QString desktopOpener = installedDesktopOpener());

    bool openFolder(const QString& path) override;
    // A working folder that is not a folder is left out rather than failing the open.
    bool openFile(const QString& path, const QString& workingFolder) override;
    bool openUrl(const QString& url) override;

    // "xdg-open" as found on the search path, or empty.
    static QString installedDesktopOpener();

private:
    ProgramLauncher& launcher_;
    QString desktopOpener_;
};

}  // namespace platform
