/*
 * Keeps recent paths in memory, newest first, with a copy in an INI file. A list reads its store
 * once when built; later changes stay in memory until the destructor writes the whole list back.
 * Of several lists on one store, the last one destroyed decides what is kept.
 */
#include "ostra/shell/window/recent_files.h"

#include <QDir>
#include <QFileInfo>

#include "ostra/shell/shell_constants.h"
#include "platform/file_replacement.h"
#include "platform/ini_file.h"

namespace ostra::shell {

namespace {
const QString kRecentSection = QStringLiteral("Recent");
}

std::unique_ptr<IniRecentFilesStore> IniRecentFilesStore::inWindowsFolder()
{
    return std::make_unique<IniRecentFilesStore>(
        QDir(platform::windowsFolder()).filePath(QString::fromLatin1(kRecentFilesFileName)));
}

QStringList IniRecentFilesStore::load()
{
    const platform::IniFile ini(path_);
    QStringList paths;
    // Reading stops at the first missing or empty entry: with F0, F1 and F3 present, two paths
    // load.
    for (int i = 0;; ++i) {
        const QString path = ini.readString(kRecentSection, QStringLiteral("F%1").arg(i), {});
        if (path.isEmpty()) break;
        paths.append(path);
    }
    return paths;
}

void IniRecentFilesStore::save(const QStringList& paths)
{
    // The section is erased and written anew; the file holds nothing else.
    QByteArray text = "[Recent]\r\n";
    // The path is filled in last, so a %1 inside it is not taken for a place marker.
    for (int i = 0; i < paths.size(); ++i) text += QStringLiteral("F%1=%2\r\n").arg(i).arg(paths[i]).toUtf8();
    QDir().mkpath(QFileInfo(path_).absolutePath());
    platform::replaceFileContents(path_, text);
}

RecentFileList::RecentFileList(RecentFilesStore& store, int maximum)
    : store_(store), maximum_(maximum), items_(store.load())
{
    trim();
}

// The store is held by reference and must outlive the list.
RecentFileList::~RecentFileList() { store_.save(items_); }

void RecentFileList::add(const QString& path)
{
    items_.removeAll(path);
    items_.prepend(path);
    trim();
}

void RecentFileList::remove(const QString& path) { items_.removeAll(path); }

void RecentFileList::setMaximum(int maximum)
{
    maximum_ = maximum;
    trim();
}

// A negative maximum counts as 0, which empties the list and then stops.
void RecentFileList::trim()
{
    while (items_.size() > std::max(maximum_, 0)) items_.removeLast();
}

}  // namespace ostra::shell
