/*
 * Draws lines, shapes, fills and text into a Bitmap with Qt's painter, whatever the bitmap's pixel
 * format. Qt never paints on the bitmap itself: it paints a temporary 32-bit mask, and the pixels
 * it touched are then stored one by one in the bitmap's format or inverted there. Callers set pen,
 * brush and font first, as the drawing calls read them. The two pixel writers test the bounds, so
 * a shape may reach past the picture.
 */
#include "ostra/editing/core/raster_canvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cstring>
#include <vector>

#include "ostra/formats/core/pixel_access.h"

namespace ostra::edit {
namespace {

// Takes corners in any order, with right and bottom exclusive, and gives a QRect, whose last pixel
// is inclusive. (30, 5) and (10, 25) become pixels 10 to 29 by 5 to 24. Equal sides give a width
// or height of 0, on which the callers draw nothing.
QRect normalisedBox(int left, int top, int right, int bottom)
{
    return QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                 QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1));
}

Qt::PenStyle qtPenStyle(PenStyle style)
{
    switch (style) {
    case PenStyle::Dash: return Qt::DashLine;
    case PenStyle::Dot: return Qt::DotLine;
    case PenStyle::DashDot: return Qt::DashDotLine;
    case PenStyle::DashDotDot: return Qt::DashDotDotLine;
    case PenStyle::Clear: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

Qt::BrushStyle qtBrushStyle(BrushStyle style)
{
    switch (style) {
    case BrushStyle::Solid: return Qt::SolidPattern;
    case BrushStyle::Clear: return Qt::NoBrush;
    case BrushStyle::Horizontal: return Qt::HorPattern;
    case BrushStyle::Vertical: return Qt::VerPattern;
    case BrushStyle::FDiagonal: return Qt::FDiagPattern;
    case BrushStyle::BDiagonal: return Qt::BDiagPattern;
    case BrushStyle::Cross: return Qt::CrossPattern;
    case BrushStyle::DiagCross: return Qt::DiagCrossPattern;
    }
    return Qt::SolidPattern;
}

QRect boundsOf(std::span<const QPoint> points)
{
    QRect box;
    // Each point counts as a 1 x 1 box, so a single point or a straight row still has an area.
    for (const QPoint& p : points) box |= QRect(p, QSize(1, 1));
    return box;
}

}  // namespace

void RasterCanvas::preparePainter(QPainter& painter, bool withBrush) const
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (pen.style == PenStyle::Clear) {
        painter.setPen(Qt::NoPen);
    } else {
        QPen qpen(toQColor(pen.color));
        // Qt's width 0 is a pen of one pixel. The dash styles apply only to it; wider pens are
        // drawn solid with round ends.
        if (pen.width <= 1) {
            qpen.setWidth(0);
            qpen.setStyle(qtPenStyle(pen.style));
            qpen.setCapStyle(Qt::FlatCap);
        } else {
            qpen.setWidth(pen.width);
            qpen.setCapStyle(Qt::RoundCap);
            qpen.setJoinStyle(Qt::RoundJoin);
        }
        painter.setPen(qpen);
    }
    // An empty QBrush paints nothing, which keeps lines free of a fill.
    painter.setBrush(withBrush ? QBrush(toQColor(brush.color), qtBrushStyle(brush.style)) : QBrush());
}

// Lets draw paint on a mask that covers only the visible part of the shape, then stores the mask.
// The callback works in picture coordinates, as the painter is shifted for it.
template <typename Draw>
void RasterCanvas::paintShape(QRect bounds, Draw&& draw)
{
    // A wide pen paints beyond the shape's own box, so the mask is widened on each side before it
    // is clipped.
    const int margin = effectivePenWidth() + 1;
    bounds = bounds.adjusted(-margin, -margin, margin, margin) & pictureRect();
    if (bounds.isEmpty()) return;
    QImage mask(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        // The inner block ends the painter before the mask is read.
        QPainter painter(&mask);
        // Hatches line up with the picture's (0, 0), not the mask's.
        painter.translate(-bounds.topLeft());
        painter.setBrushOrigin(0, 0);
        draw(painter);
    }
    storeMask(mask, bounds.topLeft());
}

void RasterCanvas::storeMask(const QImage& mask, QPoint origin)
{
    for (int y = 0; y < mask.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < mask.width(); ++x) {
            // Untouched mask pixels leave the picture as it is, which is how gaps in dashes and
            // hatches stay see-through.
            if (qAlpha(line[x]) == 0) continue;
            // The mask's colour does not matter in this mode. Each pixel is inverted once per call
            // even where outline and fill overlap, so drawing the same shape again restores the
            // picture.
            if (pen.mode == PenMode::Not) {
                invertPixel(origin.x() + x, origin.y() + y);
            } else {
                const QRgb c = line[x];
                storeColor(origin.x() + x, origin.y() + y,
                           rgb(static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
                               static_cast<std::uint8_t>(qBlue(c))));
            }
        }
    }
}

void RasterCanvas::storeColor(int x, int y, TColor color)
{
    if (!contains(x, y)) return;
    std::uint8_t* row = bitmap_.scanLine(y);
    const PixelFormat format = bitmap_.format();
    if (isIndexed(format)) {
        // The palette search is slow and shapes use few colours, so the last result is kept. This
        // holds as long as the colour table stays the same while the canvas is in use.
        if (color != cachedColor_) {
            cachedIndex_ = bitmap_.colorTable().empty()
                               ? 0
                               : nearestPaletteIndex(bitmap_.colorTable(), redOf(color), greenOf(color), blueOf(color));
            cachedColor_ = color;
        }
        pixel::storeIndex(row, x, format, cachedIndex_);
    } else {
        pixel::writeTrueColor(row, x, format, {redOf(color), greenOf(color), blueOf(color), 255});
        // The second byte of a 15-bit pixel holds its top bit, which the three 5-bit colours leave
        // unused.
        if (opacityInTopBit && format == PixelFormat::pf15) row[2 * x + 1] |= 0x80;
    }
}

void RasterCanvas::invertPixel(int x, int y)
{
    if (!contains(x, y)) return;
    std::uint8_t* row = bitmap_.scanLine(y);
    const PixelFormat format = bitmap_.format();
    if (isIndexed(format)) {
        // Flips all bits of the index: with 4 bits the mask is 15, so index 3 becomes 12, and a
        // second call gives 3 again.
        const int all = (1 << storageBits(format)) - 1;
        pixel::storeIndex(row, x, format, ostra::indexAt(row, x, format) ^ all);
        return;
    }
    const int bytes = storageBits(format) / 8;
    // All stored bytes of the pixel flip, any that hold no colour included.
    for (int i = 0; i < bytes; ++i) row[bytes * x + i] = static_cast<std::uint8_t>(~row[bytes * x + i]);
}

void RasterCanvas::lineTo(int x, int y)
{
    const QPoint from = penPos_;
    // The pen position moves even when nothing is drawn. A line to the same point paints no pixel,
    // so a dot needs setPixel.
    penPos_ = {x, y};
    if (from == penPos_) return;
    paintShape(QRect(from, penPos_).normalized(), [&](QPainter& painter) {
        preparePainter(painter, false);
        painter.drawLine(from, QPoint(x, y));
    });
}

// Qt's outline ends one pixel past the size it is given, hence the -1: from 10 to 30 the box is 20
// wide, 19 is passed, and a thin outline covers 10 to 29.
void RasterCanvas::rectangle(int left, int top, int right, int bottom)
{
    const QRect box = normalisedBox(left, top, right, bottom);
    if (box.width() < 1 || box.height() < 1) return;
    paintShape(box, [&](QPainter& painter) {
        preparePainter(painter, true);
        if (pen.style == PenStyle::Clear) painter.drawRect(box.adjusted(0, 0, -1, -1));
        else painter.drawRect(QRect(box.left(), box.top(), box.width() - 1, box.height() - 1));
    });
}

void RasterCanvas::ellipse(int left, int top, int right, int bottom)
{
    const QRect box = normalisedBox(left, top, right, bottom);
    if (box.width() < 1 || box.height() < 1) return;
    paintShape(box, [&](QPainter& painter) {
        preparePainter(painter, true);
        painter.drawEllipse(QRect(box.left(), box.top(), box.width() - 1, box.height() - 1));
    });
}

void RasterCanvas::roundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
    const QRect box = normalisedBox(left, top, right, bottom);
    if (box.width() < 1 || box.height() < 1) return;
    paintShape(box, [&](QPainter& painter) {
        preparePainter(painter, true);
        // The corner sizes are full widths, so Qt gets half of each as a radius: 20 becomes 10.
        // The sign is dropped, as a drag to the left or upwards gives negative sizes.
        painter.drawRoundedRect(QRect(box.left(), box.top(), box.width() - 1, box.height() - 1),
                                std::abs(cornerWidth) / 2.0, std::abs(cornerHeight) / 2.0, Qt::AbsoluteSize);
    });
}

// Qt joins the last point to the first. With the odd-even rule, parts that a self-crossing outline
// encloses twice stay unfilled.
void RasterCanvas::polygon(std::span<const QPoint> points)
{
    if (points.empty()) return;
    paintShape(boundsOf(points), [&](QPainter& painter) {
        preparePainter(painter, true);
        painter.drawPolygon(points.data(), static_cast<int>(points.size()), Qt::OddEvenFill);
    });
}

void RasterCanvas::fillRect(int left, int top, int right, int bottom)
{
    const QRect box = normalisedBox(left, top, right, bottom);
    if (box.isEmpty() || brush.style == BrushStyle::Clear) return;
    paintShape(box, [&](QPainter& painter) {
        // Without an outline the box is passed whole. The result still goes through storeMask, so
        // PenMode::Not inverts the area instead of colouring it.
        painter.fillRect(box, QBrush(toQColor(brush.color), qtBrushStyle(brush.style)));
    });
}

// Collects the connected pixels of the seed's colour, paints the brush over their bounding box,
// and stores only the pixels that are in both.
void RasterCanvas::floodFillSurface(int x, int y)
{
    if (!contains(x, y) || brush.style == BrushStyle::Clear) return;
    const int width = bitmap_.width();
    const int height = bitmap_.height();
    const PixelFormat format = bitmap_.format();
    const ColorTable& table = bitmap_.colorTable();
    // Colours are compared, not indices, so palette entries of the same colour fill as one area.
    auto rgbAt = [&](int px, int py) {
        const pixel::Rgba c = pixel::readPixel(bitmap_.scanLine(py), px, format, table);
        return rgb(c.r, c.g, c.b);
    };
    const TColor seed = rgbAt(x, y);

    // The whole area is found before anything is painted, so a brush of the seed's colour cannot run on.
    std::vector<std::uint8_t> area(std::size_t(width) * height, 0);
    std::vector<QPoint> pending{{x, y}};
    area[std::size_t(y) * width + x] = 1;
    QRect box;
    while (!pending.empty()) {
        const QPoint p = pending.back();
        pending.pop_back();
        box |= QRect(p, QSize(1, 1));
        const QPoint neighbours[] = {{p.x() - 1, p.y()}, {p.x() + 1, p.y()}, {p.x(), p.y() - 1}, {p.x(), p.y() + 1}};
        for (const QPoint& n : neighbours) {
            if (!contains(n.x(), n.y())) continue;
            std::uint8_t& seen = area[std::size_t(n.y()) * width + n.x()];
            if (seen || rgbAt(n.x(), n.y()) != seed) continue;
            // Marked when queued rather than when taken out, so no pixel enters the list twice.
            seen = 1;
            pending.push_back(n);
        }
    }

    QImage paint(box.size(), QImage::Format_ARGB32_Premultiplied);
    paint.fill(Qt::transparent);
    {
        QPainter painter(&paint);
        // Shifts the hatch so that it lines up with the picture's (0, 0), as in paintShape;
        // neighbouring fills then join without a break.
        painter.setBrushOrigin(-box.topLeft());
        painter.fillRect(QRect(QPoint(0, 0), box.size()), QBrush(toQColor(brush.color), qtBrushStyle(brush.style)));
    }
    for (int py = box.top(); py <= box.bottom(); ++py) {
        const auto* line = reinterpret_cast<const QRgb*>(paint.constScanLine(py - box.top()));
        for (int px = box.left(); px <= box.right(); ++px) {
            if (!area[std::size_t(py) * width + px] || qAlpha(line[px - box.left()]) == 0) continue;
            // The colour is stored directly, so pen.mode has no effect on a flood fill.
            storeColor(px, py, brush.color);
        }
    }
}

// The rectangles of a QRegion do not overlap. That matters here, since a pixel visited twice would
// flip back.
void RasterCanvas::invert(const QRegion& region)
{
    for (const QRect& rect : region & QRegion(pictureRect())) {
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) invertPixel(x, y);
    }
}

// The mask must have 32-bit pixels, as its rows are read as QRgb. Parts outside the picture are
// skipped by invertPixel.
void RasterCanvas::invert(const QImage& mask, QPoint origin)
{
    for (int y = 0; y < mask.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < mask.width(); ++x)
            if (qAlpha(line[x]) != 0) invertPixel(origin.x() + x, origin.y() + y);
    }
}

void RasterCanvas::drawText(int x, int y, const QString& text)
{
    if (text.isEmpty()) return;
    const QFont qfont = toQFont(font);
    const QFontMetrics metrics(qfont);
    // Half a line height is added because slanted glyphs can reach past the advance width.
    const QRect bounds(x, y, metrics.horizontalAdvance(text) + metrics.height() / 2, metrics.height());
    const QRect clipped = bounds & pictureRect();
    if (clipped.isEmpty()) return;
    QImage mask(clipped.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.translate(-clipped.topLeft());
        painter.setFont(qfont);
        painter.setPen(Qt::black);
        // Qt places text by its baseline, while y is the top of the line, so the ascent is added.
        painter.drawText(QPoint(x, y + metrics.ascent()), text);
    }
    for (int my = 0; my < mask.height(); ++my) {
        const auto* line = reinterpret_cast<const QRgb*>(mask.constScanLine(my));
        // Pixels at least half covered take the full font colour and the others stay as they are,
        // so no blended shades reach the picture.
        for (int mx = 0; mx < mask.width(); ++mx)
            if (qAlpha(line[mx]) >= 128) storeColor(clipped.left() + mx, clipped.top() + my, font.color);
    }
}

// Gives the plain advance width, without the extra room that drawText adds to its mask.
QSize RasterCanvas::textExtent(const QString& text) const
{
    const QFontMetrics metrics(toQFont(font));
    return {metrics.horizontalAdvance(text), metrics.height()};
}

std::optional<TColor> RasterCanvas::pixel(int x, int y) const
{
    if (!contains(x, y)) return std::nullopt;
    const pixel::Rgba c = pixel::readPixel(bitmap_.scanLine(y), x, bitmap_.format(), bitmap_.colorTable());
    return rgb(c.r, c.g, c.b);
}

// Ignores pen and brush; in an indexed picture the nearest palette entry is stored.
void RasterCanvas::setPixel(int x, int y, TColor color) { storeColor(x, y, color); }

}  // namespace ostra::edit
