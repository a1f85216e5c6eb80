/*
 * Paints the program's backgrounds, panels, buttons, icon and small indicators in code, so no
 * image files are loaded here. Each public function makes a pixmap of the wanted size, paints it
 * from back to front and returns it, keeping nothing between calls. The window backgrounds share
 * paintPitch, and button lays drawGlyph over a face it has painted first. Pixmaps need a running
 * QGuiApplication, so call these functions only after it has been created.
 */
#include "tessel/helpers/artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace tessel::Artwork {
namespace {

// QColor is a plain value that needs no application object, so these can be built at program
// start, unlike a pixmap.
const QColor pitchDark(10, 38, 22);
const QColor pitchLight(22, 74, 40);
const QColor lime(200, 255, 0);
const QColor amber(255, 190, 0);

// A new QPixmap has undefined content. The transparent fill keeps the corners outside a rounded
// shape clear.
QPixmap blank(const QSize& size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Every offset is a fraction of u, half the width of r, measured from the centre, with y growing
// downwards. The height is not used for scaling, so a taller button gets the same glyph, centred.
// The painter's pen, brush and font are left changed, so the caller should draw the glyph last.
void drawGlyph(QPainter& p, ButtonGlyph glyph, const QRectF& r, const QColor& ink)
{
    const qreal w = r.width();
    // The stroke grows with the button but never falls below 1.6, which applies under a width of
    // 14.4. A 29 pixel wide r gets about 3.2.
    QPen pen(ink, qMax<qreal>(1.6, w / 9), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QPointF c = r.center();
    const qreal u = w / 2;
    switch (glyph) {
    case ButtonGlyph::Switch: {
        // Two opposed arrows: swap the set into the game.
        p.drawLine(QPointF(c.x() - u * 0.55, c.y() - u * 0.25), QPointF(c.x() + u * 0.55, c.y() - u * 0.25));
        // One slanted stroke makes half an arrow head; the lower line has its mirror image at the
        // left end.
        p.drawLine(QPointF(c.x() + u * 0.3, c.y() - u * 0.5), QPointF(c.x() + u * 0.55, c.y() - u * 0.25));
        p.drawLine(QPointF(c.x() - u * 0.55, c.y() + u * 0.25), QPointF(c.x() + u * 0.55, c.y() + u * 0.25));
        p.drawLine(QPointF(c.x() - u * 0.3, c.y() + u * 0.5), QPointF(c.x() - u * 0.55, c.y() + u * 0.25));
        break;
    }
    case ButtonGlyph::Create:
        p.drawLine(QPointF(c.x(), c.y() - u * 0.5), QPointF(c.x(), c.y() + u * 0.5));
        p.drawLine(QPointF(c.x() - u * 0.5, c.y()), QPointF(c.x() + u * 0.5, c.y()));
        break;
    case ButtonGlyph::MakeZip:
        p.drawRect(QRectF(c.x() - u * 0.4, c.y() - u * 0.5, u * 0.8, u));
        p.drawLine(QPointF(c.x(), c.y() - u * 0.5), QPointF(c.x(), c.y()));
        break;
    case ButtonGlyph::Refresh: {
        const QRectF arc(c.x() - u * 0.5, c.y() - u * 0.5, u, u);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The
        // arc starts at 60 degrees and sweeps 280 to end at 340, leaving a gap of 80 degrees at
        // the right.
        p.drawArc(arc, 60 * 16, 280 * 16);
        // This is the arc's start at 60 degrees on a radius of 0.5 u: 0.5 cos 60 = 0.25 across and
        // 0.5 sin 60 = 0.43 up. Move it whenever the start angle changes.
        const QPointF tip(c.x() + u * 0.25, c.y() - u * 0.43);
        p.drawLine(tip, tip + QPointF(-u * 0.05, -u * 0.3));
        p.drawLine(tip, tip + QPointF(u * 0.28, u * 0.02));
        break;
    }
    case ButtonGlyph::Folder: {
        QPainterPath folder;
        folder.moveTo(c.x() - u * 0.6, c.y() + u * 0.45);
        folder.lineTo(c.x() - u * 0.6, c.y() - u * 0.4);
        folder.lineTo(c.x() - u * 0.15, c.y() - u * 0.4);
        folder.lineTo(c.x(), c.y() - u * 0.2);
        folder.lineTo(c.x() + u * 0.6, c.y() - u * 0.2);
        folder.lineTo(c.x() + u * 0.6, c.y() + u * 0.45);
        folder.closeSubpath();
        p.setBrush(ink);
        p.drawPath(folder);
        break;
    }
    case ButtonGlyph::Help: {
        QFont font(QStringLiteral("Arial"));
        font.setBold(true);
        // Sized in pixels so that the sign follows the button and not the screen's resolution; a
        // width of 29 gives 18.
        font.setPixelSize(qRound(w * 0.62));
        p.setFont(font);
        p.drawText(r, Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case ButtonGlyph::CheckInstall:
        p.drawLine(QPointF(c.x() - u * 0.45, c.y()), QPointF(c.x() - u * 0.1, c.y() + u * 0.35));
        p.drawLine(QPointF(c.x() - u * 0.1, c.y() + u * 0.35), QPointF(c.x() + u * 0.5, c.y() - u * 0.4));
        break;
    case ButtonGlyph::Minimise:
        p.drawLine(QPointF(c.x() - u * 0.4, c.y() + u * 0.3), QPointF(c.x() + u * 0.4, c.y() + u * 0.3));
        break;
    case ButtonGlyph::Close:
        p.drawLine(QPointF(c.x() - u * 0.35, c.y() - u * 0.35), QPointF(c.x() + u * 0.35, c.y() + u * 0.35));
        p.drawLine(QPointF(c.x() + u * 0.35, c.y() - u * 0.35), QPointF(c.x() - u * 0.35, c.y() + u * 0.35));
        break;
    case ButtonGlyph::Delete:
        // A bin with its lid.
        p.drawLine(QPointF(c.x() - u * 0.5, c.y() - u * 0.35), QPointF(c.x() + u * 0.5, c.y() - u * 0.35));
        p.drawLine(QPointF(c.x() - u * 0.15, c.y() - u * 0.5), QPointF(c.x() + u * 0.15, c.y() - u * 0.5));
        p.drawRect(QRectF(c.x() - u * 0.35, c.y() - u * 0.2, u * 0.7, u * 0.7));
        break;
    case ButtonGlyph::Clear:
        // An eraser stroke.
        p.drawEllipse(QRectF(c.x() - u * 0.45, c.y() - u * 0.45, u * 0.9, u * 0.9));
        p.drawLine(QPointF(c.x() - u * 0.3, c.y() + u * 0.3), QPointF(c.x() + u * 0.3, c.y() - u * 0.3));
        break;
    case ButtonGlyph::Save:
        // A disk.
        p.drawRect(QRectF(c.x() - u * 0.5, c.y() - u * 0.5, u, u));
        p.drawRect(QRectF(c.x() - u * 0.25, c.y() - u * 0.5, u * 0.5, u * 0.35));
        p.drawLine(QPointF(c.x() - u * 0.25, c.y() + u * 0.2), QPointF(c.x() + u * 0.25, c.y() + u * 0.2));
        break;
    case ButtonGlyph::Browse: {
        // Three dots: choose a file.
        p.setBrush(ink);
        // This is a diameter, while drawEllipse with a centre takes radii, hence the halves below.
        // The outline pen makes the dots visibly larger than this.
        const qreal dot = u * 0.22;
        for (const qreal dx : {-u * 0.45, 0.0, u * 0.45})
            p.drawEllipse(QPointF(c.x() + dx, c.y() + u * 0.2), dot / 2, dot / 2);
        break;
    }
    case ButtonGlyph::View: {
        // An eye.
        QPainterPath eye;
        eye.moveTo(c.x() - u * 0.6, c.y());
        // A quadratic curve reaches only half way to its control point, so the lids rise and fall
        // 0.3 u and the eye is twice as wide as high.
        eye.quadTo(c.x(), c.y() - u * 0.6, c.x() + u * 0.6, c.y());
        eye.quadTo(c.x(), c.y() + u * 0.6, c.x() - u * 0.6, c.y());
        p.drawPath(eye);
        // Set after the lids are drawn, so that only the pupil is filled.
        p.setBrush(ink);
        p.drawEllipse(c, u * 0.15, u * 0.15);
        break;
    }
    case ButtonGlyph::Open:
        // A page with lines of text.
        p.drawRect(QRectF(c.x() - u * 0.4, c.y() - u * 0.55, u * 0.8, u * 1.1));
        p.drawLine(QPointF(c.x() - u * 0.2, c.y() - u * 0.2), QPointF(c.x() + u * 0.2, c.y() - u * 0.2));
        p.drawLine(QPointF(c.x() - u * 0.2, c.y() + u * 0.1), QPointF(c.x() + u * 0.2, c.y() + u * 0.1));
        break;
    }
}

// The dark pitch under every window: a gradient with faint mown stripes.
void paintPitch(QPainter& p, const QSize& size, int stripe)
{
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(6, 14, 10));
    sky.setColorAt(0.5, pitchDark);
    sky.setColorAt(1, QColor(4, 10, 6));
    p.fillRect(QRect(QPoint(0, 0), size), sky);
    // Every second band is lightened: a stripe of 48 paints x 0 to 47, then 96 to 143. The stripe
    // must be above 0, or x would not advance and the loop would not end.
    for (int x = 0; x < size.width(); x += 2 * stripe) p.fillRect(x, 0, stripe, size.height(), QColor(255, 255, 255, 7));
}

}  // namespace

QPixmap background(const QSize& size)
{
    // Needs no fill of its own, because paintPitch covers the whole area with an opaque gradient.
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    paintPitch(p, size, 48);
    // Pitch markings: halfway line and centre circle.
    p.setRenderHint(QPainter::Antialiasing);
    // The markings come before the bars, so the translucent bars dim the ends of the halfway line.
    p.setPen(QPen(QColor(255, 255, 255, 22), 3));
    p.drawLine(size.width() / 2, 0, size.width() / 2, size.height());
    p.drawEllipse(QPointF(size.width() / 2.0, size.height() / 2.0), 120, 120);
    // Top and bottom bars.
    QLinearGradient bar(0, 0, 0, 44);
    bar.setColorAt(0, QColor(0, 0, 0, 200));
    bar.setColorAt(1, QColor(0, 0, 0, 90));
    // The height must match the gradient's end at 44 and the lime line drawn there.
    p.fillRect(0, 0, size.width(), 44, bar);
    p.fillRect(0, size.height() - 36, size.width(), 36, QColor(0, 0, 0, 150));
    p.setPen(QPen(lime, 1));
    p.drawLine(0, 44, size.width(), 44);
    p.drawLine(0, size.height() - 36, size.width(), size.height() - 36);
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    // An outline reaches one pixel beyond the rectangle's width and height, so without the -1 the
    // right and bottom edges would be cut off.
    p.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    // Word mark at the top left, beside the install check button.
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setItalic(true);
    font.setPixelSize(22);
    p.setFont(font);
    p.setPen(lime);
    // The box runs from y 6 to 38, which centres the text in the 44 pixel bar.
    p.drawText(QRect(52, 6, 160, 32), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("TESSEL"));
    return pixmap;
}

// Antialiasing stays off, as only straight level lines are drawn. The bar height of 28 appears in
// both the fill and the line and must change in both.
QPixmap dialogBackground(const QSize& size)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    paintPitch(p, size, 40);
    // The links' bar at the bottom.
    p.fillRect(0, size.height() - 28, size.width(), 28, QColor(0, 0, 0, 150));
    p.setPen(QPen(lime, 1));
    p.drawLine(0, size.height() - 28, size.width(), size.height() - 28);
    return pixmap;
}

QPixmap panel(const QSize& size)
{
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The 1.5 pixel outline spreads 0.75 to each side of its path; the inset of 1 keeps it inside
    // the pixmap.
    const QRectF r = QRectF(pixmap.rect()).adjusted(1, 1, -1, -1);
    QLinearGradient fill(0, 0, 0, size.height());
    fill.setColorAt(0, QColor(30, 44, 36, 235));
    fill.setColorAt(1, QColor(12, 20, 16, 235));
    p.setBrush(fill);
    p.setPen(QPen(QColor(120, 160, 60), 1.5));
    p.drawRoundedRect(r, 9, 9);
    p.setPen(QPen(QColor(255, 255, 255, 30), 1));
    // The line stops 56 pixels before the right edge, so a panel must be wider than 66 for it to
    // run from left to right.
    p.drawLine(QPointF(10, 28), QPointF(size.width() - 56, 28));
    return pixmap;
}

QPixmap button(ButtonGlyph glyph, const QSize& size, bool hover)
{
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(pixmap.rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    // The highlight sits a fifth of the size up and left of the centre. On a 32 pixel button r is
    // 29 wide, so it moves from 16 to 10.2 both ways.
    QRadialGradient face(r.center() - QPointF(r.width() / 5, r.height() / 5), r.width());
    // Hover is tested first, so the close button is red only while the pointer is elsewhere.
    if (hover) {
        face.setColorAt(0, QColor(255, 236, 150));
        face.setColorAt(1, QColor(200, 110, 0));
    } else if (glyph == ButtonGlyph::Close) {
        face.setColorAt(0, QColor(220, 80, 70));
        face.setColorAt(1, QColor(110, 20, 20));
    } else {
        face.setColorAt(0, QColor(90, 140, 70));
        face.setColorAt(1, QColor(20, 50, 26));
    }
    p.setBrush(face);
    p.setPen(QPen(hover ? amber : QColor(170, 220, 90), 1.2));
    // Switch alone is round; the others get corners of a quarter of their size.
    if (glyph == ButtonGlyph::Switch) p.drawEllipse(r);
    else p.drawRoundedRect(r, r.width() / 4, r.height() / 4);
    // The ink changes with the face: dark on the bright hover colours, pale on the others.
    drawGlyph(p, glyph, r, hover ? QColor(60, 24, 0) : QColor(235, 255, 200));
    return pixmap;
}

QIcon icon()
{
    QPixmap pixmap = blank(QSize(64, 64));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 64);
    fill.setColorAt(0, pitchLight);
    fill.setColorAt(1, pitchDark);
    p.setBrush(fill);
    p.setPen(QPen(lime, 3));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    // Four tiles: a mosaic of swapped graphics.
    p.setPen(Qt::NoPen);
    p.setBrush(lime);
    // Tiles of 16 with a gap of 4 fill 14 to 50, which leaves 14 on every side of the 64 pixel
    // icon. Each colour takes one diagonal.
    p.drawRoundedRect(QRectF(14, 14, 16, 16), 3, 3);
    p.drawRoundedRect(QRectF(34, 34, 16, 16), 3, 3);
    p.setBrush(amber);
    p.drawRoundedRect(QRectF(34, 14, 16, 16), 3, 3);
    p.drawRoundedRect(QRectF(14, 34, 16, 16), 3, 3);
    return QIcon(pixmap);
}

// The figure is scaled by the height alone and stands in a square at the left; the text begins 4
// pixels after it. At a height of 40 the text starts at x 44, so the size must be clearly wider
// than high.
QPixmap placeholderAvatar(const QSize& size)
{
    QPixmap pixmap(size);
    pixmap.fill(QColor(20, 28, 24));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal h = size.height();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 110, 90));
    p.drawEllipse(QRectF(h * 0.32, h * 0.12, h * 0.36, h * 0.36));
    // Half a turn from 0 draws only the upper half of the ellipse, the shoulders, from 0.52 h down
    // to 0.92 h. The rest of its box lies below and may pass the pixmap's edge.
    p.drawChord(QRectF(h * 0.14, h * 0.52, h * 0.72, h * 0.8), 0, 180 * 16);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(qMax(8, qRound(h * 0.45)));
    p.setFont(font);
    p.setPen(QColor(140, 160, 140));
    p.drawText(QRectF(h + 4, 0, size.width() - h - 4, h), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("no avatar"));
    return pixmap;
}

QPixmap checkIndicator(const QSize& size, bool checked)
{
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset puts the 1 pixel outline on pixel centres, so it stays sharp despite
    // antialiasing.
    const QRectF r = QRectF(pixmap.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(lime, 1));
    p.setBrush(pitchDark);
    p.drawRect(r);
    if (checked) {
        const qreal w = r.width();
        const qreal h = r.height();
        p.setPen(QPen(lime, qMax<qreal>(2, w / 6), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(r.left() + w * 0.22, r.top() + h * 0.52);
        tick.lineTo(r.left() + w * 0.42, r.top() + h * 0.74);
        tick.lineTo(r.left() + w * 0.80, r.top() + h * 0.26);
        // Without this, drawPath would also fill the open tick with the box's brush.
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
    return pixmap;
}

// Uses narrower stripes than the windows, and its outline is drawn without antialiasing.
QPixmap statusBackground(const QSize& size)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    paintPitch(p, size, 24);
    p.setPen(QPen(lime, 1));
    p.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return pixmap;
}

}  // namespace tessel::Artwork
