/*
 * Reduces an archive entry's name to a bare file name by cutting the path, then the drive, then
 * unwanted characters.
 */
#include "ostra/shell/safe_entry_name.h"

namespace ostra::shell {

QString safeEntryFileName(const QString& text)
{
    QString name = text;
    const qsizetype separator = std::max(name.lastIndexOf('/'), name.lastIndexOf('\\'));
    if (separator >= 0) name = name.mid(separator + 1);
    if (name.size() >= 2 && name[1] == ':' && name[0].isLetter()) name = name.mid(2);
    QString kept;
    kept.reserve(name.size());
    // Filtering precedes trimming because it can expose a dot: "a.?" becomes "a." and then "a".
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("<>:\"|?*").contains(c)) continue;
        kept.append(c);
    }
    while (!kept.isEmpty() && (kept.back() == ' ' || kept.back() == '.')) kept.chop(1);
    if (kept.size() > 255) kept.truncate(255);
    if (kept == "." || kept == "..") return {};
    return kept;
}

}  // namespace ostra::shell
