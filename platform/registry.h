#pragma once
// The file-class registry: keys under the classes root, each with named text values
// (the name "" is the key's default value). Key paths are backslash-separated; key and
// value names compare without regard to case and keep the case they were first written
// with. Every failure throws RegistryError.

#include <QString>
#include <optional>
#include <stdexcept>

namespace platform {

class RegistryError : public std::runtime_error {
public:
    explicit RegistryError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

class Registry {
public:
    virtual ~Registry() = default;

    virtual bool keyExists(const QString& key) const = 0;
    // Creates the key and its missing parents; an existing key stays as it is.
    virtual void createKey(const QString& key) = 0;
    // Removes the key with everything below it; a missing key is no error.
    virtual void deleteKeyTree(const QString& key) = 0;
    // Empty when the key or the value is missing.
    virtual std::optional<QString> readValue(const QString& key, const QString& name) const = 0;
    // Creates the key when it is missing.
    virtual void writeValue(const QString& key, const QString& name, const QString& value) = 0;
    // A missing key or value is no error.
    virtual void deleteValue(const QString& key, const QString& name) = 0;
    // Tells the desktop that associations changed.
    virtual void notifyAssociationsChanged() = 0;
};

}  // namespace platform
