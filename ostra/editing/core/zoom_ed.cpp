/*
 * Edits a picture through a magnified, scrollable view, turning mouse events into pixel changes,
 * colour picks and selections. A press starts an action for the current tool, moves update it, and
 * the release completes lines, shapes and selections. Positions exist in two forms: cells counted
 * from the view's corner, and picture pixels, which are cells plus the origin. A selection stays
 * floating, with its pixels held in a block, until a click outside it or a press with a drawing
 * tool commits it. Scroll positions and the selection origin SelLeft and SelTop must move
 * together.
 */
#include "ostra/editing/core/zoom_ed.h"

#include "ostra/editing/core/cursor_slots.h"

#include <algorithm>

#include "ostra/editing/core/bitmap_clipboard.h"
#include "ostra/editing/core/picture_ops.h"
#include "platform/prompter.h"

namespace ostra::edit {
using namespace cursor_slots;

TZoomEd::TZoomEd(platform::Prompter& prompter, platform::ClipboardPort& clipboard)
    : prompter_(prompter), clipboard_(clipboard)
{
    SetTool(int(TEditMode::emPen));
}

QRect TZoomEd::SourceRect() const
{
    // zoomChange can leave the factor at 0 after a step down from 2, so the divisor is held at 1
    // or more.
    const int z = std::max(1, ZoomFactor);
    return QRect(SelLeft, SelTop, viewSize_.width() / z, viewSize_.height() / z);
}

QString TZoomEd::zoomHint() const { return QStringLiteral("%1X : LMouse + / RMouse -").arg(ZoomFactor); }

void TZoomEd::applyRanges()
{
    const int z = std::max(1, ZoomFactor);
    const int shownColumns = viewSize_.width() / z;
    const int shownRows = viewSize_.height() / z;
    hScroll_.minimum = 0;
    // The last origin that still fills the view: a picture 100 wide in a view of 240 at factor 4
    // shows 60 columns, so the maximum is 40.
    hScroll_.maximum = std::max(0, Picture.width() - shownColumns);
    hScroll_.pageStep = (viewSize_.width() / 2) / z;
    vScroll_.minimum = 0;
    vScroll_.maximum = std::max(0, Picture.height() - shownRows);
    vScroll_.pageStep = (viewSize_.height() / 2) / z;
    // A position beyond the range is brought into it, and the origin follows.
    const int h = std::clamp(hScroll_.position, hScroll_.minimum, hScroll_.maximum);
    // Goes through the change handler so that SelLeft and the callback follow the corrected
    // position.
    if (h != hScroll_.position) HScrollBarChange(h);
    const int v = std::clamp(vScroll_.position, vScroll_.minimum, vScroll_.maximum);
    if (v != vScroll_.position) VScrollBarChange(v);
}

void TZoomEd::Loaded()
{
    if (Picture.isEmpty()) {
        viewSize_ = QSize(Width - 10, Height - 10);
        return;
    }
    SaveUndo();
    if (Picture.width() * ZoomFactor < Width) {
        SelLeft = 0;
        Width = Picture.width() * ZoomFactor + 10;
    }
    if (Picture.height() * ZoomFactor < Height) {
        SelTop = 0;
        Height = Picture.height() * ZoomFactor + 10;
    }
    // Rounds the view down to whole magnified pixels. Width 205 at factor 4 gives 195 / 4 * 4 =
    // 192, and Width then becomes 202.
    viewSize_ = QSize((Width - 10) / ZoomFactor * ZoomFactor, (Height - 10) / ZoomFactor * ZoomFactor);
    Width = viewSize_.width() + 10;
    Height = viewSize_.height() + 10;
    hScroll_.position = SelLeft;
    vScroll_.position = SelTop;
    applyRanges();
}

void TZoomEd::repaintView() { applyRanges(); }

void TZoomEd::HScrollBarChange(int position)
{
    hScroll_.position = position;
    // The callback runs before SelLeft changes, so a handler sees the new scroll position beside
    // the old origin.
    if (onHScrollChange) onHScrollChange();
    SelLeft = position;
}

void TZoomEd::VScrollBarChange(int position)
{
    vScroll_.position = position;
    if (onVScrollChange) onVScrollChange();
    SelTop = position;
}

bool TZoomEd::SetTool(int ordinal)
{
    switch (ordinal) {
    case int(TEditMode::emSelect):
        lastRect_ = {};
        selRect_ = {};
        markerShown_ = false;
        cursor_ = kCross;
        break;
    case int(TEditMode::emPaste):
    case int(TEditMode::emLine):
    case int(TEditMode::emEllipse):
    case int(TEditMode::emRectangle): cursor_ = kCross; break;
    case int(TEditMode::emPen): cursor_ = kPencil; break;
    case int(TEditMode::emFill): cursor_ = kPaint; break;
    case int(TEditMode::emDropper): cursor_ = kDropper; break;
    case int(TEditMode::emZoom): cursor_ = kMagnifier; break;
    // An unsupported tool leaves the current tool and cursor as they were.
    default: prompter_.inform(QStringLiteral("Function not supported in Zoom mode")); return false;
    }
    tool_ = ordinal;
    return true;
}

void TZoomEd::zoomChange(Qt::MouseButton button, bool closeAtOnce, bool& closed)
{
    closed = false;
    if (button == Qt::LeftButton) {
        ZoomFactor += 2;
        // Caps the factor at 16: 14 steps to 16, and 16 would reach 18 but is set back.
        if (ZoomFactor > 14) ZoomFactor = 16;
    } else if (button == Qt::RightButton) {
        ZoomFactor -= 2;
        // The factor stays below 2 on this path. ZoomButtonMouseUp relies on that to request the
        // close when closeAtOnce was false.
        if (ZoomFactor < 2) {
            if (closeAtOnce && onCloseRequest) onCloseRequest();
            closed = true;
            return;
        }
    }
    repaintView();
}

void TZoomEd::ZoomButtonMouseDown(Qt::MouseButton button)
{
    if (onResizeBtnClick) onResizeBtnClick();
    bool closed = false;
    zoomChange(button, false, closed);
}

void TZoomEd::ZoomButtonMouseUp()
{
    if (ZoomFactor < 2 && onCloseRequest) onCloseRequest();
}

void TZoomEd::showMarker(const ZoomRect& rect, bool visible)
{
    lastRect_ = rect;
    markerShown_ = visible;
}

void TZoomEd::copySelection(const ZoomRect& rect)
{
    if (rect.isEmpty()) return;
    // Clipped to the picture, since a drag may end beyond its edge.
    const QRect area = rect.pixels() & QRect(0, 0, Picture.width(), Picture.height());
    if (area.isEmpty()) return;
    const Bitmap block = copyRect(Picture, area);
    block_ = block;
    writeClipboardBitmap(clipboard_, block);
}

void TZoomEd::pasteSelection(const ZoomRect& rect)
{
    if (block_.isEmpty() || rect.isEmpty()) return;
    const QRect area = rect.pixels();
    // The target takes the block's own size, so the pixels are placed without scaling; rect
    // supplies just the corner.
    canvas().stretchDraw(block_, QRect(area.topLeft(), QSize(block_.width(), block_.height())));
}

void TZoomEd::commitSelection()
{
    selActive_ = false;
    // Undo comes before the paste, because whatever it restores would otherwise overwrite the
    // block. selRect_ is cleared afterwards, as it still gives the position.
    Undo();
    pasteSelection(selRect_);
    lastRect_ = {};
    selRect_ = {};
    markerShown_ = false;
}

void TZoomEd::EraseSelection()
{
    if (!selActive_) return;
    const QRect area = selRect_.pixels();
    RasterCanvas c = canvas();
    c.brush = {BKColor, BrushStyle::Solid};
    // QRect's right and bottom are inclusive while fillRect excludes them: columns 3..7 are passed
    // as 3 and 8.
    c.fillRect(area.left(), area.top(), area.right() + 1, area.bottom() + 1);
    selActive_ = false;
    markerShown_ = false;
}

void TZoomEd::ImageMouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x,
                             int y)
{
    const QPoint cell = cellAt(x, y);
    const QPoint point = cell + origin();
    const bool left = buttons & Qt::LeftButton;
    const bool right = buttons & Qt::RightButton;
    if (tool_ != int(TEditMode::emZoom)) startCell_ = cell;
    const bool stroke = tool_ == int(TEditMode::emPen) || tool_ == int(TEditMode::emFill) ||
                        tool_ == int(TEditMode::emLine) || tool_ == int(TEditMode::emEllipse) ||
                        tool_ == int(TEditMode::emRectangle);
    // Committing must precede the stroke, since its Undo could take back pixels the stroke had
    // just drawn.
    if (stroke && selActive_) commitSelection();
    switch (tool_) {
    case int(TEditMode::emSelect):
        if (!selActive_) {
            lastRect_ = {};
            markerShown_ = false;
        } else if (selRect_.contains(point)) {
            // From here until the release the block is shown by its marker alone; ImageMouseUp
            // pastes it at the new place.
            dragging_ = true;
            dragOrigin_ = point;
            Undo();
            showMarker(lastRect_, true);
        } else {
            commitSelection();
        }
        break;
    case int(TEditMode::emPen):
        if (left) canvas().setPixel(point.x(), point.y(), FGColor);
        else if (right) canvas().setPixel(point.x(), point.y(), BKColor);
        strokeActive_ = true;
        break;
    case int(TEditMode::emFill): {
        RasterCanvas c = canvas();
        c.brush.style = BrushStyle::Solid;
        c.brush.color = left ? FGColor : (right ? BKColor : c.brush.color);
        c.floodFillSurface(point.x(), point.y());
        strokeActive_ = true;
        break;
    }
    case int(TEditMode::emDropper): {
        // A click beyond the picture yields no colour and leaves both colours alone.
        const std::optional<TColor> color = canvas().pixel(point.x(), point.y());
        if (color && left) FGColor = *color;
        if (color && right) BKColor = *color;
        break;
    }
    case int(TEditMode::emLine):
        // Starts the preview at zero length, so no end cell from an earlier line shows.
        prevCell_ = startCell_;
        strokeActive_ = true;
        break;
    case int(TEditMode::emEllipse):
    case int(TEditMode::emRectangle):
        lastRect_ = {startCell_, startCell_};
        strokeActive_ = true;
        break;
    case int(TEditMode::emZoom): {
        bool closed = false;
        zoomChange(button, true, closed);
        // Once a close has been requested, onMouseDown is not called.
        if (closed) return;
        break;
    }
    default: break;
    }
    if (onMouseDown) onMouseDown(button, buttons, modifiers, x, y);
}

void TZoomEd::ImageMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x, int y)
{
    const QPoint cell = cellAt(x, y);
    const QPoint point = cell + origin();
    // This callback receives picture pixels, whereas onMouseDown receives the raw view
    // coordinates.
    if (onMouseMove) onMouseMove(buttons, modifiers, point.x(), point.y());
    const bool left = buttons & Qt::LeftButton;
    switch (tool_) {
    case int(TEditMode::emSelect):
        if (left && selActive_) {
            cursor_ = kHandGrab;
            // The offset is measured from the previous event, which is why dragOrigin_ moves
            // along. Going from (5, 5) to (7, 6) shifts both corners by (2, 1).
            const QPoint delta = point - dragOrigin_;
            const ZoomRect moved{selRect_.first + delta, selRect_.second + delta};
            showMarker(moved, true);
            dragOrigin_ = point;
            selRect_ = moved;
        } else if (left) {
            // showMarker keeps this rectangle in lastRect_, from which the release takes the new
            // selection.
            showMarker({startCell_ + origin(), point}, true);
        } else if (selActive_) {
            cursor_ = selRect_.contains(point) ? kHandOpen : kCross;
        }
        break;
    case int(TEditMode::emPen):
        if ((left || (buttons & Qt::RightButton)) && cell != startCell_) {
            // startCell_ serves here as the last painted cell, so moves within one magnified pixel
            // don't paint again.
            startCell_ = cell;
            canvas().setPixel(point.x(), point.y(), left ? FGColor : BKColor);
        }
        break;
    case int(TEditMode::emLine):
        if (left) prevCell_ = cell;
        break;
    case int(TEditMode::emEllipse):
    case int(TEditMode::emRectangle):
        if (left) lastRect_ = {startCell_, cell};
        break;
    default: break;
    }
}

void TZoomEd::ImageMouseUp(Qt::MouseButton, Qt::MouseButtons, Qt::KeyboardModifiers, int x, int y)
{
    const QPoint cell = cellAt(x, y);
    const QPoint from = startCell_ + origin();
    const QPoint to = cell + origin();
    switch (tool_) {
    case int(TEditMode::emLine): {
        RasterCanvas c = canvas();
        c.pen = {FGColor, 1, PenStyle::Solid, PenMode::Copy};
        c.moveTo(from.x(), from.y());
        c.lineTo(to.x(), to.y());
        IsDirty = true;
        break;
    }
    case int(TEditMode::emEllipse):
    case int(TEditMode::emRectangle): {
        RasterCanvas c = canvas();
        c.pen = {FGColor, 1, PenStyle::Solid, PenMode::Copy};
        c.brush = {BKColor, FillStyle};
        // The release point is the exclusive corner when dragging right and down: columns 2 to 6
        // draw 2..5.
        if (tool_ == int(TEditMode::emEllipse)) c.ellipse(from.x(), from.y(), to.x(), to.y());
        else c.rectangle(from.x(), from.y(), to.x(), to.y());
        lastRect_ = {};
        IsDirty = true;
        break;
    }
    case int(TEditMode::emPen):
    case int(TEditMode::emFill): IsDirty = IsDirty || strokeActive_; break;
    case int(TEditMode::emSelect):
        if (dragging_) {
            dragging_ = false;
            // No SaveUndo after a drop, so the pasted block isn't recorded as part of the state
            // the next Undo goes back to.
            pasteSelection(selRect_);
            showMarker(selRect_, true);
        } else {
            selActive_ = true;
            selRect_ = lastRect_;
            copySelection(selRect_);
            // Saved after the copy and before any move, giving later drags and the commit a state
            // to return to.
            SaveUndo();
            showMarker(selRect_, true);
            IsDirty = true;
        }
        break;
    default: break;
    }
    // Cleared after the switch because the pen and fill cases read it to set IsDirty.
    strokeActive_ = false;
}

TZoomEd::Overlay TZoomEd::overlay() const
{
    Overlay o;
    if (tool_ == int(TEditMode::emSelect) && markerShown_ && !lastRect_.isEmpty()) o.marker = lastRect_;
    if (strokeActive_ && tool_ == int(TEditMode::emLine)) o.linePreview = {startCell_ + origin(), prevCell_ + origin()};
    if (strokeActive_ && (tool_ == int(TEditMode::emEllipse) || tool_ == int(TEditMode::emRectangle))) {
        // lastRect_ holds view cells for shapes but picture pixels for a selection, so the origin
        // is added here and not to the marker.
        o.shapePreview = ZoomRect{lastRect_.first + origin(), lastRect_.second + origin()};
        o.ellipse = tool_ == int(TEditMode::emEllipse);
    }
    return o;
}

}  // namespace ostra::edit
