#pragma once
// The program's one queue of DDS splices (T3): the jobs wait until no "dxt.exe"
// runs, then run in the order they came, each with its own values.

#include "tessel/helpers/dds_splice.h"
#include "tessel/helpers/process_watch.h"

#include <functional>
#include <vector>

namespace tessel {

class SpliceWaiter {
public:
    SpliceWaiter(const platform::ProcessList& processes, QObject* timerParent);

    // Queues the job and starts the wait; onDone(written) runs after the job.
    void submit(SpliceJob job, std::function<void(bool written)> onDone = {});
    // True while a queued job names path as its output, template or DDS.
    bool hasPending(const QString& path) const;
    // Drops the queued jobs that write outputPath; their callbacks never run.
    void cancel(const QString& outputPath);
    bool isEmpty() const { return queue_.empty(); }

    ProcessWait& wait() { return wait_; }

private:
    struct Entry {
        SpliceJob job;
        std::function<void(bool)> onDone;
    };

    void runQueued();

    std::vector<Entry> queue_;
    ProcessWait wait_;
};

}  // namespace tessel
