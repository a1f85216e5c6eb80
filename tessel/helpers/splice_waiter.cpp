/*
 * Collects splice jobs and runs them as one batch once the process wait reports the converter
 * gone. submit fills the queue and starts the wait, and runQueued empties it.
 */
#include "tessel/helpers/splice_waiter.h"

#include "tessel/helpers/tool_command.h"

#include <QDir>
#include <algorithm>

namespace tessel {
namespace {

// Compares text only, without asking the file system: a relative and an absolute path to one file
// count as different.
bool samePath(const QString& a, const QString& b)
{
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

}  // namespace

SpliceWaiter::SpliceWaiter(const platform::ProcessList& processes, QObject* timerParent)
    : wait_(processes, kDdsConverterName, [this] { runQueued(); }, timerParent)
{
}

void SpliceWaiter::submit(SpliceJob job, std::function<void(bool written)> onDone)
{
    queue_.push_back({std::move(job), std::move(onDone)});
    wait_.start();
}

bool SpliceWaiter::hasPending(const QString& path) const
{
    return std::any_of(queue_.begin(), queue_.end(), [&](const Entry& entry) {
        return samePath(entry.job.outputPath, path) || samePath(entry.job.templatePath, path) ||
               samePath(entry.job.ddsPath, path);
    });
}

void SpliceWaiter::cancel(const QString& outputPath)
{
    std::erase_if(queue_, [&](const Entry& entry) { return samePath(entry.job.outputPath, outputPath); });
}

void SpliceWaiter::runQueued()
{
    // Taken out first: a job submitted from inside a callback waits for the next round.
    std::vector<Entry> jobs;
    // From here on hasPending and cancel no longer see these jobs. The wait's timer is already
    // stopped, so a submit from a callback starts it again.
    jobs.swap(queue_);
    for (const Entry& entry : jobs) {
        const bool written = runSpliceJob(entry.job);
        if (entry.onDone) entry.onDone(written);
    }
}

}  // namespace tessel
