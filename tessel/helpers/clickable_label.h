#pragma once
// A label that acts as a button of its window: clicked(index) on a left press and
// release inside it, and hover() at every pointer move over it. The move is kept
// from the parents, whose restore would undo the hover at once.

#include <QLabel>

namespace tessel {

class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    int index() const { return index_; }

signals:
    void clicked(int index);

protected:
    ClickableLabel(int index, QWidget* parent);

    virtual void hover() = 0;

    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int index_;
    bool pressed_ = false;
};

}  // namespace tessel
