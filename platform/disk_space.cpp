/*
 * Gives -1 for a volume that is invalid or not ready, distinct from a full volume's 0.
 */
#include "platform/disk_space.h"

#include <QStorageInfo>

namespace platform {

qint64 StorageInfoDiskSpace::freeBytes(const QString& folder) const
{
    const QStorageInfo storage(folder);
    if (!storage.isValid() || !storage.isReady()) return -1;
    return storage.bytesAvailable();
}

}  // namespace platform
