#pragma once
// A picture that acts as a button: it shows its hover picture while the pointer
// moves over it and keeps it until its window restores the normal picture.

#include <QLabel>
#include <QPixmap>

namespace tessel {

class ImageButton : public QLabel {
    Q_OBJECT
public:
    ImageButton(int index, const QPixmap& normal, const QPixmap& hover, const QString& toolTip,
                QWidget* parent = nullptr);

    int index() const { return index_; }
    void restoreNormal();
    bool showsHover() const { return showsHover_; }

signals:
    void clicked(int index);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int index_;
    QPixmap normal_;
    QPixmap hover_;
    bool showsHover_ = false;
    bool pressed_ = false;
};

}  // namespace tessel
