/*
 * Converts between Bitmap and QImage in both directions. Towards Qt, qimageView wraps the bitmap's
 * own rows where Qt has the same pixel layout, and copies 4-bit pictures into 8-bit ones. Towards
 * Bitmap, fromQImage first brings the image into a layout both sides share, then copies rows and
 * colour table. Wrapped views own no pixels, so the bitmap has to outlive them; the copies stand
 * alone.
 */
#include "ostra/formats/qt/qimage_view.h"

#include <algorithm>
#include <cstring>

namespace ostra {
namespace {

QImage::Format viewFormat(PixelFormat format, ViewAlpha alpha)
{
    switch (format) {
    case PixelFormat::pf1: return QImage::Format_Mono;
    case PixelFormat::pf4:
    case PixelFormat::pf8: return QImage::Format_Indexed8;
    case PixelFormat::pf15: return QImage::Format_RGB555;
    case PixelFormat::pf16: return QImage::Format_RGB16;
    case PixelFormat::pf24: return QImage::Format_BGR888;
    // The alpha choice matters for 32-bit pictures alone; the other formats ignore it.
    case PixelFormat::pf32: return alpha == ViewAlpha::Use ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    }
    return QImage::Format_Invalid;
}

// Qt has no colour for an index past the table, so the table is filled up with
// opaque black; the fourth byte is not alpha here.
QList<QRgb> opaqueTable(const ColorTable& table, int entries)
{
    // With 256 entries and a table of 16 colours, places 16 to 255 stay black; a table longer than
    // entries is cut.
    QList<QRgb> colors(entries, qRgb(0, 0, 0));
    for (int i = 0; i < std::min<int>(entries, static_cast<int>(table.size())); ++i)
        colors[i] = qRgb(table[i].r, table[i].g, table[i].b);
    return colors;
}

QImage indexedCopyOfFourBit(const Bitmap& bitmap)
{
    // The conversion runs on a copy, so the caller's bitmap keeps its 4-bit format. One byte per
    // pixel then allows plain row copies of width bytes, row by row because the two strides may
    // differ.
    Bitmap eightBit = bitmap;
    eightBit.convertTo(PixelFormat::pf8);
    QImage copy(eightBit.width(), eightBit.height(), QImage::Format_Indexed8);
    for (int y = 0; y < eightBit.height(); ++y)
        std::memcpy(copy.scanLine(y), eightBit.scanLine(y), static_cast<std::size_t>(eightBit.width()));
    copy.setColorTable(opaqueTable(eightBit.colorTable(), 256));
    return copy;
}

// Row memory is const for a read-only view and writable otherwise; QImage picks
// the matching constructor.
template <class Row>
QImage viewOver(Row* firstRow, const Bitmap& bitmap, ViewAlpha alpha)
{
    // Passing the stride makes Qt step over the bitmap's own row padding instead of assuming its
    // own alignment.
    QImage view(firstRow, bitmap.width(), bitmap.height(), static_cast<qsizetype>(bitmap.stride()),
                viewFormat(bitmap.format(), alpha));
    if (bitmap.format() == PixelFormat::pf1) view.setColorTable(opaqueTable(bitmap.colorTable(), 2));
    else if (bitmap.format() == PixelFormat::pf8) view.setColorTable(opaqueTable(bitmap.colorTable(), 256));
    return view;
}

}  // namespace

QImage qimageView(const Bitmap& bitmap, ViewAlpha alpha)
{
    // scanLine(0) needs a first row, so an empty bitmap gives a null image before it is asked for.
    if (bitmap.isEmpty()) return {};
    if (bitmap.format() == PixelFormat::pf4) return indexedCopyOfFourBit(bitmap);
    return viewOver(bitmap.scanLine(0), bitmap, alpha);
}

QImage qimageView(Bitmap& bitmap, ViewAlpha alpha)
{
    if (bitmap.isEmpty()) return {};
    if (bitmap.format() == PixelFormat::pf4) return indexedCopyOfFourBit(bitmap);
    // The row pointer is writable here, so QImage paints straight into the bitmap; over const rows
    // it would detach into its own copy on the first write.
    return viewOver(bitmap.scanLine(0), bitmap, alpha);
}

Bitmap fromQImage(const QImage& image)
{
    if (image.isNull()) return {};
    // Shares the pixels with the argument until a conversion below replaces it, so the caller's
    // image is not touched.
    QImage source = image;
    PixelFormat format = PixelFormat::pf24;
    switch (image.format()) {
    case QImage::Format_Mono: format = PixelFormat::pf1; break;
    case QImage::Format_MonoLSB:
        source = image.convertToFormat(QImage::Format_Mono);
        format = PixelFormat::pf1;
        break;
    case QImage::Format_Indexed8: format = PixelFormat::pf8; break;
    case QImage::Format_RGB555: format = PixelFormat::pf15; break;
    case QImage::Format_RGB16: format = PixelFormat::pf16; break;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32: format = PixelFormat::pf32; break;
    // Already in the layout of pf24, the format set at the start, so nothing is converted.
    case QImage::Format_BGR888: break;
    default:
        // Formats without a direct match are split by alpha: premultiplied ARGB becomes ARGB32 and
        // pf32, while RGB888 becomes BGR888 and pf24.
        if (image.hasAlphaChannel()) {
            source = image.convertToFormat(QImage::Format_ARGB32);
            format = PixelFormat::pf32;
        } else {
            source = image.convertToFormat(QImage::Format_BGR888);
        }
    }

    Bitmap bitmap(source.width(), source.height(), format);
    // Rows may be padded differently on each side; the shorter length keeps the copy inside both.
    const auto rowBytes = std::min<std::size_t>(bitmap.stride(), static_cast<std::size_t>(source.bytesPerLine()));
    for (int y = 0; y < bitmap.height(); ++y) std::memcpy(bitmap.scanLine(y), source.constScanLine(y), rowBytes);
    if (isIndexed(format)) {
        ColorTable table;
        for (QRgb c : source.colorTable())
            table.push_back({static_cast<std::uint8_t>(qBlue(c)), static_cast<std::uint8_t>(qGreen(c)),
                             static_cast<std::uint8_t>(qRed(c)), 0});
        // Cut to the limit before the table is handed to the bitmap; further entries are dropped.
        if (table.size() > kMaxColorTableEntries) table.resize(kMaxColorTableEntries);
        bitmap.setColorTable(std::move(table));
    }
    return bitmap;
}

}  // namespace ostra
