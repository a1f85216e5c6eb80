#pragma once
// The per-user stand-in of the file-class registry: one JSON file, by default
// "OstraClasses.json" in windowsFolder(). Each key is {"values": {name: text},
// "keys": {name: key}}. The file is read when the store opens and rewritten through
// file replacement after every change. A file that does not parse or has another
// structure makes every call throw and is never written; a failed write throws and
// leaves the old file whole.

#include "platform/registry_tree.h"

namespace platform {

class JsonRegistry : public TreeRegistry {
public:
    explicit JsonRegistry(QString path = defaultPath());

    // Associations of this store concern the editor alone: nothing to tell.
    void notifyAssociationsChanged() override {}

    static QString defaultPath();
    static constexpr const char* kFileName = "OstraClasses.json";

protected:
    void commit(const RegistryKey& changed) override;
    void checkUsable() const override;

private:
    QString path_;
    QString damage_;  // why the file cannot be used; empty when it can
};

}  // namespace platform
