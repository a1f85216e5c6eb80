#pragma once
// Opens folders, documents and web pages with the desktop's default programs.

#include <QString>

namespace platform {

class ShellOpener {
public:
    virtual ~ShellOpener() = default;

    virtual bool openFolder(const QString& path) = 0;
    // The document's program starts in workingFolder; empty: in this program's own.
    virtual bool openFile(const QString& path, const QString& workingFolder) = 0;
    // Opens only http and https addresses with a host; anything else opens nothing.
    virtual bool openUrl(const QString& url) = 0;
};

// Whether an address taken from settings may be handed to the browser.
bool isWebAddress(const QString& url);

}  // namespace platform
