#include "ostra/formats/qt/archive_tree.h"

#include <QTreeWidget>

namespace ostra {

void addArchiveItems(QTreeWidget& tree, QTreeWidgetItem* parentOrNull, const std::vector<ArchiveItem>& items)
{
    for (const ArchiveItem& item : items) {
        auto* node = parentOrNull ? new QTreeWidgetItem(parentOrNull) : new QTreeWidgetItem(&tree);
        node->setText(0, QString::fromLatin1(item.name.data(), static_cast<qsizetype>(item.name.size())));
        node->setData(0, Qt::UserRole, item.index);
    }
}

}  // namespace ostra
