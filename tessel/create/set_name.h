#pragma once
// The set name reaches file paths: it must name one entry inside the kind folder.

#include <QString>

namespace tessel {

// The ten characters that the name box refuses as they are typed.
bool isRefusedNameCharacter(QChar c);

// False for a name holding a refused character, for "." and "..", and on Windows for
// a trailing dot or blank and the device names.
bool isValidSetName(const QString& name);

}  // namespace tessel
