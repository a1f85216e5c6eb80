#pragma once
// In-memory settings store that records the order of its writes.

#include "platform/settings_store.h"

#include <QMap>
#include <utility>
#include <vector>

namespace platform {

class FakeSettingsStore : public SettingsStore {
public:
    QString get(const QString& key, const QString& defaultValue) const override
    {
        return values_.value(key, defaultValue);
    }
    void set(const QString& key, const QString& value) override
    {
        values_.insert(key, value);
        writes_.emplace_back(key, value);
    }

    bool contains(const QString& key) const { return values_.contains(key); }
    // Every write as (key, value), in order.
    const std::vector<std::pair<QString, QString>>& writes() const { return writes_; }
    void clearWrites() { writes_.clear(); }

private:
    QMap<QString, QString> values_;
    std::vector<std::pair<QString, QString>> writes_;
};

}  // namespace platform
