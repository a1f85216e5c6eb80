/*
 * Sorts the volume that holds a path by kind. driveKind collects the facts from Qt, and
 * classifyDrive decides from those alone, without touching a disk.
 */
#include "platform/drive_kind.h"

#include <QStorageInfo>
#include <algorithm>
#include <array>

namespace platform {

DriveKind classifyDrive(bool valid, bool readOnly, const QByteArray& fileSystemType)
{
    static constexpr std::array<const char*, 2> kReadOnlyMedia{"iso9660", "udf"};
    static constexpr std::array<const char*, 9> kRemote{"nfs",       "nfs4", "cifs", "smb3", "smbfs",
                                                        "fuse.sshfs", "9p",   "afs",  "ceph"};
    auto isOneOf = [&](const auto& names) {
        return std::any_of(names.begin(), names.end(), [&](const char* name) { return fileSystemType == name; });
    };
    // The first match wins, so the order matters: a read-only nfs mount gives ReadOnlyMedia, not
    // Remote. Names must match whole, which is why nfs4 has its own entry beside nfs.
    if (!valid) return DriveKind::Unknown;
    if (readOnly || isOneOf(kReadOnlyMedia)) return DriveKind::ReadOnlyMedia;
    if (isOneOf(kRemote)) return DriveKind::Remote;
    return DriveKind::Fixed;
}

DriveKind driveKind(const QString& path)
{
    const QStorageInfo storage(path);
    return classifyDrive(storage.isValid() && storage.isReady(), storage.isReadOnly(), storage.fileSystemType());
}

}  // namespace platform
