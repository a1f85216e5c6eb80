#include "platform/qt_settings_store.h"

namespace platform {

QtSettingsStore::QtSettingsStore(const QString& application, const QString& section)
    : settings_(QSettings::IniFormat, QSettings::UserScope, application), section_(section)
{
}

QString QtSettingsStore::keyPath(const QString& key) const
{
    return section_ + u'/' + key;
}

QString QtSettingsStore::get(const QString& key, const QString& defaultValue) const
{
    return settings_.value(keyPath(key), defaultValue).toString();
}

void QtSettingsStore::set(const QString& key, const QString& value)
{
    settings_.setValue(keyPath(key), value);
    // QSettings writes through a temporary file and a rename (atomic sync is on by default).
    settings_.sync();
}

}  // namespace platform
