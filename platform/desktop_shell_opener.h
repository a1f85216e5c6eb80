#pragma once

#include "platform/shell_opener.h"

namespace platform {

class DesktopShellOpener : public ShellOpener {
public:
    bool openFolder(const QString& path) override;
    bool openFile(const QString& path) override;
    bool openUrl(const QString& url) override;
};

}  // namespace platform
