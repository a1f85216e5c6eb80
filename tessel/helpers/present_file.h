#pragma once
// The one existence test of the slots, the switches and the required-file check.

#include <QString>

namespace tessel {

// A regular file that is not hidden (a symbolic link to one counts).
bool isPresentFile(const QString& path);

}  // namespace tessel
