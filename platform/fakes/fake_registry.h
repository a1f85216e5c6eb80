#pragma once
// The registry in memory, for tests: counts the notifications and can make the n-th
// change fail (1 = the next one), which then leaves the tree as it was.

#include "platform/registry_tree.h"

namespace platform {

class FakeRegistry : public TreeRegistry {
public:
    void notifyAssociationsChanged() override { ++notifyCount; }

    // 0 = never fail.
    int failAtChange = 0;
    int changeCount = 0;
    int notifyCount = 0;

protected:
    void commit(const RegistryKey&) override
    {
        ++changeCount;
        if (failAtChange != 0 && changeCount == failAtChange)
            throw RegistryError(QStringLiteral("Registry write failed"));
    }
};

}  // namespace platform
