#pragma once
// Linux: a native executable runs directly; a Windows program (an "MZ" file) runs
// through wine when wine is installed, and the start returns once the program shows
// in the process list under its own name (or has ended), at most 5 s later;
// anything else does not start.

#include "platform/program_launcher.h"

namespace platform {

class DetachedProgramLauncher : public ProgramLauncher {
public:
    LaunchResult start(const QString& program, const QStringList& arguments, const QString& workingFolder) override;
};

}  // namespace platform
