#pragma once
// Linux: a native executable runs directly; a Windows program (an "MZ" file) runs
// through wine when wine is installed; anything else does not start.

#include "platform/program_launcher.h"

namespace platform {

class DetachedProgramLauncher : public ProgramLauncher {
public:
    bool start(const QString& program, const QStringList& arguments, const QString& workingFolder) override;
};

}  // namespace platform
