#pragma once
// Settings store over QSettings: an INI file in the per-user location, named after
// the application, with the section as its group.

#include "platform/settings_store.h"

#include <QSettings>

namespace platform {

class QtSettingsStore : public SettingsStore {
public:
    QtSettingsStore(const QString& application, const QString& section);

    QString get(const QString& key, const QString& defaultValue) const override;
    void set(const QString& key, const QString& value) override;

private:
    QString keyPath(const QString& key) const;

    QSettings settings_;
    QString section_;
};

}  // namespace platform
