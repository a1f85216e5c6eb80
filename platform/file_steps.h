#pragma once
// File steps of the set dialogs: a copy that leaves a file copied onto itself alone,
// and a pattern deletion that matches without regard to case.

#include <QString>

namespace platform {

// Copies through copyFileOver. A source and target that are the same file (also
// through another spelling or a link) is a copy already done: true, nothing written.
bool copyFileUnlessSame(const QString& source, const QString& target);

// Deletes the ordinary (visible, regular) files of folder whose names match the
// wildcard pattern without regard to case. Returns how many went.
int deleteMatchingFiles(const QString& folder, const QString& pattern);

}  // namespace platform
