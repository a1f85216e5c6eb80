/*
 * Swaps a label between two pictures and turns a left press followed by a left release inside it
 * into clicked(index). A move sets the hover picture, and nothing here takes it back unasked: the
 * owner has to call restoreNormal.
 */
#include "tessel/slots/image_button.h"

#include <QMouseEvent>

namespace tessel {

ImageButton::ImageButton(int index, const QPixmap& normal, const QPixmap& hover, const QString& toolTip,
                         QWidget* parent)
    : QLabel(parent), index_(index), normal_(normal), hover_(hover)
{
    setPixmap(normal_);
    setToolTip(toolTip);
    // Without tracking, Qt sends moves only while a button is held, so mere pointing would show no
    // hover picture.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    // On a high-density pixmap, 200 pixels at ratio 2 give a label 100 wide.
    resize(normal_.deviceIndependentSize().toSize());
}

void ImageButton::restoreNormal()
{
    if (!showsHover_) return;
    showsHover_ = false;
    setPixmap(normal_);
}

void ImageButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!showsHover_) {
        showsHover_ = true;
        setPixmap(hover_);
    }
    // Accepted, so that the move does not reach the panel, whose restore would wipe
    // the hover picture at once.
    event->accept();
}

void ImageButton::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click) emit clicked(index_);
}

}  // namespace tessel
