#pragma once
// What kind of drive a path is on. Removable media is not told apart from fixed disks.

#include <QByteArray>
#include <QString>

namespace platform {

enum class DriveKind { Fixed, ReadOnlyMedia, Remote, Unknown };

// invalid → Unknown; a read-only mount, iso9660 or udf → ReadOnlyMedia; network file
// systems → Remote; everything else → Fixed.
DriveKind classifyDrive(bool valid, bool readOnly, const QByteArray& fileSystemType);

// The kind of the mount that holds the path (QStorageInfo).
DriveKind driveKind(const QString& path);

class DriveProbe {
public:
    virtual ~DriveProbe() = default;
    virtual DriveKind kind(const QString& path) const = 0;
};

class StorageDriveProbe : public DriveProbe {
public:
    DriveKind kind(const QString& path) const override { return driveKind(path); }
};

}  // namespace platform
