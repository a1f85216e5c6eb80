#include "ostra/formats/qt/print_bitmap.h"

#include "ostra/formats/qt/qimage_view.h"

void Ostra_PrintBitmap(QPainter& painter, const QRect& target, const ostra::Bitmap& bitmap)
{
    if (bitmap.isEmpty()) return;
    ostra::Bitmap trueColor = bitmap;
    trueColor.convertTo(ostra::PixelFormat::pf24);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, ostra::qimageView(trueColor));
    painter.restore();
}
