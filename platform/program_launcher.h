#pragma once
// Starts outside programs hidden and detached: the caller never holds the process,
// and it leaves no zombie behind when it ends.

#include <QString>
#include <QStringList>

namespace platform {

class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;

    // Each argument reaches the program as it is, blanks included. True when the
    // program has started.
    virtual bool start(const QString& program, const QStringList& arguments, const QString& workingFolder) = 0;
};

}  // namespace platform
