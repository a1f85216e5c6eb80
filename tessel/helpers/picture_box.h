#pragma once
// A box that keeps what is drawn into it between paints, like a picture box with a
// persistent canvas.

#include <QImage>
#include <QWidget>

namespace tessel {

class PictureBox : public QWidget {
    Q_OBJECT
public:
    PictureBox(const QSize& size, QWidget* parent = nullptr);

    // Draw into this, then update().
    QImage& canvas() { return canvas_; }
    // Fills the canvas with the background colour.
    void clear();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage canvas_;
};

}  // namespace tessel
