#pragma once
// Disk space that the test sets, with the folders asked about.

#include <QStringList>

#include "platform/disk_space.h"

namespace platform {

class FakeDiskSpace : public DiskSpace {
public:
    qint64 freeBytes(const QString& folder) const override
    {
        asked << folder;
        return free;
    }

    qint64 free = qint64(1) << 40;
    mutable QStringList asked;
};

}  // namespace platform
