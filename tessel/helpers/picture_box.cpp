/*
 * Keeps the drawn pixels in an image and copies that image to the widget on every paint, adding
 * the frame on screen only, so the canvas never holds it.
 */
#include "tessel/helpers/picture_box.h"

#include <QPainter>

namespace tessel {
namespace {

const QColor boxBackground(6, 12, 8);
const QColor boxFrame(70, 100, 50);

}  // namespace

PictureBox::PictureBox(const QSize& size, QWidget* parent)
    : QWidget(parent), canvas_(size, QImage::Format_ARGB32_Premultiplied)
{
    setFixedSize(size);
    canvas_.fill(boxBackground);
}

void PictureBox::clear()
{
    canvas_.fill(boxBackground);
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, canvas_);
    painter.setPen(boxFrame);
    // One pixel less each way, because a thin pen puts the right and bottom lines just outside the
    // rectangle given.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace tessel
