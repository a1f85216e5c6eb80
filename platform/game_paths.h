#pragma once
// The program folder, the game root above it, and the case-insensitive resolution
// of the backslash paths ("data\bescene.cs") that the programs use for game files.

#include <QString>

namespace platform {

// Joins a relative path, written with backslashes or slashes, onto root. Each
// component that does not exist as written takes the existing entry that differs
// only in letter case (the first in ordinal order when there are several); from the
// first component without any such entry on, the rest is kept as written, so that a
// file created there reuses folders that exist in other case. Empty components are
// dropped; "." and ".." throw std::invalid_argument.
QString resolvePath(const QString& root, const QString& relative);

// Creates the folder root/relative with every missing parent: folders that exist in
// other letter case are reused (resolvePath). Answers the folder's path, or "" when
// it cannot be created or a file stands in its place.
QString createFolderPath(const QString& root, const QString& relative);

// Looks up one file name inside folder, the name taken whole (never split at a
// separator): the entry as written, else the one differing only in letter case,
// else the name as written.
QString resolveName(const QString& folder, const QString& name);

// The short (8.3) form of an existing path; Linux has none, so it is the path
// itself when it exists, else "".
QString shortPath(const QString& path);

class GamePaths {
public:
    // The folder holding the running program, without a closing separator.
    explicit GamePaths(const QString& programFolder);
    static GamePaths ofRunningProgram();

    const QString& programFolder() const { return programFolder_; }
    // The program folder's parent with a separator appended.
    const QString& gameRoot() const { return gameRoot_; }

    QString inProgramFolder(const QString& relative) const { return resolvePath(programFolder_, relative); }
    QString inGameRoot(const QString& relative) const { return resolvePath(gameRoot_, relative); }

private:
    QString programFolder_;
    QString gameRoot_;
};

}  // namespace platform
