/*
 * Fills a Qt tree with one node per archive item, showing its name and keeping its index under
 * Qt::UserRole so a selected node leads back to the item.
 */
#include "ostra/formats/qt/archive_tree.h"

#include <QTreeWidget>

namespace ostra {

void addArchiveItems(QTreeWidget& tree, QTreeWidgetItem* parentOrNull, const std::vector<ArchiveItem>& items)
{
    addArchiveItems(tree, parentOrNull, items, [] { return new QTreeWidgetItem(); });
}

void addArchiveItems(QTreeWidget& tree, QTreeWidgetItem* parentOrNull, const std::vector<ArchiveItem>& items,
                     const TreeItemFactory& makeItem)
{
    for (const ArchiveItem& item : items) {
        // The factory must return a new, unowned node each time, since the parent or tree takes
        // ownership.
        QTreeWidgetItem* node = makeItem();
        node->setText(0, QString::fromLatin1(item.name.data(), static_cast<qsizetype>(item.name.size())));
        node->setData(0, Qt::UserRole, item.index);
        if (parentOrNull)
            parentOrNull->addChild(node);
        else
            tree.addTopLevelItem(node);
    }
}

}  // namespace ostra
