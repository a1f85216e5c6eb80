#pragma once
// Drawing on a Bitmap of any format with the rules of the editor's canvas:
// aliased shapes, outlines inside the given box, right and bottom exclusive.
// Each primitive is rasterised with QPainter into a mask of its bounding box
// (clipped to the picture); a per-format writer stores the covered pixels.

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>

#include <optional>
#include <span>

#include "ostra/editing/core/color_helpers.h"
#include "ostra/editing/core/font_data.h"
#include "ostra/formats/core/bitmap.h"

class QImage;
class QPainter;

namespace ostra::edit {

// Ordinals as the editor settings store them.
enum class PenStyle : std::uint8_t { Solid, Dash, Dot, DashDot, DashDotDot, Clear, InsideFrame };
enum class BrushStyle : std::uint8_t { Solid, Clear, Horizontal, Vertical, FDiagonal, BDiagonal, Cross, DiagCross };
// Not inverts the pixels the pen or brush covers instead of painting them.
enum class PenMode : std::uint8_t { Copy, Not };

struct CanvasPen {
    TColor color = kBlack;
    int width = 1;  // 0 means 1
    PenStyle style = PenStyle::Solid;
    PenMode mode = PenMode::Copy;
};

struct CanvasBrush {
    TColor color = kWhite;
    BrushStyle style = BrushStyle::Solid;
};

class RasterCanvas {
public:
    explicit RasterCanvas(Bitmap& bitmap) : bitmap_(bitmap) {}

    CanvasPen pen;
    CanvasBrush brush;
    FontData font = defaultCanvasFont();
    // The top bit of a 15-bit word is the pixel's opacity: painted pixels set it.
    bool opacityInTopBit = false;

    QPoint penPos() const { return penPos_; }
    void moveTo(int x, int y) { penPos_ = {x, y}; }
    // Never sets the end pixel; a zero-length segment draws nothing.
    void lineTo(int x, int y);

    // Boxes are (left, top, right, bottom) with right and bottom exclusive, in any
    // corner order. Outlines stay within left..right-1; with a clear pen the fill
    // covers one pixel less at right and bottom.
    void rectangle(int left, int top, int right, int bottom);
    void ellipse(int left, int top, int right, int bottom);
    void roundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
    // Alternate fill.
    void polygon(std::span<const QPoint> points);
    // Exactly left..right-1 x top..bottom-1 with the brush.
    void fillRect(int left, int top, int right, int bottom);
    // The 4-connected area of the seed's colour (compared as RGB) takes the brush.
    void floodFillSurface(int x, int y);
    // Complements the bits of every pixel in the region once.
    void invert(const QRegion& region);
    // Complements the pixels under the mask's opaque pixels; the mask's (0, 0) lies at origin.
    void invert(const QImage& mask, QPoint origin);
    // Nearest-neighbour stretch of source into target; source pixels of the key colour are left out.
    void stretchDraw(const Bitmap& source, const QRect& target, std::optional<TColor> key = std::nullopt);

    // The text with its top-left corner at (x, y), on a transparent background.
    void drawText(int x, int y, const QString& text);
    QSize textExtent(const QString& text) const;

    // Nothing outside the picture.
    std::optional<TColor> pixel(int x, int y) const;
    void setPixel(int x, int y, TColor color);

private:
    template <typename Draw>
    void paintShape(QRect bounds, Draw&& draw);
    void storeMask(const QImage& mask, QPoint origin);
    void storeColor(int x, int y, TColor color);
    void invertPixel(int x, int y);
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < bitmap_.width() && y < bitmap_.height(); }
    QRect pictureRect() const { return {0, 0, bitmap_.width(), bitmap_.height()}; }
    void preparePainter(QPainter& painter, bool withBrush) const;
    int effectivePenWidth() const { return pen.width <= 1 ? 1 : pen.width; }

    Bitmap& bitmap_;
    QPoint penPos_;
    // Memo of the last colour's palette index (indexed pictures).
    TColor cachedColor_ = 0xFFFFFFFF;
    int cachedIndex_ = 0;
};

}  // namespace ostra::edit
