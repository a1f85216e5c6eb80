/*
 * Turns game-relative names into file system paths by probing the disk, matching entries without
 * regard to letter case when the exact spelling is missing. resolvePath walks component by
 * component and resolveName takes one whole name; both list the folder through caseVariant after
 * an existence check fails. Nothing is cached, so a result reflects the disk at the time of the
 * call. GamePaths supplies the two roots.
 */
#include "platform/game_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <stdexcept>

namespace platform {
namespace {

QString joined(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// The entry of folder named like name in other letter case, or "" when none is.
QString caseVariant(const QString& folder, const QString& name)
{
    QStringList matches;
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) matches << entry;
    }
    if (matches.isEmpty()) return {};
    // Ordinal order makes the choice independent of the listing order: of "Data" and "DATA",
    // "DATA" wins because 'A' sorts before 'a'.
    return *std::min_element(matches.begin(), matches.end(),
                             [](const QString& a, const QString& b) { return a.compare(b) < 0; });
}

}  // namespace

QString resolvePath(const QString& root, const QString& relative)
{
    QStringList components = QString(relative).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
    for (const QString& component : components) {
        if (component == u"." || component == u"..")
            throw std::invalid_argument("relative game path holds . or ..");
    }
    QString path = root;
    bool resolving = true;
    for (const QString& component : components) {
        QString name = component;
        // Once a component has no entry, nothing below it can exist, so the lookups stop. With a
        // folder "Data" on disk, "data\new\a.cs" ends as "Data/new/a.cs" under root.
        if (resolving && !QFileInfo::exists(joined(path, name))) {
            const QString variant = caseVariant(path, name);
            if (variant.isEmpty()) resolving = false;
            else name = variant;
        }
        path = joined(path, name);
    }
    return path;
}

QString createFolderPath(const QString& root, const QString& relative)
{
    const QString path = resolvePath(root, relative);
    if (!QDir().mkpath(path) || !QFileInfo(path).isDir()) return {};
    return path;
}

QString resolveName(const QString& folder, const QString& name)
{
    const QString asWritten = joined(folder, name);
    if (QFileInfo::exists(asWritten)) return asWritten;
    const QString variant = caseVariant(folder, name);
    return variant.isEmpty() ? asWritten : joined(folder, variant);
}

QString shortPath(const QString& path)
{
    return QFileInfo::exists(path) ? path : QString();
}

GamePaths::GamePaths(const QString& programFolder)
{
    programFolder_ = programFolder;
    while (programFolder_.size() > 1 && programFolder_.endsWith(u'/')) programFolder_.chop(1);
    // Closing separators must be gone by now: path() of "/opt/game/bin/" is "/opt/game/bin", not
    // the parent "/opt/game".
    gameRoot_ = QFileInfo(programFolder_).path();
    if (!gameRoot_.endsWith(u'/')) gameRoot_ += u'/';
}

GamePaths GamePaths::ofRunningProgram()
{
    return GamePaths(QCoreApplication::applicationDirPath());
}

}  // namespace platform
