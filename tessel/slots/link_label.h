#pragma once
// A text link: link colour, hover colour while the pointer moves over it until its
// window restores it, and clicked(index) on a left click.

#include <QLabel>

namespace tessel {

class LinkLabel : public QLabel {
    Q_OBJECT
public:
    static const QColor LinkColour;
    static const QColor HoverColour;

    LinkLabel(int index, const QString& caption, QWidget* parent = nullptr);

    int index() const { return index_; }
    void restoreColour();
    QColor colour() const;

signals:
    void clicked(int index);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setColour(const QColor& colour);

    int index_;
    bool pressed_ = false;
};

}  // namespace tessel
