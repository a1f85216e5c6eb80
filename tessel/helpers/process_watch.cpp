/*
 * Looks a name up in a fresh process snapshot, once or again and again on a timer. A tick that
 * still finds the tool leaves the timer running; the first one that does not stops it and calls
 * back. Each tick also replaces the snapshot kept in the wait.
 */
#include "tessel/helpers/process_watch.h"

#include "tessel/helpers/mstring.h"

#include <QTimer>

namespace tessel {

bool IsProcessRunning(const platform::ProcessList& processes, const QString& name,
                      std::vector<platform::ProcessEntry>* lastSnapshot)
{
    std::vector<platform::ProcessEntry> snapshot = processes.snapshot();
    QStringList names;
    names.reserve(static_cast<qsizetype>(snapshot.size()));
    for (const platform::ProcessEntry& entry : snapshot) names << entry.name;
    const bool running = FindListItem(names, name, false, -1) >= 0;
    // Moved last, since the loop above still reads the entries.
    if (lastSnapshot) *lastSnapshot = std::move(snapshot);
    return running;
}

ProcessWait::ProcessWait(const platform::ProcessList& processes, QString toolName, std::function<void()> onEnded,
                         QObject* timerParent)
    : processes_(processes), toolName_(std::move(toolName)), onEnded_(std::move(onEnded)),
      timer_(new QTimer(timerParent))
{
    timer_->setObjectName(QStringLiteral("wait for ") + toolName_);
    timer_->setInterval(IntervalMs);
    // The lambda holds this, and the timer is its context, so the connection ends with the timer;
    // that is why the destructor deletes it.
    QObject::connect(timer_.data(), &QTimer::timeout, timer_.data(), [this] { tick(); });
}

ProcessWait::~ProcessWait()
{
    delete timer_.data();
}

void ProcessWait::start()
{
    // The guarded pointer turns null when timerParent has deleted the timer; starting then does
    // nothing.
    if (timer_ && !timer_->isActive()) timer_->start();
}

void ProcessWait::stop()
{
    if (timer_) timer_->stop();
}

bool ProcessWait::isActive() const
{
    return timer_ && timer_->isActive();
}

void ProcessWait::tick()
{
    if (!isActive()) return;
    if (IsProcessRunning(processes_, toolName_, &lastSnapshot_)) return;
    // Stopped before the callback: a message box inside it runs a nested event loop
    // that must not tick this wait again.
    timer_->stop();
    if (onEnded_) onEnded_();
}

}  // namespace tessel
