/*
 * Finds the image and index that a sub-file tree node stands for. The tree item is first reduced
 * to plain values, which are then matched by file kind and depth to a span in the file.
 */
#include "ostra/shell/tools/selected_entry.h"

#include <QTreeWidgetItem>

namespace ostra::shell {

std::optional<SelectedEntry> resolveEntry(const QString& file, int kind, const EntryNode& node,
                                          std::int64_t fileSize, PickProbe& probe)
{
    if (file.isEmpty()) return std::nullopt;
    // Starts as the whole file at offset 0; the archive cases below replace base, size and kind.
    SelectedEntry entry{file, 0, fileSize, node.data, kind, std::nullopt, {}};
    if ((kind == 2 || kind == 4 || kind == 7) && node.level == 0) return entry;
    std::optional<EntrySpan> span;
    if ((kind == 3 || kind == 6 || kind == 11) && node.level == 1) {
        span = archiveEntrySpan(kind, node.parentData, probe);
        entry.archiveEntryIndex = node.parentData;
        entry.archiveEntryName = node.parentName;
    } else if (kind == 3 && node.level == 2) {
        span = nestedEntrySpan(node.grandparentData, node.parentData, probe);
    }
    // Reached without a span when kind and level do not fit together or the archive lookup found
    // nothing.
    if (!span) return std::nullopt;
    entry.imageBase = span->offset;
    entry.imageSize = span->size;
    entry.kindAtBase = probe.kindAt(span->offset);
    return entry;
}

EntryNode entryNodeOf(const QTreeWidgetItem& item)
{
    EntryNode node;
    node.data = item.data(0, Qt::UserRole).toInt();
    node.text = item.text(0);
    // Counts ancestors: a top-level item is level 0, its grandchild level 2.
    for (const QTreeWidgetItem* parent = item.parent(); parent; parent = parent->parent()) ++node.level;
    if (const QTreeWidgetItem* parent = item.parent()) {
        node.parentData = parent->data(0, Qt::UserRole).toInt();
        node.parentName = parent->text(0).toLatin1();
        if (const QTreeWidgetItem* grandparent = parent->parent())
            node.grandparentData = grandparent->data(0, Qt::UserRole).toInt();
    }
    return node;
}

}  // namespace ostra::shell
