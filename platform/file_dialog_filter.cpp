#include "platform/file_dialog_filter.h"

namespace platform {

QStringList toQtNameFilters(const QString& filter)
{
    QStringList result;
    const QStringList parts = filter.split(u'|');
    // A trailing description without its pattern is dropped, as the Windows dialog does.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            const QString trimmed = pattern.trimmed();
            // "*.*" means every file on Windows; in Qt it would ask for a dot in the name.
            if (trimmed == QStringLiteral("*.*")) patterns << QStringLiteral("*");
            else if (!trimmed.isEmpty()) patterns << trimmed;
        }
        // Windows matches patterns without regard to case, Linux dialogs with it: each
        // pattern also comes in its lower and upper case forms.
        for (const QString& pattern : QStringList(patterns)) {
            for (const QString& variant : {pattern.toLower(), pattern.toUpper()}) {
                if (!patterns.contains(variant)) patterns << variant;
            }
        }
        if (patterns.isEmpty()) patterns << QStringLiteral("*");
        result << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(u' '));
    }
    return result;
}

}  // namespace platform
