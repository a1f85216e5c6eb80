/*
 * Builds its copy on copyFileOver and its deletions on Qt and the standard filesystem calls. The
 * deletion of several files has two phases: each file is renamed to a side name, and the side
 * names are removed only after every rename has succeeded, while going back is no longer needed.
 */
#include "platform/file_steps.h"

#include "platform/file_replacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {

std::filesystem::path nativePath(const QString& path)
{
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

bool sameFile(const QString& a, const QString& b)
{
    std::error_code error;
    // An error, such as a target that does not exist yet, counts as different files, so the copy
    // goes ahead.
    return std::filesystem::equivalent(nativePath(a), nativePath(b), error) && !error;
}

}  // namespace

bool copyFileUnlessSame(const QString& source, const QString& target)
{
    if (sameFile(source, target)) return true;
    return copyFileOver(source, target);
}

int deleteMatchingFiles(const QString& folder, const QString& pattern)
{
    // Name filters of QDir match without regard to case unless told otherwise.
    const QFileInfoList entries = QDir(folder).entryInfoList({pattern}, QDir::Files | QDir::NoDotAndDotDot);
    int deleted = 0;
    for (const QFileInfo& entry : entries) {
        // isFile() follows links, so a link to a regular file passes it; the second test keeps
        // such links.
        if (!entry.isFile() || entry.isSymLink()) continue;
        if (QFile::remove(entry.filePath())) ++deleted;
    }
    return deleted;
}

std::optional<QString> deleteAllOrNone(const QStringList& paths)
{
    // A rename within a folder replaces what an earlier run that ended half-way left there.
    const auto aside = [](const QString& path) { return nativePath(path + QStringLiteral(".deleting")); };
    std::error_code error;
    QStringList moved;
    for (const QString& path : paths) {
        // This also skips folders, and a path listed twice, whose first turn has already moved it.
        if (!QFileInfo(path).isFile()) continue;
        std::filesystem::rename(nativePath(path), aside(path), error);
        if (!error) {
            moved << path;
            continue;
        }
        // If the third of three files refuses, the first two get their names back and the third is
        // returned.
        for (const QString& back : moved) std::filesystem::rename(aside(back), nativePath(back), error);
        return path;
    }
    for (const QString& path : moved) std::filesystem::remove(aside(path), error);
    return std::nullopt;
}

}  // namespace platform
