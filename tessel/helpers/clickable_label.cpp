/*
 * Turns mouse events into clicked() and hover(): a press arms pressed_, and the next release tests
 * and clears it.
 */
#include "tessel/helpers/clickable_label.h"

#include <QMouseEvent>

namespace tessel {

ClickableLabel::ClickableLabel(int index, QWidget* parent) : QLabel(parent), index_(index)
{
    // Without tracking Qt sends moves only while a button is held, so hover() would miss a pointer
    // that just passes over.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

void ClickableLabel::mouseMoveEvent(QMouseEvent* event)
{
    hover();
    event->accept();
}

void ClickableLabel::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click) emit clicked(index_);
}

}  // namespace tessel
