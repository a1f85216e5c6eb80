#pragma once
// Shows listed container entries (SHPI directory, BIGF, COFB) as tree nodes.

#include <functional>
#include <vector>

#include "ostra/formats/core/archive_item.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace ostra {

// One child per item under parentOrNull (nullptr: the top level), in order. The
// text is the name's bytes as Latin-1; Qt::UserRole holds the index.
void addArchiveItems(QTreeWidget& tree, QTreeWidgetItem* parentOrNull, const std::vector<ArchiveItem>& items);

// The same with items made by a factory (a tree with its own item type and order).
using TreeItemFactory = std::function<QTreeWidgetItem*()>;
void addArchiveItems(QTreeWidget& tree, QTreeWidgetItem* parentOrNull, const std::vector<ArchiveItem>& items,
                     const TreeItemFactory& makeItem);

}  // namespace ostra
