#pragma once
// Free space on the volume that holds a folder.

#include <QString>
#include <QtGlobal>

namespace platform {

class DiskSpace {
public:
    virtual ~DiskSpace() = default;
    // Bytes free for the caller; -1 when the volume cannot be queried.
    virtual qint64 freeBytes(const QString& folder) const = 0;
};

class StorageInfoDiskSpace : public DiskSpace {
public:
    qint64 freeBytes(const QString& folder) const override;
};

}  // namespace platform
