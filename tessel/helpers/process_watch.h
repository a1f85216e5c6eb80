#pragma once
// The process watch: whether a program of a name runs anywhere on the machine, and
// the waits that poll for an outside tool's end.

#include "platform/process_list.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QObject;
class QTimer;

namespace tessel {

// True when a process whose executable name begins with name runs, ignoring case.
// An empty or failed snapshot means "not running". The snapshot taken goes to
// lastSnapshot when one is given.
bool IsProcessRunning(const platform::ProcessList& processes, const QString& name,
                      std::vector<platform::ProcessEntry>* lastSnapshot = nullptr);

// Polls every 16 ms until no process of the tool's name runs, then calls back once.
// The waits go by name for the whole machine, with no time-out. The timer belongs
// to timerParent, so stopping that parent's timers ends the wait too.
class ProcessWait {
public:
    static constexpr int IntervalMs = 16;

    ProcessWait(const platform::ProcessList& processes, QString toolName, std::function<void()> onEnded,
                QObject* timerParent);
    ~ProcessWait();
    ProcessWait(const ProcessWait&) = delete;
    ProcessWait& operator=(const ProcessWait&) = delete;

    // A wait that is active already goes on as it is.
    void start();
    void stop();
    bool isActive() const;
    // One poll, as the timer does it; does nothing while the wait is not active.
    void tick();

    const std::vector<platform::ProcessEntry>& lastSnapshot() const { return lastSnapshot_; }

private:
    const platform::ProcessList& processes_;
    QString toolName_;
    std::function<void()> onEnded_;
    QPointer<QTimer> timer_;
    std::vector<platform::ProcessEntry> lastSnapshot_;
};

}  // namespace tessel
