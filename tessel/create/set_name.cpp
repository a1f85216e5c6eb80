/*
 * Judges set names, one character at a time or as a whole; the whole-name check adds rules on
 * Windows, and an empty name passes it.
 */
#include "tessel/create/set_name.h"

#include <QStringList>

namespace tessel {

bool isRefusedNameCharacter(QChar c)
{
    return QStringLiteral("\\/:*?\"<>|~").contains(c);
}

bool isRefusedTypedCharacter(QChar c, qsizetype position)
{
    return isRefusedNameCharacter(c) || (c == u'.' && position == 0);
}

bool isValidSetName(const QString& name)
{
    if (name.startsWith(u'.')) return false;
    for (const QChar c : name) {
        if (isRefusedNameCharacter(c)) return false;
    }
#ifdef _WIN32
    if (name.endsWith(u'.') || name.endsWith(u' ')) return false;
    static const QStringList devices = {"CON", "PRN", "AUX", "NUL", "COM1", "COM2", "COM3", "COM4", "COM5",
                                        "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4",
                                        "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
    // Windows reserves these names with an extension too, so only the part before the first dot is
    // compared: "con.txt" is refused as "con".
    if (devices.contains(name.section(u'.', 0, 0).trimmed(), Qt::CaseInsensitive)) return false;
#endif
    return true;
}

}  // namespace tessel
