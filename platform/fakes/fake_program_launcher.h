#pragma once
// Program launcher that records each start and hands out increasing process ids.
// When given a FakeProcessList, a started program shows in it under its file name
// and its id until the test ends it.

#include "platform/fakes/fake_process_list.h"
#include "platform/program_launcher.h"

#include <QFileInfo>
#include <QSet>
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

    LaunchResult start(const QString& program, const QStringList& arguments, const QString& workingFolder) override
    {
        starts.push_back({program, arguments, workingFolder});
        const QString name = QFileInfo(program).fileName();
        if (!startSucceeds || failingPrograms.contains(name)) return {};
        const qint64 pid = nextPid_++;
        if (processes_) processes_->add(pid, name);
        return {true, pid};
    }

    std::vector<Start> starts;
    bool startSucceeds = true;
    // File names of programs that do not start.
    QSet<QString> failingPrograms;

private:
    FakeProcessList* processes_;
    qint64 nextPid_ = 5000;
};

}  // namespace platform
