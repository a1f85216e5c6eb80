#pragma once
// Program launcher that records each start. When given a FakeProcessList, a started
// program shows in it under its file name until the test ends it.

#include "platform/fakes/fake_process_list.h"
#include "platform/program_launcher.h"

#include <QFileInfo>
#include <vector>

namespace platform {

class FakeProgramLauncher : public ProgramLauncher {
public:
    struct Start {
        QString program;
        QStringList arguments;
        QString workingFolder;
    };

    explicit FakeProgramLauncher(FakeProcessList* processes = nullptr) : processes_(processes) {}

    bool start(const QString& program, const QStringList& arguments, const QString& workingFolder) override
    {
        starts.push_back({program, arguments, workingFolder});
        if (!startSucceeds) return false;
        if (processes_) processes_->names << QFileInfo(program).fileName();
        return true;
    }

    std::vector<Start> starts;
    bool startSucceeds = true;

private:
    FakeProcessList* processes_;
};

}  // namespace platform
