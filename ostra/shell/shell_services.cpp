#include "ostra/shell/shell_services.h"

#include <QFile>

#include "ostra/shell/hex/hex_window.h"

namespace ostra::shell {

bool HexWindowFactory::isHexWindow(const QWidget* content) { return qobject_cast<const HexWindow*>(content) != nullptr; }

void FileHelpService::open()
{
    if (QFile::exists(helpFile_)) opener_.openFile(helpFile_);
}

}  // namespace ostra::shell
