#pragma once
// The processes running on the machine: id and executable name.

#include <QString>
#include <QStringList>
#include <vector>

namespace platform {

struct ProcessEntry {
    qint64 pid = 0;
    QString name;
};

class ProcessList {
public:
    virtual ~ProcessList() = default;

    // An empty list when no snapshot can be taken.
    virtual std::vector<ProcessEntry> snapshot() const = 0;

    // The executable names of snapshot(), in its order.
    QStringList runningNames() const
    {
        QStringList names;
        for (const ProcessEntry& entry : snapshot()) names << entry.name;
        return names;
    }
};

}  // namespace platform
