#include "platform/file_steps.h"

#include "platform/file_replacement.h"

#include <QDir>
#include <QFile>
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
        if (!entry.isFile() || entry.isSymLink()) continue;
        if (QFile::remove(entry.filePath())) ++deleted;
    }
    return deleted;
}

}  // namespace platform
