/*
 * Implements the registry operations on nested vectors of keys and values, searched one by one
 * without regard to case. Reads walk the current tree directly. Changes go through one helper that
 * copies the whole tree, lets a callback edit the copy, commits it and then makes it current. A
 * callback that finds nothing to do answers false, and then neither the commit nor the replacement
 * takes place.
 */
#include "platform/registry_tree.h"

#include <algorithm>

namespace platform {

namespace {

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Serves const and mutable trees alike. An empty path answers the root itself, and the first
// missing part ends the walk with null.
template <typename Key>
Key* walk(Key& root, const QStringList& parts)
{
    Key* key = &root;
    for (const QString& part : parts) {
        key = key->findKey(part);
        if (!key) return nullptr;
    }
    return key;
}

RegistryKey& walkCreating(RegistryKey& root, const QStringList& parts)
{
    RegistryKey* key = &root;
    for (const QString& part : parts) {
        RegistryKey* child = key->findKey(part);
        if (!child) {
            key->keys.push_back(RegistryKey{part, {}, {}});
            // The address is taken after push_back(), which may move the siblings. The parent sits
            // in another vector and stays where it is.
            child = &key->keys.back();
        }
        key = child;
    }
    return *key;
}

}  // namespace

RegistryKey* RegistryKey::findKey(const QString& keyName)
{
    auto it = std::find_if(keys.begin(), keys.end(), [&](const RegistryKey& k) { return sameName(k.name, keyName); });
    return it == keys.end() ? nullptr : &*it;
}

const RegistryKey* RegistryKey::findKey(const QString& keyName) const
{
    // The mutable overload only searches, so casting const away here changes nothing in the tree.
    return const_cast<RegistryKey*>(this)->findKey(keyName);
}

const RegistryKey::Value* RegistryKey::findValue(const QString& valueName) const
{
    auto it = std::find_if(values.begin(), values.end(), [&](const Value& v) { return sameName(v.name, valueName); });
    return it == values.end() ? nullptr : &*it;
}

QStringList registryKeyParts(const QString& key)
{
    // Splitting "" would give one empty part and be refused below, so the root is answered first.
    // A leading, trailing or doubled backslash does produce an empty part and throws.
    if (key.isEmpty()) return {};
    const QStringList parts = key.split(u'\\');
    if (std::any_of(parts.begin(), parts.end(), [](const QString& p) { return p.isEmpty(); }))
        throw RegistryError(QStringLiteral("Invalid registry key \"%1\"").arg(key));
    return parts;
}

template <typename Change>
void TreeRegistry::change(const QString& key, Change&& apply)
{
    checkUsable();
    const QStringList parts = registryKeyParts(key);
    // The callback edits only this copy, so an exception from it or from commit() leaves root_
    // untouched.
    RegistryKey changed = root_;
    if (!apply(changed, parts)) return;
    commit(changed);
    root_ = std::move(changed);
}

bool TreeRegistry::keyExists(const QString& key) const
{
    checkUsable();
    return walk(root_, registryKeyParts(key)) != nullptr;
}

void TreeRegistry::createKey(const QString& key)
{
    change(key, [](RegistryKey& root, const QStringList& parts) {
        // walkCreating() does not tell whether it added anything, so an existing key is looked for
        // first to avoid a needless commit.
        if (walk(root, parts)) return false;
        walkCreating(root, parts);
        return true;
    });
}

void TreeRegistry::deleteKeyTree(const QString& key)
{
    change(key, [](RegistryKey& root, const QStringList& parts) {
        if (parts.isEmpty()) throw RegistryError(QStringLiteral("The root key cannot be deleted"));
        RegistryKey* parent = &root;
        // Stops one part short of the end: for three parts it walks the first two, then erases the
        // third from the second's keys, its subtree included.
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            parent = parent->findKey(parts[i]);
            if (!parent) return false;
        }
        auto& keys = parent->keys;
        auto it = std::find_if(keys.begin(), keys.end(), [&](const RegistryKey& k) { return sameName(k.name, parts.back()); });
        if (it == keys.end()) return false;
        keys.erase(it);
        return true;
    });
}

std::optional<QString> TreeRegistry::readValue(const QString& key, const QString& name) const
{
    checkUsable();
    const RegistryKey* found = walk(root_, registryKeyParts(key));
    if (!found) return std::nullopt;
    const RegistryKey::Value* value = found->findValue(name);
    // Nothing means a missing value; a value stored with empty text comes back as an empty string.
    if (!value) return std::nullopt;
    return value->text;
}

void TreeRegistry::writeValue(const QString& key, const QString& name, const QString& value)
{
    change(key, [&](RegistryKey& root, const QStringList& parts) {
        RegistryKey& target = walkCreating(root, parts);
        auto it = std::find_if(target.values.begin(), target.values.end(),
                               [&](const RegistryKey::Value& v) { return sameName(v.name, name); });
        // An existing value gets only new text and keeps the spelling of its name.
        if (it == target.values.end())
            target.values.push_back({name, value});
        else
            it->text = value;
        // Commits even when the text is the same as before.
        return true;
    });
}

void TreeRegistry::deleteValue(const QString& key, const QString& name)
{
    change(key, [&](RegistryKey& root, const QStringList& parts) {
        RegistryKey* target = walk(root, parts);
        if (!target) return false;
        auto it = std::find_if(target->values.begin(), target->values.end(),
                               [&](const RegistryKey::Value& v) { return sameName(v.name, name); });
        if (it == target->values.end()) return false;
        target->values.erase(it);
        return true;
    });
}

}  // namespace platform
