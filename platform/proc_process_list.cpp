#include "platform/proc_process_list.h"

#include <QDir>
#include <QFile>

namespace platform {
namespace {

constexpr qsizetype kCommLength = 15;

QByteArray readSmallFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.read(4096);
}

// The state letter follows the closing parenthesis of the name in /proc/<pid>/stat.
bool isZombie(const QString& processFolder)
{
    const QByteArray stat = readSmallFile(processFolder + QStringLiteral("/stat"));
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0 || close + 2 >= stat.size()) return true;  // gone or unreadable
    const char state = stat[close + 2];
    return state == 'Z' || state == 'X';
}

// comm holds at most 15 bytes of the name, cut anywhere, even inside a character;
// compared as raw bytes.
QString executableName(const QString& processFolder)
{
    QByteArray comm = readSmallFile(processFolder + QStringLiteral("/comm"));
    if (comm.endsWith('\n')) comm.chop(1);
    if (comm.size() < kCommLength) return QString::fromLocal8Bit(comm);

    // comm is cut; argv[0] may hold the whole name (a Windows path under wine too).
    const QByteArray cmdline = readSmallFile(processFolder + QStringLiteral("/cmdline"));
    const QByteArray argv0 = cmdline.left(cmdline.indexOf('\0'));
    const qsizetype separator = std::max(argv0.lastIndexOf('/'), argv0.lastIndexOf('\\'));
    const QByteArray baseName = argv0.mid(separator + 1);
    return QString::fromLocal8Bit(baseName.startsWith(comm) ? baseName : comm);
}

}  // namespace

std::vector<ProcessEntry> ProcProcessList::snapshot() const
{
    std::vector<ProcessEntry> entries;
    const QStringList folders = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : folders) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid) continue;
        const QString folder = QStringLiteral("/proc/") + entry;
        if (isZombie(folder)) continue;
        QString name = executableName(folder);
        if (!name.isEmpty()) entries.push_back({pid, std::move(name)});
    }
    return entries;
}

}  // namespace platform
