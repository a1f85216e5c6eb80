/*
 * Reads a run log whole, cuts it at line ends and then splits each line at tabs, undoing the
 * escapes.
 */
#include "tools/demo_game/stand_in_log.h"

#include <QFile>

namespace demo {
namespace {

// Fields are tab-separated; tab, newline and backslash inside a field are escaped.
QStringList splitFields(const QString& line)
{
    // Starts with one empty field, so text with two tabs gives three fields, empty ones included.
    QStringList fields{QString()};
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'\t') {
            fields << QString();
        } else if (c == u'\\' && i + 1 < line.size()) {
            // After a backslash, t and n become tab and newline and any other character stands for
            // itself. A backslash ending the line is kept.
            const QChar next = line[++i];
            fields.last() += next == u't' ? QChar(u'\t') : next == u'n' ? QChar(u'\n') : next;
        } else {
            fields.last() += c;
        }
    }
    return fields;
}

}  // namespace

std::vector<StandInRun> readStandInLog(const QString& path)
{
    std::vector<StandInRun> runs;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return runs;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = splitFields(line);
        // Name and folder are required; arguments may be absent.
        if (fields.size() < 2) continue;
        runs.push_back({fields[0], fields[1], fields.mid(2)});
    }
    return runs;
}

}  // namespace demo
