/*
 * Recolours a text label under the pointer and reports a left click made inside it. The palette is
 * the only store of the current colour: setColour writes it there and colour reads it back. The
 * owner must call restoreColour to end the hover state.
 */
#include "tessel/slots/link_label.h"

#include <QMouseEvent>

namespace tessel {

const QColor LinkLabel::LinkColour(200, 255, 0);
const QColor LinkLabel::HoverColour(255, 190, 0);

LinkLabel::LinkLabel(int index, const QString& caption, QWidget* parent) : QLabel(caption, parent), index_(index)
{
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
    setColour(LinkColour);
}

void LinkLabel::restoreColour()
{
    setColour(LinkColour);
}

QColor LinkLabel::colour() const
{
    return palette().color(QPalette::WindowText);
}

void LinkLabel::setColour(const QColor& colour)
{
    // Moves arrive in quick succession, so an unchanged colour skips the palette update.
    if (colour == this->colour()) return;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}

void LinkLabel::mouseMoveEvent(QMouseEvent* event)
{
    setColour(HoverColour);
    // Accepted, so that the background's restore does not take the colour back at once.
    event->accept();
}

void LinkLabel::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Dragging off the label before letting go cancels the click.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    // Emitted last, so a slot that runs a nested event loop finds pressed_ already reset.
    if (click) emit clicked(index_);
}

}  // namespace tessel
