/*
 * Shows the model's picture with its overlay and passes mouse events on to the model. Each mouse
 * handler ends in refresh, since the model may have changed its size, cursor or pixels meanwhile.
 */
#include "ostra/editing/widgets/image_ed_widget.h"

#include <QMouseEvent>
#include <QPainter>

#include "ostra/editing/widgets/cursor_table.h"
#include "ostra/formats/qt/qimage_view.h"

namespace ostra::edit {

TImageEdWidget::TImageEdWidget(platform::Prompter& prompter, platform::ClipboardPort& clipboard, QWidget* parent)
    : QWidget(parent), model_(prompter, clipboard)
{
    // Qt no longer clears the background, so paintEvent has to cover the widget; refresh keeps the
    // widget exactly as large as the picture for that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves would arrive only while a button is held.
    setMouseTracking(true);
    // The cursors are loaded before the first refresh, which already takes one from the table.
    loadSurfaceCursors();
    refresh();
}

void TImageEdWidget::refresh()
{
    const QSize size(model_.picture().width(), model_.picture().height());
    if (this->size() != size) setFixedSize(size);
    setCursor(CursorTable::application().cursor(model_.cursorSlot()));
    update();
}

void TImageEdWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!model_.picture().isEmpty()) painter.drawImage(0, 0, qimageView(model_.picture()));
    // A black dotted line over a white one shows on every background.
    QPen under(Qt::white, 0);
    // Width 0 makes both pens cosmetic: one pixel wide under any painter scaling.
    QPen over(Qt::black, 0, Qt::DotLine);
    for (const OverlayShape& shape : model_.overlayShapes()) {
        if (shape.kind == OverlayShape::Kind::SolidRect) {
            painter.fillRect(shape.rect, Qt::black);
            continue;
        }
        for (const QPen& pen : {under, over}) {
            painter.setPen(pen);
            painter.drawPolyline(shape.points.data(), static_cast<int>(shape.points.size()));
        }
    }
}

void TImageEdWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    model_.MouseDown(event->button(), event->buttons(), event->modifiers(), p.x(), p.y());
    refresh();
}

void TImageEdWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    model_.MouseMove(event->buttons(), event->modifiers(), p.x(), p.y());
    refresh();
}

void TImageEdWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    model_.MouseUp(event->button(), event->buttons(), event->modifiers(), p.x(), p.y());
    refresh();
}

}  // namespace ostra::edit
