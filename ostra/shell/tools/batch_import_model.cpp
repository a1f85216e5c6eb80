/*
 * Keeps two parallel lists, shown names and full paths, and hands the paths to an outside program
 * through a text file. execute() goes through checks, list file and process start in that order,
 * and a failure at one stage stops those after it. The started program is given the list's path,
 * so a successful start leaves the file on disk. Removing it is left to a separate function that
 * first looks for the process id in a snapshot.
 */
#include "ostra/shell/tools/batch_import_model.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "ostra/formats/core/replace_file.h"
#include "ostra/shell/run_guarded.h"
#include "ostra/shell/shell_constants.h"

namespace ostra::shell {

namespace {

bool hasLineBreak(const QString& path)
{
    return path.contains(u'\r') || path.contains(u'\n');
}

QString namePart(const QString& path)
{
    // Whichever separator comes last counts, so "a\b/c.fsh" gives "c.fsh". Without a separator
    // both searches return -1, and mid(0) keeps the whole text.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(slash + 1);
}

}  // namespace

BatchImportModel::BatchImportModel(platform::Prompter& prompter, platform::ProgramLauncher& launcher,
                                   QString programFolder)
    : prompter_(prompter), launcher_(launcher), programFolder_(std::move(programFolder))
{
}

void BatchImportModel::add(const QStringList& paths)
{
    bool refused = false;
    for (const QString& path : paths) {
        if (hasLineBreak(path)) {
            refused = true;
            continue;
        }
        names_ << namePart(path);
        paths_ << path;
    }
    if (refused) prompter_.error(QString::fromLatin1(kLineBreaksCannotBeListed));
}

void BatchImportModel::remove(QList<int> rows)
{
    // Highest row first, so a removal does not shift the rows still to go: for 1 and 3, row 3 goes
    // before row 1. Sorting also puts duplicates side by side for std::unique; a row given twice
    // would otherwise take its neighbour along.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const int row : rows) {
        if (row < 0 || row >= paths_.size()) continue;
        names_.removeAt(row);
        paths_.removeAt(row);
    }
}

void BatchImportModel::removeAll()
{
    names_.clear();
    paths_.clear();
}

void BatchImportModel::save(const QString& path) const
{
    QByteArray text;
    for (const QString& entry : paths_) text += entry.toUtf8() + "\r\n";
    replaceFileContent(QFile::encodeName(path).toStdString(),
                       {reinterpret_cast<const std::uint8_t*>(text.constData()), static_cast<std::size_t>(text.size())});
}

bool BatchImportModel::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        prompter_.error(QString::fromLatin1(kErrorOpeningFile));
        return false;
    }
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // The line end after the last path leaves an empty piece: "a\r\nb\r\n" splits into "a\r",
    // "b\r" and "". Just that piece goes; an empty line higher up stays as an empty path.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(u'\r')) line.chop(1);
    // The split has used up every LF, so this finds a CR other than the one cut from the line's
    // end. It must come before removeAll(), since add() would skip the bad line after the old
    // lists were already gone.
    if (std::any_of(lines.begin(), lines.end(), hasLineBreak)) {
        prompter_.error(QString::fromLatin1(kLineBreaksCannotBeListed));
        return false;
    }
    removeAll();
    add(lines);
    return true;
}

QString BatchImportModel::listFilePath() const
{
    return programFolder_ + u'/' + QString::fromLatin1(kBatchListFileName);
}

QString BatchImportModel::programPath() const
{
    return programFolder_ + u'/' + QString::fromLatin1(kBatchProgramFileName);
}

std::optional<QString> BatchImportModel::firstFailingCheck(const QString& target) const
{
    // any_of is false for an empty list, so that case passes here and is reported after the
    // target's own checks.
    if (std::any_of(paths_.begin(), paths_.end(), [](const QString& p) { return !QFileInfo::exists(p); }))
        return QStringLiteral("One or more import files does not exist.");
    if (target.isEmpty()) return QStringLiteral("Enter a filename for the Target File.");
    if (!QFileInfo::exists(target)) return QStringLiteral("Target File does not exist.");
    if (paths_.isEmpty()) return QStringLiteral("No files to import.");
    if (!QFileInfo::exists(programPath()))
        return QStringLiteral("File ' OstraPatch.exe ' does not exist in correct directory");
    return std::nullopt;
}

bool BatchImportModel::execute(const QString& target)
{
    if (const std::optional<QString> failed = firstFailingCheck(target)) {
        prompter_.message(*failed, {}, platform::MessageIcon::None, platform::MessageButtons::Ok);
        return false;
    }
    if (!runGuarded(prompter_, [&] { save(listFilePath()); })) return false;
    const platform::LaunchResult launched =
        launcher_.start(programPath(), {target, u'@' + listFilePath()}, programFolder_);
    if (!launched.started) {
        // No process has taken the list over, so it is deleted at once. startedPid_ keeps its
        // earlier value.
        QFile::remove(listFilePath());
        prompter_.error(QString::fromLatin1(kCouldNotStartOstraPatch));
        return false;
    }
    startedPid_ = launched.pid;
    return true;
}

void removeBatchListWhenDone(const QString& programFolder, qint64 pid, const platform::ProcessList& processes)
{
    if (pid == 0) return;
    const std::vector<platform::ProcessEntry> running = processes.snapshot();
    // No snapshot says nothing about the importer.
    if (running.empty()) return;
    // While the importer's id is still present it may be reading the list, so the file stays.
    if (std::any_of(running.begin(), running.end(), [&](const platform::ProcessEntry& e) { return e.pid == pid; }))
        return;
    QFile::remove(programFolder + u'/' + QString::fromLatin1(kBatchListFileName));
}

}  // namespace ostra::shell
