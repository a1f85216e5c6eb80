#pragma once
// File and folder lists, short paths, list search and plain text files: the helpers
// that the slot catalogue, the process watch and the create dialogs share.

#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

class QComboBox;
class QListWidget;

namespace tessel {

// Names (no folder) of the entries matching "folder/namePattern", in the order of
// the directory listing. Mask 0 lists visible regular files only; bit 2 adds hidden
// entries, 4 system entries (devices, FIFOs, sockets, broken links), 16 folders.
QStringList FindFiles(const QString& pattern, int mask);

// The sub-folders of folder ("." and ".." never); hidden ones only with mask bit 2.
// withPath puts the folder and a separator in front of each name.
QStringList ListSubFolders(const QString& folder, int mask, bool withPath);

// The path itself when it exists: Linux paths have no 8.3 form. "" when it does not.
QString GetShortPath(const QString& path);

// Index of the first item equal to text (exact) or beginning with it, ignoring case.
// The search starts after start and wraps, so the item at start is examined last;
// a start of -1 or outside the list searches from the top. -1 when none matches.
int FindListItem(const QStringList& items, const QString& text, bool exact, int start);
int FindListItem(const QComboBox* list, const QString& text, bool exact, int start);
int FindListItem(const QListWidget* list, const QString& text, bool exact, int start);

// Text files hold one character per byte (Latin-1; '?' stands for what it lacks).
// A missing or unreadable file reads as "".
QString ReadTextFile(const QString& path);

struct TextFileError : std::runtime_error {
    TextFileError(int number, const QString& description)
        : std::runtime_error(description.toStdString()), number(number), description(description)
    {
    }
    int number;
    QString description;
};

// Writes text and CR LF. Append mode appends in place; otherwise the file is
// replaced whole, so a failure leaves the old file as it was. Throws TextFileError
// with the file device's error number and text.
void WriteTextFile(const QString& text, const QString& path, bool append);

// The lines of a text split at CR LF only (a lone LF stays inside its line). An
// empty text has no lines; a closing CR LF gives a last empty line.
QStringList SplitTextLines(const QString& text);

QStringList ReadNonEmptyLines(const QString& path);
QStringList ReadAllLines(const QString& path);
void LoadListFromFile(QListWidget* list, const QString& path);
void LoadAllLinesIntoList(QListWidget* list, const QString& path);

// The non-empty lines of the file, each split at the delimiter (an empty delimiter
// keeps each line as one field).
QList<QStringList> ReadFieldTable(const QString& path, const QString& delimiter);

}  // namespace tessel
