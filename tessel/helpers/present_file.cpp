/*
 * Asks the file system afresh on each call, through a new QFileInfo.
 */
#include "tessel/helpers/present_file.h"

#include <QFileInfo>

namespace tessel {

bool isPresentFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && !info.isHidden();
}

}  // namespace tessel
