/*
 * Maps slot numbers to cursors built from embedded XPM artwork and its hot spots.
 * loadSurfaceCursors fills the shared table, and cursor() falls back to the arrow, so a failed
 * load never reaches the caller as an error.
 */
#include "ostra/editing/widgets/cursor_table.h"

#include <QPixmap>

namespace ostra::edit {
namespace {

struct CursorArt {
    const char* resourceName;
    const char* file;
    int hotX, hotY;
};

constexpr CursorArt kCursorArt[] = {
    {"HANDO", "hando", 16, 16},   {"HANDG", "handg", 16, 16},   {"CROSS", "cross", 15, 15},
    {"DROPPER", "dropper", 1, 30}, {"PAINT", "paint", 3, 28},   {"RESIZER", "resizer", 15, 15},
    {"PENCIL", "pencil", 1, 30},  {"MAGNA", "magna", 12, 12},   {"WAND", "wand", 6, 6},
    {"HandPointer", "handpointer", 12, 1},
};

}  // namespace

CursorTable& CursorTable::application()
{
    static CursorTable table;
    return table;
}

void CursorTable::load(int slot, const QString& resourceName)
{
    for (const CursorArt& art : kCursorArt) {
        // The match is case-sensitive; an unknown name runs off the end of the loop and leaves the
        // slot as it was.
        if (resourceName != QLatin1String(art.resourceName)) continue;
        const QPixmap pixmap(QStringLiteral(":/ostra/editing/%1.xpm").arg(QLatin1String(art.file)));
        // Missing artwork also keeps whatever the slot held before.
        if (!pixmap.isNull()) cursors_[slot] = QCursor(pixmap, art.hotX, art.hotY);
        return;
    }
}

QCursor CursorTable::cursor(int slot) const
{
    const auto it = cursors_.find(slot);
    return it == cursors_.end() ? QCursor(Qt::ArrowCursor) : it->second;
}

void loadSurfaceCursors(bool withMagnifier)
{
    static const char* const kNames[] = {"HANDO", "HANDG", "CROSS", "DROPPER", "PAINT",
                                         "RESIZER", "PENCIL", "MAGNA", "WAND"};
    CursorTable& table = CursorTable::application();
    for (int slot = 1; slot <= 9; ++slot) {
        // Skipping keeps the numbering fixed: "WAND" stays in slot 9 even when slot 8 is not
        // loaded.
        if (slot == 8 && !withMagnifier) continue;
        table.load(slot, QLatin1String(kNames[slot - 1]));
    }
}

}  // namespace ostra::edit
