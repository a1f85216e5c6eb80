/*
 * Tells hex windows by their run-time type and opens the help file, or reports its path when it is
 * missing.
 */
#include "ostra/shell/shell_services.h"

#include <QDir>
#include <QFile>

#include "ostra/shell/hex/hex_window.h"
#include "ostra/shell/shell_constants.h"

namespace ostra::shell {

// qobject_cast of null is null, so a child without content answers false.
bool HexWindowFactory::isHexWindow(const QWidget* content) { return qobject_cast<const HexWindow*>(content) != nullptr; }

void FileHelpService::open()
{
    if (QFile::exists(helpFile_))
        opener_.openFile(helpFile_, QString());
    else
        prompter_.inform(QString::fromLatin1(kHelpFileNotInstalled).arg(QDir::toNativeSeparators(helpFile_)));
}

}  // namespace ostra::shell
