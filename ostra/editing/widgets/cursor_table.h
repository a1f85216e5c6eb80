#pragma once
// The application's table of custom cursors, filled by resource name into fixed
// slots by the controls that use them. A slot nobody loaded gives the arrow.

#include <QCursor>
#include <QString>

#include <map>

namespace ostra::edit {

class CursorTable {
public:
    static CursorTable& application();

    // Loads the cursor artwork of that name (e.g. "CROSS") into the slot.
    void load(int slot, const QString& resourceName);
    QCursor cursor(int slot) const;
    bool isLoaded(int slot) const { return cursors_.count(slot) != 0; }

private:
    std::map<int, QCursor> cursors_;
};

// The surface's nine cursors into slots 1..9; the zoom editor loads all but "MAGNA".
void loadSurfaceCursors(bool withMagnifier = true);

}  // namespace ostra::edit
