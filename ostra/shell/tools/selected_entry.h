#pragma once
// Where the entry selected in the sub-file tree lies: the SHPI image holding it
// (base and size within the file) and its index there.

#include <QByteArray>
#include <QString>
#include <optional>

#include "ostra/shell/tree/node_pick.h"
#include "ostra/shell/tools/entry_importer.h"

class QTreeWidgetItem;

namespace ostra::shell {

struct SelectedEntry {
    QString file;
    std::int64_t imageBase = 0;
    std::int64_t imageSize = 0;
    int entryIndex = 0;
    int kindAtBase = 0;  // callers check it: a level-1 node of a nested BIGF's listing gives 3
    std::optional<int> archiveEntryIndex;
    QByteArray archiveEntryName;
};

// Kinds 2, 4, 7 at level 0: the whole file; 3, 6, 11 at level 1: the archive entry
// of the parent node; 3 at level 2: the entry of a nested archive. Else nothing.
std::optional<SelectedEntry> resolveEntry(const QString& file, int kind, const EntryNode& node,
                                          std::int64_t fileSize, PickProbe& probe);

// The node's level, index, parent index and texts as the tree holds them.
EntryNode entryNodeOf(const QTreeWidgetItem& item);

}  // namespace ostra::shell
