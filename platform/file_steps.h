#pragma once
// File steps: a copy that leaves a file copied onto itself alone, a pattern deletion
// that matches without regard to case, and a deletion of several files as one step.

#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// Copies through copyFileOver. A source and target that are the same file (also
// through another spelling or a link) is a copy already done: true, nothing written.
bool copyFileUnlessSame(const QString& source, const QString& target);

// Deletes the ordinary (visible, regular) files of folder whose names match the
// wildcard pattern without regard to case. Returns how many went.
int deleteMatchingFiles(const QString& folder, const QString& pattern);

// Deletes the ordinary files among paths, all or none: each first moves aside in its
// folder, and one that cannot move puts the others back. Returns the path that could
// not go; nothing when all went (a missing path counts as gone).
std::optional<QString> deleteAllOrNone(const QStringList& paths);

}  // namespace platform
