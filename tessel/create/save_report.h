#pragma once
// What SAVE tried to write and could not, for its one honest closing message.

#include <QDir>
#include <QStringList>

namespace tessel {

class SaveReport {
public:
    void failed(const QString& target) { failedTargets_ << QDir::toNativeSeparators(target); }
    // A tool that did not start replaces the success message too; it reports itself.
    void toolFailed() { toolFailed_ = true; }

    bool succeeded() const { return failedTargets_.isEmpty() && !toolFailed_; }
    const QStringList& failedTargets() const { return failedTargets_; }

private:
    QStringList failedTargets_;
    bool toolFailed_ = false;
};

}  // namespace tessel
