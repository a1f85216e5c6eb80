#pragma once
// Starts outside programs hidden and detached: the caller never holds the process,
// and it leaves no zombie behind when it ends.

#include <QString>
#include <QStringList>

namespace platform {

struct LaunchResult {
    bool started = false;
    // The id of the started process; 0 when it did not start.
    qint64 pid = 0;
};

class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;

    // Each argument reaches the program as it is, blanks included.
    virtual LaunchResult start(const QString& program, const QStringList& arguments, const QString& workingFolder) = 0;
};

}  // namespace platform
