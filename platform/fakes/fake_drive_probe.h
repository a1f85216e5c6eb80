#pragma once
// A drive probe that answers one kind for every path and records what it was asked.

#include "platform/drive_kind.h"

#include <QStringList>

namespace platform {

class FakeDriveProbe : public DriveProbe {
public:
    DriveKind kind(const QString& path) const override
    {
        asked << path;
        return answer;
    }

    DriveKind answer = DriveKind::Fixed;
    mutable QStringList asked;
};

}  // namespace platform
