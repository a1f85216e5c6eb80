/*
 * Checks that archive entries become tree items, under a given parent or at the top level, with
 * the entry's index kept in the user role.
 */
#include <QTest>
#include <QTreeWidget>

#include "ostra/formats/qt/archive_tree.h"

class ArchiveTreeTest : public QObject {
    Q_OBJECT
private slots:
    void addsChildrenWithLatin1NamesAndIndexes()
    {
        QTreeWidget tree;
        auto* root = new QTreeWidgetItem(&tree, QStringList{"a.big"});
        // The explicit length 3 keeps the zero byte inside the second name, which a plain literal
        // would cut to "a".
        ostra::addArchiveItems(tree, root, {{"caf\xE9.fsh", 0}, {std::string("a\0b", 3), 1}});
        QCOMPARE(root->childCount(), 2);
        QCOMPARE(root->child(0)->text(0), QString::fromUtf8("caf\u00E9.fsh"));
        QCOMPARE(root->child(1)->text(0).size(), 3);
        QCOMPARE(root->child(1)->data(0, Qt::UserRole).toInt(), 1);

        // Without a parent the item joins "a.big" at the top level.
        ostra::addArchiveItems(tree, nullptr, {{"top", 7}});
        QCOMPARE(tree.topLevelItemCount(), 2);
        QCOMPARE(tree.topLevelItem(1)->text(0), QString("top"));
        QCOMPARE(tree.topLevelItem(1)->data(0, Qt::UserRole).toInt(), 7);
    }
};

QTEST_MAIN(ArchiveTreeTest)
#include "archive_tree_qtest.moc"
