/*
 * Draws a colour button whose look follows the mouse: a press sinks the frame and shifts the
 * swatch one pixel, a release undoes both, and each then signals the owner.
 */
#include "ostra/editing/widgets/color_btn.h"

#include <QMouseEvent>
#include <QPainter>

namespace ostra::edit {

TColorBtn::TColorBtn(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(1);
    resize(39, 20);
}

void TColorBtn::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect swatch(swatchOrigin_, QSize(width() - 9, height() - 8));
    painter.setPen(Qt::black);
    if (isEnabled()) painter.setBrush(toQColor(CurrColor));
    else painter.setBrush(QBrush(palette().color(QPalette::Disabled, QPalette::Text), Qt::DiagCrossPattern));
    // The one-pixel outline adds a pixel to both sides, hence the -1: a 39 by 20 button gets a 30
    // by 12 swatch.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

void TColorBtn::mousePressEvent(QMouseEvent* event)
{
    setFrameShadow(QFrame::Sunken);
    swatchOrigin_ = {5, 5};
    update();
    emit mouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void TColorBtn::mouseReleaseEvent(QMouseEvent* event)
{
    setFrameShadow(QFrame::Raised);
    swatchOrigin_ = {4, 4};
    update();
    // Emitted last, so the button is already raised when a handler opens a prompt.
    emit mouseUp(event->button(), event->modifiers(), event->position().toPoint());
}

}  // namespace ostra::edit
