#pragma once
// The set name reaches file paths: it must name one entry inside the kind folder.

#include <QString>

namespace tessel {

// The ten characters that the name box refuses as they are typed.
bool isRefusedNameCharacter(QChar c);
// True for c typed at position in the name box: a refused character, or a "." that
// would begin the name.
bool isRefusedTypedCharacter(QChar c, qsizetype position);

// False for a name holding a refused character or beginning with "." (a hidden entry
// that no list would show), and on Windows for a trailing dot or blank and the device names.
bool isValidSetName(const QString& name);

}  // namespace tessel
