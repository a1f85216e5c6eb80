#pragma once
// Read-only attributes that the test scripts: per path, unreadable when unset, and
// a clear that can be made to fail.

#include <QHash>
#include <QStringList>

#include "platform/file_attributes.h"

namespace platform {

class FakeFileAttributes : public FileAttributes {
public:
    std::optional<bool> readOnly(const QString& path) const override
    {
        if (!states.contains(path)) return std::nullopt;
        return states.value(path);
    }
    bool clearReadOnly(const QString& path) override
    {
        cleared << path;
        if (clearFails) return false;
        states[path] = false;
        return true;
    }

    QHash<QString, bool> states;
    bool clearFails = false;
    QStringList cleared;
};

}  // namespace platform
