/*
 * Draws a slider and turns mouse and key input into positions. Input ends in setPosition, which
 * stores the value if it is in range, asks for a repaint and emits changed. While the thumb is
 * dragged it is drawn at the pointer, and otherwise at the place that belongs to the position.
 * Groove, ticks, thumb place and pointer conversion are worked out by the geometry functions from
 * the values that geometry() gathers.
 */
#include "ostra/editing/widgets/slide_bar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "ostra/editing/core/cursor_slots.h"
#include "ostra/editing/widgets/cursor_table.h"

namespace ostra::edit {
namespace {

// The names stand in the order of TThumbStyle, whose value is the index: tsCircle1 is 4 and gives
// "Circle1". A new style needs an entry at the same place in both lists.
const char* thumbResource(TThumbStyle style)
{
    static const char* const kNames[] = {"Bar1",     "Bar2",     "Bar3",     "Bar4",     "Circle1",
                                         "Square1",  "Diamond1", "Diamond2", "Diamond3", "Diamond4"};
    return kNames[static_cast<int>(style)];
}

}  // namespace

TSlideBar::TSlideBar(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    CursorTable::application().load(cursor_slots::kHandPointer, QStringLiteral("HandPointer"));
    setCursor(CursorTable::application().cursor(cursor_slots::kHandPointer));
    resize(100, 15);
    setThumbStyle(TThumbStyle::tsCircle1);
}

void TSlideBar::loadThumb(TThumbStyle style)
{
    const QString name = QLatin1String(thumbResource(style));
    thumb_ = QImage(QStringLiteral(":/ostra/editing/%1.xpm").arg(name)).convertToFormat(QImage::Format_RGB32);
    // The mask must be as large as the thumb, because paintEvent reads both with the same x and y.
    // The 32-bit format lets it read the rows as QRgb.
    mask_ = QImage(QStringLiteral(":/ostra/editing/%1Mask.xpm").arg(name)).convertToFormat(QImage::Format_RGB32);
}

void TSlideBar::setThumbStyle(TThumbStyle value)
{
    // The null test lets the first load through even when the requested style equals the member's
    // initial value.
    if (value == thumbStyle_ && !thumb_.isNull()) return;
    thumbStyle_ = value;
    loadThumb(value);
    update();
}

void TSlideBar::setPosition(int value)
{
    if (value >= min_ && value <= max_) position_ = value;
    update();
    emit changed();
}

// Changing a limit neither moves the position nor compares the two limits, so callers set both
// limits first and the position afterwards.
void TSlideBar::setMin(int value) { min_ = value; update(); }
void TSlideBar::setMax(int value) { max_ = value; update(); }
void TSlideBar::setOrientation(TOrientation value) { orientation_ = value; update(); }
void TSlideBar::setStyle(TBarStyle value) { style_ = value; update(); }
void TSlideBar::setTicks(bool value) { ticks_ = value; update(); }

void TSlideBar::setThickness(int value)
{
    if (value < 1 || value > 5) return;
    thickness_ = value;
    update();
}

void TSlideBar::setHandCursor(bool value)
{
    handCursor_ = value;
    if (value) setCursor(CursorTable::application().cursor(cursor_slots::kHandPointer));
    else unsetCursor();
    update();
}

SliderGeometry TSlideBar::geometry() const
{
    return {width(), height(), orientation_ == TOrientation::orVertical, thumb_.width(), thumb_.height(), min_, max_};
}

QRect TSlideBar::thumbRect() const
{
    // During a drag the thumb follows the pointer pixel by pixel instead of jumping between the
    // places of whole positions.
    return placeThumb(geometry(), position_, dragging_ ? std::optional<int>(dragPos_) : std::nullopt);
}

void TSlideBar::paintEvent(QPaintEvent*)
{
    // Drawn into an image first, because the thumb is combined with the pixels already there.
    QImage surface(size(), QImage::Format_RGB32);
    surface.fill(palette().color(QPalette::Window));
    {
        // The inner block ends this painter before the thumb loop writes to the image's rows
        // directly.
        QPainter painter(&surface);
        const SliderGeometry g = geometry();
        const Groove groove = grooveOf(g, thickness_);
        const QColor grey(0x80, 0x80, 0x80);
        // A lowered groove has its dark edge at the top and left and its light edge at the bottom
        // and right; a raised one swaps them.
        const QColor first = style_ == TBarStyle::bsLowered ? grey : QColor(Qt::white);
        const QColor second = style_ == TBarStyle::bsLowered ? QColor(Qt::white) : grey;
        painter.setPen(first);
        const QPoint upper[] = {{groove.x2, groove.y1}, {groove.x1, groove.y1}, {groove.x1, groove.y2}};
        painter.drawPolyline(upper, 3);
        painter.setPen(second);
        const QPoint lower[] = {{groove.x1, groove.y2}, {groove.x2, groove.y2}, {groove.x2, groove.y1 - 1}};
        painter.drawPolyline(lower, 3);
        // Filled without outline: one pixel less at right and bottom.
        painter.fillRect(QRect(QPoint(groove.x1 + 1, groove.y1 + 1), QPoint(groove.x2 - 1, groove.y2 - 1)),
                         hasFocus() ? toQColor(FocusColor) : QColor(0xC0, 0xC0, 0xC0));
        if (ticks_) {
            for (const int t : tickPositions(g, groove)) {
                if (!g.vertical) {
                    painter.setPen(first);
                    painter.drawLine(t, groove.y1, t, groove.y1 - 2);
                    painter.setPen(second);
                    painter.drawLine(t + 1, groove.y1, t + 1, groove.y1 - 2);
                } else {
                    painter.setPen(first);
                    painter.drawLine(groove.x1, t, groove.x1 - 2, t);
                    painter.setPen(second);
                    painter.drawLine(groove.x1, t + 1, groove.x1 - 2, t + 1);
                }
            }
        }
    }
    // The thumb: (background AND mask) OR thumb.
    const QRect rect = thumbRect();
    for (int y = 0; y < thumb_.height(); ++y) {
        // Rows and columns of the thumb that fall outside the widget are skipped, as writing them
        // would leave the image's memory.
        if (rect.top() + y < 0 || rect.top() + y >= surface.height()) continue;
        auto* line = reinterpret_cast<QRgb*>(surface.scanLine(rect.top() + y));
        const auto* thumbLine = reinterpret_cast<const QRgb*>(thumb_.constScanLine(y));
        const auto* maskLine = reinterpret_cast<const QRgb*>(mask_.constScanLine(y));
        for (int x = 0; x < thumb_.width(); ++x) {
            const int sx = rect.left() + x;
            if (sx < 0 || sx >= surface.width()) continue;
            // A white mask pixel with a black thumb pixel keeps the background, and a black mask
            // pixel shows the thumb's own colour. The last OR keeps the pixel opaque.
            line[sx] = ((line[sx] & maskLine[x]) | thumbLine[x]) | 0xFF000000u;
        }
    }
    QPainter(this).drawImage(0, 0, surface);
}

void TSlideBar::keyPressEvent(QKeyEvent* event)
{
    const int step = keyStep(min_, max_);
    const bool vertical = orientation_ == TOrientation::orVertical;
    switch (event->key()) {
    // Limited to the end of the range, since setPosition would refuse a value beyond it. With a
    // step of 10 in 0..100, Page Down from 95 thus reaches 100 instead of staying put.
    case Qt::Key_PageUp: setPosition(std::max(min_, position_ - step)); break;
    case Qt::Key_PageDown: setPosition(std::min(max_, position_ + step)); break;
    // A vertical slider has its maximum at the top, so End, the lower end, means the minimum
    // there.
    case Qt::Key_End: setPosition(vertical ? min_ : max_); break;
    case Qt::Key_Home: setPosition(vertical ? max_ : min_); break;
    case Qt::Key_Left:
    case Qt::Key_Down:
        if (position_ > min_) setPosition(position_ - 1);
        break;
    case Qt::Key_Up:
    case Qt::Key_Right:
        if (position_ < max_) setPosition(position_ + 1);
        break;
    default: break;
    }
    event->accept();
}

void TSlideBar::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    const QPoint p = event->position().toPoint();
    // A press on the thumb starts a drag; a press elsewhere moves nothing until the release.
    dragging_ = thumbRect().contains(p);
    dragPos_ = along(p);
}

void TSlideBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !dragging_) return;
    const QPoint p = event->position().toPoint();
    // A move across the groove leaves the coordinate along it unchanged and sends no signal.
    if (along(p) == dragPos_) return;
    dragPos_ = along(p);
    setPosition(positionFromPoint(geometry(), p.x(), p.y()));
}

void TSlideBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const QPoint p = event->position().toPoint();
    int value;
    if (dragging_) {
        value = positionFromPoint(geometry(), p.x(), p.y());
    } else {
        const QRect thumb = thumbRect();
        const SliderGeometry g = geometry();
        // A click beside the thumb moves one step towards the pointer. On a horizontal slider at
        // 5, a click to the right of the thumb's centre gives 6; on a vertical one a click above
        // the centre does, since values grow upwards.
        value = position_;
        if (!g.vertical) {
            const int centre = thumb.left() + g.halfThumbWidth();
            value += p.x() < centre ? -1 : (p.x() > centre ? 1 : 0);
        } else {
            const int centre = thumb.top() + g.halfThumbHeight();
            value += p.y() < centre ? 1 : (p.y() > centre ? -1 : 0);
        }
    }
    // std::clamp needs its lower bound first, and the setters accept limits in either order.
    // Clamping also stops a step at the end of the range.
    value = std::clamp(value, std::min(min_, max_), std::max(min_, max_));
    // Cleared before setPosition, so a receiver of changed already finds the thumb at its resting
    // place.
    dragging_ = false;
    setPosition(value);
}

void TSlideBar::resizeEvent(QResizeEvent*)
{
    // The shape decides the orientation on each resize and replaces one set by setOrientation: 180
    // by 20 is horizontal, and so is a square.
    orientation_ = width() >= height() ? TOrientation::orHorizontal : TOrientation::orVertical;
}

}  // namespace ostra::edit
