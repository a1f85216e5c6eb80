#pragma once
// A registry held in memory, shared by the per-user store and the test fake. Each
// change is made on a copy of the tree, handed to commit(), and kept only when
// commit() returns; a commit that throws leaves the tree as it was.

#include "platform/registry.h"

#include <QStringList>
#include <vector>

namespace platform {

struct RegistryKey {
    struct Value {
        QString name;
        QString text;
    };
    QString name;
    std::vector<Value> values;
    std::vector<RegistryKey> keys;

    RegistryKey* findKey(const QString& keyName);
    const RegistryKey* findKey(const QString& keyName) const;
    const Value* findValue(const QString& valueName) const;
};

class TreeRegistry : public Registry {
public:
    bool keyExists(const QString& key) const override;
    void createKey(const QString& key) override;
    void deleteKeyTree(const QString& key) override;
    std::optional<QString> readValue(const QString& key, const QString& name) const override;
    void writeValue(const QString& key, const QString& name, const QString& value) override;
    void deleteValue(const QString& key, const QString& name) override;

    const RegistryKey& root() const { return root_; }

protected:
    // Called with the changed tree before it replaces the current one.
    virtual void commit(const RegistryKey& changed) = 0;
    // Throws when the store cannot be used at all.
    virtual void checkUsable() const {}
    void setRoot(RegistryKey root) { root_ = std::move(root); }

private:
    template <typename Change>
    void change(const QString& key, Change&& apply);

    RegistryKey root_;
};

// The parts of a backslash-separated key path; "" is the root. An empty part throws.
QStringList registryKeyParts(const QString& key);

}  // namespace platform
