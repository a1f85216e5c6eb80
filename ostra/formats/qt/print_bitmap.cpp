/*
 * Paints a bitmap through a temporary 24-bit copy, leaving the caller's bitmap and painter
 * settings as they were.
 */
#include "ostra/formats/qt/print_bitmap.h"

#include "ostra/formats/qt/qimage_view.h"

namespace ostra {

void Ostra_PrintBitmap(QPainter& painter, const QRect& target, const Bitmap& bitmap)
{
    if (bitmap.isEmpty()) return;
    // The view shares this copy's memory, so the copy has to live until drawImage is done.
    Bitmap trueColor = bitmap;
    trueColor.convertTo(PixelFormat::pf24);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, qimageView(trueColor));
    painter.restore();
}

}  // namespace ostra
