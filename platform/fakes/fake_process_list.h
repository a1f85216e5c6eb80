#pragma once
// Process list whose running processes the test sets.

#include "platform/process_list.h"

namespace platform {

class FakeProcessList : public ProcessList {
public:
    std::vector<ProcessEntry> snapshot() const override
    {
        ++snapshots;
        return entries;
    }

    // Adds a process under the name; answers its id.
    qint64 add(const QString& name)
    {
        entries.push_back({nextPid_, name});
        return nextPid_++;
    }
    void add(qint64 pid, const QString& name) { entries.push_back({pid, name}); }
    // Ends every process of that name.
    void end(const QString& name)
    {
        std::erase_if(entries, [&](const ProcessEntry& entry) { return entry.name == name; });
    }
    bool contains(const QString& name) const { return runningNamesUncounted().contains(name); }

    std::vector<ProcessEntry> entries;
    mutable int snapshots = 0;

private:
    QStringList runningNamesUncounted() const
    {
        QStringList names;
        for (const ProcessEntry& entry : entries) names << entry.name;
        return names;
    }

    qint64 nextPid_ = 1000;
};

}  // namespace platform
