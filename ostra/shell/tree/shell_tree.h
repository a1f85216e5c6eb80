#pragma once
// The sub-file tree: nodes ordered by their text in ASCII lower case (or in
// listing order for JAM archives), a state image per opened node, and counting
// of nodes by absolute index (pre-order over all nodes, collapsed ones included).

#include <QTreeWidget>
#include <functional>

namespace ostra::shell {

// Qt::UserRole holds the entry index; this role the state image 1..5.
inline constexpr int kStateImageRole = Qt::UserRole + 1;

class TreeNodeItem : public QTreeWidgetItem {
public:
    TreeNodeItem() : QTreeWidgetItem(UserType) {}
    // Latin-1 bytes after ASCII lower-casing.
    bool operator<(const QTreeWidgetItem& other) const override;
    int entryIndex() const { return data(0, Qt::UserRole).toInt(); }
    void setState(int state);
    int state() const { return data(0, kStateImageRole).toInt(); }
};

class ShellTree : public QTreeWidget {
    Q_OBJECT
public:
    enum class SortMode { Text, None };

    explicit ShellTree(QWidget* parent = nullptr);

    void setSortMode(SortMode mode) { sortMode_ = mode; }
    SortMode sortMode() const { return sortMode_; }
    // Sorts all levels unless the mode is None.
    void sortNodes();

    static std::function<QTreeWidgetItem*()> itemFactory();

    int nodeCount() const;
    // -1 for no item.
    int absoluteIndex(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* itemAtAbsolute(int index) const;
    int level(const QTreeWidgetItem* item) const;
    // Whether a viewport position lies on the item's label (its text).
    bool hitsLabel(QTreeWidgetItem* item, const QPoint& position) const;

signals:
    // A press the tree should act on: left presses after the base class selected.
    void nodePressed(Qt::MouseButton button, const QPoint& position);
    void nodeReleased(Qt::MouseButton button);
    void treeKeyPressed(QKeyEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    SortMode sortMode_ = SortMode::Text;
};

// Searches node texts from the selected node (node 0 selected first when none),
// down over the following absolute indexes or up over the preceding ones; a
// match is selected and scrolled to the top, not opened. False: nothing found.
bool findInTree(ShellTree& tree, const QString& text, bool matchCase, bool down);

}  // namespace ostra::shell
