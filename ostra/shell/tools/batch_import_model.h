#pragma once
// The list of the "Batch Import" dialog and its hand-over to the outside batch
// importer: the paths go to "FileList.txt" in the program folder, and
// "OstraPatch.exe" there is started with the target and "@" + that list's path.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "platform/process_list.h"
#include "platform/program_launcher.h"
#include "platform/prompter.h"

namespace ostra::shell {

class BatchImportModel {
public:
    BatchImportModel(platform::Prompter& prompter, platform::ProgramLauncher& launcher, QString programFolder);

    // FileList: the names shown; BatchFileList: the full paths, index for index.
    const QStringList& fileList() const { return names_; }
    const QStringList& batchFileList() const { return paths_; }

    // Appends the paths in order; one holding a line break is refused with a message
    // (it would split into several list lines) and the others are still added.
    void add(const QStringList& paths);
    // Removes the rows, lowest first, from both lists.
    void remove(QList<int> rows);
    void removeAll();

    // One path a line, CR LF after each; written whole or not at all (OstraIoError).
    void save(const QString& path) const;
    // Replaces both lists by the file's lines; a line holding a lone CR is refused
    // with a message and leaves the lists as they were.
    bool load(const QString& path);

    QString listFilePath() const;
    QString programPath() const;

    // The first failing check's text, in the dialog's order; nothing when all pass.
    std::optional<QString> firstFailingCheck(const QString& target) const;

    // The checks (a plain box for the first failure), the list file, the start.
    // True once the importer runs; its process id is then startedPid().
    bool execute(const QString& target);
    qint64 startedPid() const { return startedPid_; }

private:
    platform::Prompter& prompter_;
    platform::ProgramLauncher& launcher_;
    QString programFolder_;
    QStringList names_;
    QStringList paths_;
    qint64 startedPid_ = 0;
};

// At the editor's exit: the list file goes once the importer started with it is no
// longer running (pid 0: none was started).
void removeBatchListWhenDone(const QString& programFolder, qint64 pid, const platform::ProcessList& processes);

}  // namespace ostra::shell
