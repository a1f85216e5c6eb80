#pragma once
// The zoomed pixel editor's model: a part of its own copy of a picture shown
// with each pixel as a ZoomFactor square, drawn into cell by cell. The marker
// and the shape previews are an overlay (overlay()); the selected block is kept
// by the editor itself and also written to the clipboard.

#include <QPoint>
#include <QRect>

#include <algorithm>
#include <functional>
#include <optional>

#include "ostra/editing/core/color_helpers.h"
#include "ostra/editing/core/edit_mode.h"
#include "ostra/editing/core/raster_canvas.h"
#include "ostra/formats/core/bitmap.h"

namespace platform {
class Prompter;
class ClipboardPort;
}  // namespace platform

namespace ostra::edit {

// Two corners as drawn: first the press point, then the release point.
struct ZoomRect {
    QPoint first;
    QPoint second;
    bool isEmpty() const { return first.x() == second.x() || first.y() == second.y(); }
    // Left/top included, right/bottom excluded, in the stored order (a rectangle
    // drawn up-left contains nothing).
    bool contains(QPoint p) const
    {
        return p.x() >= first.x() && p.x() < second.x() && p.y() >= first.y() && p.y() < second.y();
    }
    // The pixels inside: columns min..max-1, rows min..max-1.
    QRect pixels() const
    {
        return QRect(QPoint(std::min(first.x(), second.x()), std::min(first.y(), second.y())),
                     QPoint(std::max(first.x(), second.x()) - 1, std::max(first.y(), second.y()) - 1));
    }
    bool operator==(const ZoomRect&) const = default;
};

struct ScrollBarState {
    int minimum = 0;
    int maximum = 0;
    int pageStep = 1;
    int position = 0;
};

class TZoomEd {
public:
    TZoomEd(platform::Prompter& prompter, platform::ClipboardPort& clipboard);

    int Width = 281;
    int Height = 265;
    int SelLeft = 0;
    int SelTop = 0;
    int ZoomFactor = 8;
    TColor BKColor = kWhite;
    TColor FGColor = kBlack;
    BrushStyle FillStyle = BrushStyle::Clear;
    bool Transparent = false;
    bool IsDirty = false;
    bool IsAssigned = true;
    bool OpacityInTopBit = false;  // as TImageEd's
    Bitmap Picture;

    std::function<void()> onHScrollChange;
    std::function<void()> onVScrollChange;
    std::function<void()> onResizeBtnClick;
    // Raw view coordinates.
    std::function<void(Qt::MouseButton, Qt::MouseButtons, Qt::KeyboardModifiers, int, int)> onMouseDown;
    // Picture coordinates.
    std::function<void(Qt::MouseButtons, Qt::KeyboardModifiers, int, int)> onMouseMove;
    // The editor wants to close once the current event is handled.
    std::function<void()> onCloseRequest;

    void Loaded();
    // Recomputes the source rectangle and the scroll ranges; never resizes the view.
    void repaintView();
    bool SetTool(int ordinal);
    void SaveUndo() { undo_ = Picture; }
    void Undo() { Picture = undo_; }
    void EraseSelection();

    // Scroll bar moves (the widget's bars call these).
    void HScrollBarChange(int position);
    void VScrollBarChange(int position);
    const ScrollBarState& hScroll() const { return hScroll_; }
    const ScrollBarState& vScroll() const { return vScroll_; }

    void ImageMouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x, int y);
    void ImageMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x, int y);
    void ImageMouseUp(Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x, int y);
    void ZoomButtonMouseDown(Qt::MouseButton button);
    void ZoomButtonMouseUp();

    QSize viewSize() const { return viewSize_; }
    QRect SourceRect() const;
    QString zoomHint() const;
    int tool() const { return tool_; }
    int cursorSlot() const { return cursor_; }
    bool selectionActive() const { return selActive_; }
    const ZoomRect& selectionRect() const { return selRect_; }
    const Bitmap& undoPicture() const { return undo_; }

    // What the view draws over the picture, in picture coordinates.
    struct Overlay {
        std::optional<ZoomRect> marker;
        std::optional<std::pair<QPoint, QPoint>> linePreview;
        std::optional<ZoomRect> shapePreview;  // ellipse or rectangle box
        bool ellipse = false;
    };
    Overlay overlay() const;

private:
    // The release of the click that zoomed out below 2 still arrives before the editor is gone.
    QPoint cellAt(int x, int y) const { return {x / std::max(1, ZoomFactor), y / std::max(1, ZoomFactor)}; }
    QPoint origin() const { return {SelLeft, SelTop}; }
    void zoomChange(Qt::MouseButton button, bool closeAtOnce, bool& closed);
    void applyRanges();
    void commitSelection();
    void copySelection(const ZoomRect& rect);
    void pasteSelection(const ZoomRect& rect);
    void showMarker(const ZoomRect& rect, bool visible);
    RasterCanvas canvas()
    {
        RasterCanvas c(Picture);
        c.opacityInTopBit = OpacityInTopBit;
        return c;
    }

    platform::Prompter& prompter_;
    platform::ClipboardPort& clipboard_;
    Bitmap undo_;
    QSize viewSize_;
    int tool_ = int(TEditMode::emPen);
    int cursor_ = 0;  // set by SetTool in the constructor
    ScrollBarState hScroll_;
    ScrollBarState vScroll_;

    bool selActive_ = false;
    bool dragging_ = false;
    ZoomRect selRect_;
    ZoomRect lastRect_;
    bool markerShown_ = false;
    QPoint startCell_;
    QPoint prevCell_;
    QPoint dragOrigin_;
    bool strokeActive_ = false;
    Bitmap block_;
};

}  // namespace ostra::edit
