#pragma once
// Process list whose running names the test sets.

#include "platform/process_list.h"

namespace platform {

class FakeProcessList : public ProcessList {
public:
    QStringList runningNames() const override
    {
        ++snapshots;
        return names;
    }
    void end(const QString& name) { names.removeAll(name); }

    QStringList names;
    mutable int snapshots = 0;
};

}  // namespace platform
