/*
 * Gives the sub-file tree its sort order, its numbering of nodes and its mouse and key signals,
 * and searches it by text. The numbering is not stored: each lookup walks the whole tree again, so
 * an index is good only until nodes are added, removed or sorted. The search steps through these
 * numbers, which is how it also reaches nodes in collapsed branches.
 */
#include "ostra/shell/tree/shell_tree.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace ostra::shell {

namespace {

// Only A to Z are changed, so "B" and "b" give the same key while accented capitals and small
// letters stay different.
QByteArray lowerLatin1(const QString& text)
{
    QByteArray bytes = text.toLatin1();
    for (char& c : bytes)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return bytes;
}

// The state indexes the colour table directly and must lie between 0 and 5; setState() passes only
// 1 to 5.
QIcon stateIcon(int state)
{
    static const QColor colours[] = {Qt::transparent, QColor(40, 140, 40), QColor(40, 90, 200), QColor(150, 60, 160),
                                     QColor(200, 120, 0), QColor(200, 40, 40)};
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setBrush(colours[state]);
    painter.setPen(Qt::black);
    painter.drawRect(1, 1, 9, 9);
    return QIcon(pixmap);
}

// A node is added before its children: A with child A1, followed by B, is numbered 0, 1, 2.
void collect(const QTreeWidgetItem* item, std::vector<const QTreeWidgetItem*>& out)
{
    out.push_back(item);
    for (int i = 0; i < item->childCount(); ++i) collect(item->child(i), out);
}

}  // namespace

bool TreeNodeItem::operator<(const QTreeWidgetItem& other) const
{
    // Byte arrays compare by byte value, so the order does not depend on the user's locale.
    return lowerLatin1(text(0)) < lowerLatin1(other.text(0));
}

void TreeNodeItem::setState(int state)
{
    // The number is stored as given even if it has no icon; state 0, for example, clears the icon.
    setData(0, kStateImageRole, state);
    setIcon(0, state >= 1 && state <= 5 ? stateIcon(state) : QIcon());
}

ShellTree::ShellTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setIndentation(19);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setCursor(Qt::PointingHandCursor);
    // With automatic sorting on, nodes could move while a listing is being filled in, so the order
    // is applied only by sortNodes().
    setSortingEnabled(false);
}

void ShellTree::sortNodes()
{
    if (sortMode_ == SortMode::Text) sortItems(0, Qt::AscendingOrder);
}

std::function<QTreeWidgetItem*()> ShellTree::itemFactory()
{
    // Plain QTreeWidgetItem nodes would sort by Qt's own comparison and have no state, so nodes
    // for this tree should come from here. The caller owns the new item until it joins a tree.
    return [] { return new TreeNodeItem(); };
}

int ShellTree::nodeCount() const
{
    std::vector<const QTreeWidgetItem*> all;
    for (int i = 0; i < topLevelItemCount(); ++i) collect(topLevelItem(i), all);
    return static_cast<int>(all.size());
}

int ShellTree::absoluteIndex(const QTreeWidgetItem* item) const
{
    if (!item) return -1;
    std::vector<const QTreeWidgetItem*> all;
    for (int i = 0; i < topLevelItemCount(); ++i) collect(topLevelItem(i), all);
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i] == item) return static_cast<int>(i);
    // An item that is not in this tree ends here as well.
    return -1;
}

QTreeWidgetItem* ShellTree::itemAtAbsolute(int index) const
{
    std::vector<const QTreeWidgetItem*> all;
    for (int i = 0; i < topLevelItemCount(); ++i) collect(topLevelItem(i), all);
    if (index < 0 || index >= static_cast<int>(all.size())) return nullptr;
    // The list is const only because collect() takes const items; the tree's own items are not, so
    // the cast is valid.
    return const_cast<QTreeWidgetItem*>(all[static_cast<std::size_t>(index)]);
}

int ShellTree::level(const QTreeWidgetItem* item) const
{
    int depth = 0;
    // A top-level node has level 0 and its grandchild level 2; a null item also gives 0.
    for (const QTreeWidgetItem* p = item ? item->parent() : nullptr; p; p = p->parent()) ++depth;
    return depth;
}

bool ShellTree::hitsLabel(QTreeWidgetItem* item, const QPoint& position) const
{
    const QModelIndex index = indexFromItem(item);
    if (!index.isValid()) return false;
    // The style can place the text only if it gets the same description the row is drawn with. The
    // icon belongs in it because it shifts the text sideways, and the feature flags tell the style
    // that text and icon are present.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    option.index = index;
    option.text = item->text(0);
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.icon = item->icon(0);
    if (!option.icon.isNull()) option.features |= QStyleOptionViewItem::HasDecoration;
    return style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this).contains(position);
}

void ShellTree::mousePressEvent(QMouseEvent* event)
{
    // Only a left press selects; right and middle presses act on the node already selected.
    if (event->button() == Qt::LeftButton) QTreeWidget::mousePressEvent(event);
    emit nodePressed(event->button(), event->position().toPoint());
}

void ShellTree::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class finishes the release first, so receivers see the tree in its settled state.
    QTreeWidget::mouseReleaseEvent(event);
    emit nodeReleased(event->button());
}

void ShellTree::keyPressEvent(QKeyEvent* event)
{
    // The handler accepts the keys it has acted on.
    event->ignore();
    emit treeKeyPressed(event);
    // Key events arrive accepted, so without the ignore() above this test would fail for each key
    // and arrow navigation would be lost. Receivers need a direct connection, because the flag is
    // read right after the signal.
    if (!event->isAccepted()) QTreeWidget::keyPressEvent(event);
}

bool findInTree(ShellTree& tree, const QString& text, bool matchCase, bool down)
{
    const int count = tree.nodeCount();
    if (count == 0) return false;
    if (!tree.currentItem()) tree.setCurrentItem(tree.itemAtAbsolute(0));
    const int start = tree.absoluteIndex(tree.currentItem());
    tree.setFocus();
    const auto matches = [&](const QString& nodeText) {
        // An empty search text is contained in every node text, so it simply moves to the
        // neighbouring node.
        return matchCase ? nodeText.contains(text) : nodeText.toUpper().contains(text.toUpper());
    };
    // The start node is not tested and the search does not wrap. From node 4 of 10, down tests 5
    // to 9 and up tests 3 to 0.
    for (int i = down ? start + 1 : start - 1; down ? i < count : i >= 0; i += down ? 1 : -1) {
        QTreeWidgetItem* item = tree.itemAtAbsolute(i);
        if (matches(item->text(0))) {
            // Scrolling to an item also expands its collapsed ancestors, so a match inside a
            // closed branch becomes visible.
            tree.scrollToItem(item, QAbstractItemView::PositionAtTop);
            tree.setCurrentItem(item);
            return true;
        }
    }
    return false;
}

}  // namespace ostra::shell
