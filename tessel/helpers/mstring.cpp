/*
 * Lists files and folders, searches lists and reads and writes Latin-1 text files. The readers
 * build on one another: ReadTextFile takes the bytes, SplitTextLines cuts them, and the two line
 * readers feed the list loaders and the field table. A failed read gives an empty result, while a
 * failed write throws TextFileError. The widget searches copy their item texts and share the
 * QStringList search.
 */
#include "tessel/helpers/mstring.h"

#include "platform/file_replacement.h"
#include "platform/game_paths.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>

namespace tessel {
namespace {

// Mask values add up: 18 is 2 + 16, which makes FindFiles list files and folders, hidden ones
// included.
constexpr int hiddenBit = 2;
constexpr int systemBit = 4;
constexpr int folderBit = 16;

QDir::Filters extraFilters(int mask)
{
    QDir::Filters filters = QDir::NoDotAndDotDot;
    if (mask & hiddenBit) filters |= QDir::Hidden;
    if (mask & systemBit) filters |= QDir::System;
    return filters;
}

// Texts keep the widget's row order, so an index found in the copy is also the row in the widget.
QStringList itemTexts(const QComboBox* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->itemText(i);
    return texts;
}

QStringList itemTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
}

}  // namespace

QStringList FindFiles(const QString& pattern, int mask)
{
    const qsizetype cut = pattern.lastIndexOf(u'/');
    // The slash stays with the folder so that "/x*" searches the root. A pattern without a slash
    // searches the current directory.
    const QString folder = cut < 0 ? QStringLiteral(".") : pattern.left(cut + 1);
    // Callers' patterns use only '*' and '?'; '[' in a name is a letter, not a set.
    const QString namePattern = pattern.mid(cut + 1).replace(u'[', QStringLiteral("[[]"));
    QDir::Filters filters = QDir::Files | extraFilters(mask);
    if (mask & folderBit) filters |= QDir::Dirs;
    return QDir(folder).entryList({namePattern}, filters, QDir::Unsorted);
}

QStringList ListSubFolders(const QString& folder, int mask, bool withPath)
{
    // Adds a separator only where one is lacking: "data" and "data/" both give "data/name".
    const QString prefix = withPath && !folder.isEmpty() ? (folder.endsWith(u'/') ? folder : folder + u'/') : QString();
    QStringList names;
    // With the system bit Qt also lists FIFOs, sockets and broken links: only folders count.
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Dirs | extraFilters(mask), QDir::Unsorted)) {
        if (entry.isDir()) names << prefix + entry.fileName();
    }
    return names;
}

QString GetShortPath(const QString& path)
{
    return platform::shortPath(path);
}

int FindListItem(const QStringList& items, const QString& text, bool exact, int start)
{
    const int count = static_cast<int>(items.size());
    if (count == 0) return -1;
    const int first = (start < 0 || start >= count) ? 0 : start + 1;
    for (int step = 0; step < count; ++step) {
        // With three items and start 1 the order is 2, 0, 1. When start is the last item, first
        // equals count and the remainder brings it back to 0.
        const int index = (first + step) % count;
        const QString& item = items[index];
        const bool found = exact ? item.compare(text, Qt::CaseInsensitive) == 0
                                 : item.startsWith(text, Qt::CaseInsensitive);
        if (found) return index;
    }
    return -1;
}

int FindListItem(const QComboBox* list, const QString& text, bool exact, int start)
{
    return FindListItem(itemTexts(list), text, exact, start);
}

int FindListItem(const QListWidget* list, const QString& text, bool exact, int start)
{
    return FindListItem(itemTexts(list), text, exact, start);
}

QString ReadTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(file.readAll());
}

void WriteTextFile(const QString& text, const QString& path, bool append)
{
    // The CR LF is added even when text already ends in one. Writing "A" and reading it back gives
    // "A" and an empty line from ReadAllLines, but just "A" from ReadNonEmptyLines.
    const QByteArray bytes = text.toLatin1() + "\r\n";
    if (!append) {
        platform::FileReplacementError error;
        if (!platform::replaceFileContents(path, bytes, &error)) throw TextFileError(error.number, error.description);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size())
        throw TextFileError(file.error(), file.errorString());
}

QStringList SplitTextLines(const QString& text)
{
    if (text.isEmpty()) return {};
    return text.split(QStringLiteral("\r\n"));
}

QStringList ReadNonEmptyLines(const QString& path)
{
    QStringList lines = SplitTextLines(ReadTextFile(path));
    // Drops lines of no characters only; a line of blanks stays.
    lines.removeAll(QString());
    return lines;
}

QStringList ReadAllLines(const QString& path)
{
    return SplitTextLines(ReadTextFile(path));
}

void LoadListFromFile(QListWidget* list, const QString& path)
{
    // Adds to what the list already holds, so a caller that reloads has to clear it first.
    list->addItems(ReadNonEmptyLines(path));
}

void LoadAllLinesIntoList(QListWidget* list, const QString& path)
{
    list->addItems(ReadAllLines(path));
}

QList<QStringList> ReadFieldTable(const QString& path, const QString& delimiter)
{
    QList<QStringList> table;
    // Empty fields are kept, so "a;;b" split at ";" has three fields, and rows may differ in
    // length. An empty delimiter is caught first because split() would cut between all characters.
    for (const QString& line : ReadNonEmptyLines(path))
        table << (delimiter.isEmpty() ? QStringList{line} : line.split(delimiter));
    return table;
}

}  // namespace tessel
