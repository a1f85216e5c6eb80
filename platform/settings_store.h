#pragma once
// Per-user text settings of one application section, as tessel keeps them.

#include <QString>

namespace platform {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // A key that was never written reads as the caller's default.
    virtual QString get(const QString& key, const QString& defaultValue) const = 0;
    // The value is stored at once.
    virtual void set(const QString& key, const QString& value) = 0;
};

}  // namespace platform
