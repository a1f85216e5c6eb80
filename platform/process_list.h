#pragma once
// The executable names of the processes running on the machine.

#include <QStringList>

namespace platform {

class ProcessList {
public:
    virtual ~ProcessList() = default;

    virtual QStringList runningNames() const = 0;
};

}  // namespace platform
