#pragma once
// Reads the log that the stand-in tools append to: one run a line, with the tool's
// name, its working folder and its arguments.

#include <QString>
#include <QStringList>
#include <vector>

namespace demo {

struct StandInRun {
    QString name;
    QString workingFolder;
    QStringList arguments;
};

// A missing log gives no runs.
std::vector<StandInRun> readStandInLog(const QString& path);

}  // namespace demo
