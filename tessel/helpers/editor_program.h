#pragma once
// The editor's executable in the program folder: required at start, started by VIEW.

#include <QString>

namespace tessel {

inline QString editorExecutableName()
{
#ifdef _WIN32
    return QStringLiteral("ostra.exe");
#else
    return QStringLiteral("ostra");
#endif
}

}  // namespace tessel
