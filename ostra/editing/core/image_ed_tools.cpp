// The surface's tools: what a press, a move and a release do for each.

#include <algorithm>

#include "ostra/editing/core/cursor_slots.h"
#include "ostra/editing/core/image_ed.h"
#include "ostra/editing/core/wand_trace.h"
#include "ostra/formats/core/round_half_even.h"
#include "platform/prompter.h"

namespace ostra::edit {
using namespace cursor_slots;

// The undo_ picture starts out from the same 105 x 105 24-bit picture, so it is filled from the
// start.
TImageEd::TImageEd(platform::Prompter& prompter, platform::ClipboardPort& clipboard)
    : prompter_(prompter), clipboard_(clipboard)
{
    // Space for a full outline is taken once; freehand moves stop adding points below this count.
    points_.reserve(kMaxSelectionPoints);
    picture_ = makeFreshBitmap(PixelFormat::pf24, 105, 105);
    undo_ = picture_;
}

// The current selection is ended before the ordinal is tested, so a value out of range still ends
// it but leaves the tool and the cursor as they were.
void TImageEd::SetTool(int ordinal)
{
    endSelection();
    if (ordinal < 0 || ordinal >= kEditModeCount) return;
    switch (static_cast<TEditMode>(ordinal)) {
    case TEditMode::emSelect:
        cursor_ = kCross;
        Selecting = false;
        break;
    case TEditMode::emPen: cursor_ = kPencil; break;
    case TEditMode::emFill: cursor_ = kPaint; break;
    case TEditMode::emDropper: cursor_ = kDropper; break;
    case TEditMode::emWand: cursor_ = kWand; break;
    case TEditMode::emZoom: cursor_ = kMagnifier; break;
    default: cursor_ = kCross; break;
    }
    // The brush ordinal is stored as emSelect, so it works as the selection tool, with the cross
    // cursor from the default case.
    EditMode = ordinal == int(TEditMode::emBrush) ? TEditMode::emSelect : static_cast<TEditMode>(ordinal);
    if (EditMode != TEditMode::emPaste && !textPending_) pasteShown_ = false;
}

// Runs the press of the current tool, then the listener. A wand press on a picture that is not
// 24-bit is the one case that returns before the listener is called.
void TImageEd::MouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x,
                         int y)
{
    const bool left = buttons & Qt::LeftButton;
    switch (EditMode) {
    case TEditMode::emSelect:
    case TEditMode::emBrush: selectPress(x, y); break;
    case TEditMode::emPaste: pastePress(x, y); break;
    case TEditMode::emPen: {
        keepPendingPasteAsShown();
        SaveUndo();
        // The colour is picked at the press and kept for the whole stroke: the moves and the
        // release both paint with penColor_, whichever button they report.
        penColor_ = left ? FGColor : BKColor;
        penPos_ = {x, y};
        break;
    }
    case TEditMode::emFill: {
        keepPendingPasteAsShown();
        // Left wins when both buttons are down. With neither, brushColor_ keeps the value of the
        // last fill.
        if (left) brushColor_ = FGColor;
        else if (buttons & Qt::RightButton) brushColor_ = BKColor;
        RasterCanvas c = canvas();
        c.brush = {brushColor_, FillStyle};
        c.floodFillSurface(x, y);
        break;
    }
    case TEditMode::emDropper: {
        const std::optional<TColor> color = canvas().pixel(x, y);
        // A press outside the picture reads no pixel and leaves both colours alone.
        if (!color) break;
        // The two tests are independent, so a press with both buttons down sets both colours.
        if (left) FGColor = *color;
        if (buttons & Qt::RightButton) BKColor = *color;
        break;
    }
    case TEditMode::emLine:
    case TEditMode::emEllipse:
    case TEditMode::emRectangle:
    case TEditMode::emRoundRect: shapePress(buttons, x, y); break;
    case TEditMode::emWand:
        if (!wandPress(buttons, modifiers, x, y)) return;
        break;
    case TEditMode::emFreeSelect: freeSelectPress(buttons, x, y); break;
    case TEditMode::emZoom: break;
    }
    if (onMouseDown) onMouseDown(button, buttons, modifiers, x, y);
}

void TImageEd::MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x, int y)
{
    // Here the listener runs before the tool acts; for a press and a release it runs after.
    if (onMouseMove) onMouseMove(buttons, modifiers, x, y);
    const bool left = buttons & Qt::LeftButton;
    switch (EditMode) {
    case TEditMode::emSelect:
    case TEditMode::emBrush:
        if (left && Selecting) {
            SelX2 = x;
            SelY2 = y;
        }
        break;
    case TEditMode::emPaste: pasteMove(buttons, x, y); break;
    case TEditMode::emPen:
        if (buttons & (Qt::LeftButton | Qt::RightButton)) {
            RasterCanvas c = canvas();
            c.pen = {penColor_, LineWidth, PenStyle::Solid, PenMode::Copy};
            // A stroke is a chain of segments: each move draws from the last point to this one and
            // then makes this one the next start. Drawing only the new point would leave gaps when
            // the mouse moves fast.
            c.moveTo(penPos_.x(), penPos_.y());
            c.lineTo(x, y);
            penPos_ = {x, y};
        }
        break;
    case TEditMode::emLine:
    case TEditMode::emEllipse:
    case TEditMode::emRectangle:
    case TEditMode::emRoundRect:
        if (left && Selecting) shapeMove(x, y);
        break;
    case TEditMode::emFreeSelect:
        // The last slot stays free for the point that closes the outline.
        if (left && Selecting && SelPointCount() < kMaxSelectionPoints - 1) points_.push_back({x, y});
        break;
    default: break;
    }
}

// The mode is read afresh here, as a press may have changed it: a press on the paste handle
// switches to emSelect, so its release goes to selectRelease, which switches back.
void TImageEd::MouseUp(Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x, int y)
{
    switch (EditMode) {
    case TEditMode::emSelect:
    case TEditMode::emBrush: selectRelease(); break;
    case TEditMode::emPaste: pasteRelease(x, y); break;
    case TEditMode::emPen:
        // A click without a move draws no segment, so this pixel is what leaves a dot.
        canvas().setPixel(x, y, penColor_);
        IsDirty = true;
        break;
    case TEditMode::emFill: IsDirty = true; break;
    case TEditMode::emLine:
    case TEditMode::emEllipse:
    case TEditMode::emRectangle:
    case TEditMode::emRoundRect:
        // The last shapeMove has already drawn the final shape into the picture; the release only
        // ends the drag and marks the change.
        HasSelection = false;
        Selecting = false;
        IsDirty = true;
        break;
    case TEditMode::emFreeSelect: freeSelectRelease(); break;
    default: break;
    }
    dragActive_ = false;
    if (onMouseUp) onMouseUp(button, buttons, modifiers, x, y);
}

// An existing rectangle only loses its HasSelection flag here, and Selecting stays as it was.
// Otherwise the press starts a new band. dragActive_ follows Selecting in both cases.
void TImageEd::selectPress(int x, int y)
{
    if (HasSelection && !regionExists_) HasSelection = false;
    else Selecting = true;
    dragActive_ = Selecting;
    // Both corners start at the press point, so the band has no area until a move shifts the
    // second corner.
    SelX1 = SelX2 = x;
    SelY1 = SelY2 = y;
}

// Ends a plain band, or the resize of a pasted block that pastePress routed through the selection
// tool.
void TImageEd::selectRelease()
{
    if (pasteResizing_) {
        // The corners may come in either order, and QRect takes its last pixel inclusively, hence
        // the -1. Corners at x 30 and 10 give pixels 10 to 29, and PasteRect gets left 10 and
        // right 30. In a picture 25 wide the clip shortens that to right 25.
        const QRect band = QRect(QPoint(std::min(SelX1, SelX2), std::min(SelY1, SelY2)),
                                 QPoint(std::max(SelX1, SelX2) - 1, std::max(SelY1, SelY2) - 1)) &
                           QRect(0, 0, picture_.width(), picture_.height());
        PasteRect = {band.left(), band.top(), band.left() + band.width(), band.top() + band.height()};
        applyFloatingBlock();
        EditMode = TEditMode::emPaste;
        pasteResizing_ = false;
    }
    HasSelection = Selecting;
}

// The handle is a 5 x 5 square just past the bottom right corner: with right at 100 it takes x 100
// to 104. PasteRect's right and bottom are exclusive, so it never overlaps the block.
bool TImageEd::inPasteHandle(int x, int y) const
{
    return x >= PasteRect.right && x < PasteRect.right + 5 && y >= PasteRect.bottom && y < PasteRect.bottom + 5;
}

void TImageEd::pastePress(int x, int y)
{
    const bool inside = x >= PasteRect.left && x < PasteRect.right && y >= PasteRect.top && y < PasteRect.bottom;
    if (inside) {
        // The offset and the lift belong to the start of a drag. A release outside the block
        // leaves pasteDragging_ set, so the next press inside goes on with that drag and does not
        // lift again.
        if (!pasteDragging_) {
            grabOffset_ = {x - PasteRect.left, y - PasteRect.top};
            liftForRedraw();
        }
        pasteDragging_ = true;
        return;
    }
    if (inPasteHandle(x, y) && !textPending_) {
        // Always lift the block: Selecting stays set after a release, so it does not tell
        // whether the block is drawn, and a second resize would leave the old block behind.
        liftForRedraw();
        pasteResizing_ = true;
        Selecting = true;
        dragActive_ = true;
        // The band starts as the block's own rectangle. Moves change only SelX2 and SelY2, so the
        // top left corner stays put: a block from (10, 10) to (50, 40) dragged to (70, 60) becomes
        // (10, 10) to (70, 60).
        SelX1 = PasteRect.left;
        SelY1 = PasteRect.top;
        SelX2 = PasteRect.right;
        SelY2 = PasteRect.bottom;
        // In select mode MouseMove stretches the band and selectRelease turns it into the new
        // PasteRect.
        EditMode = TEditMode::emSelect;
        return;
    }
    // A press anywhere else (a pending text's handle zone included) applies the block.
    applyPendingPaste();
}

void TImageEd::pasteMove(Qt::MouseButtons buttons, int x, int y)
{
    const bool inside = x >= PasteRect.left && x < PasteRect.right && y >= PasteRect.top && y < PasteRect.bottom;
    if (inside) {
        // The offset keeps the grabbed point under the mouse: a block at left 40 pressed at x 47
        // has offset 7, so a move to x 60 puts its left at 53.
        if ((buttons & Qt::LeftButton) && pasteDragging_) movePasteRectTo(x - grabOffset_.x(), y - grabOffset_.y());
        cursor_ = kHandOpen;
        return;
    }
    cursor_ = inPasteHandle(x, y) ? kResizer : kCross;
}

void TImageEd::pasteRelease(int x, int y)
{
    // The right and bottom edges count as inside here, one pixel more than in pastePress and
    // pasteMove.
    const bool inside = x >= PasteRect.left && x <= PasteRect.right && y >= PasteRect.top && y <= PasteRect.bottom;
    if (!inside) {
        prompter_.beep();
        return;
    }
    IsDirty = true;
    // The block is moved to the release point before it is drawn, since the drawing takes its
    // place from PasteRect.
    movePasteRectTo(x - grabOffset_.x(), y - grabOffset_.y());
    if (textPending_) drawSavedText(PasteRect.left, PasteRect.top);
    else applyFloatingBlock();
    pasteDragging_ = false;
}

void TImageEd::shapePress(Qt::MouseButtons buttons, int x, int y)
{
    if (!(buttons & Qt::LeftButton)) return;
    keepPendingPasteAsShown();
    if (HasSelection) {
        HasSelection = false;
        SaveUndo();
    }
    shapeAnchor_ = {x, y};
    Selecting = true;
    SaveUndo();
    if (EditMode == TEditMode::emLine) lineStart_ = {x, y};
}

void TImageEd::shapeMove(int x, int y)
{
    // Going back to the snapshot first keeps the shapes of earlier moves from piling up in the
    // picture.
    restoreSnapshot();
    RasterCanvas c = canvas();
    c.pen = {FGColor, LineWidth, LineStyle, PenMode::Copy};
    c.brush = {BKColor, FillStyle};
    const int ax = shapeAnchor_.x();
    const int ay = shapeAnchor_.y();
    switch (EditMode) {
    case TEditMode::emLine:
        c.moveTo(lineStart_.x(), lineStart_.y());
        c.lineTo(x, y);
        break;
    case TEditMode::emEllipse: c.ellipse(ax, ay, x, y); break;
    case TEditMode::emRectangle: c.rectangle(ax, ay, x, y); break;
    case TEditMode::emRoundRect: {
        const int w = x - ax;
        const int h = y - ay;
        // The corners take about 40% of each side: 50 wide gives 50 - 30 = 20. A drag to the left
        // gives -50 + 30 = -20, and roundRect drops the sign.
        c.roundRect(ax, ay, x, y, w - int(roundHalfEven(0.6 * w)), h - int(roundHalfEven(0.6 * h)));
        break;
    }
    default: break;
    }
}

// Returns false only for a picture that is not 24-bit, which tells MouseDown to skip its listener.
bool TImageEd::wandPress(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x, int y)
{
    if (picture_.format() != PixelFormat::pf24) {
        prompter_.error(QStringLiteral("Magic Wand works only on 24Bpp Images"));
        return false;
    }
    const bool left = buttons & Qt::LeftButton;
    const bool right = buttons & Qt::RightButton;
    // While a region exists a press never traces. A left press outside it or a right press
    // anywhere drops it, unless Shift is held, and a new trace takes another press.
    if (regionExists_) {
        const bool outside = !region_.contains(QPoint(x, y));
        if (((outside && left) || right) && !(modifiers & Qt::ShiftModifier)) dropRegion();
        return true;
    }
    if (!left) return true;
    std::vector<QPoint> outline;
    switch (traceWand(picture_, x, y, Tolerance, outline)) {
    case WandTraceResult::Ok:
        HasSelection = false;
        if (!outline.empty()) SetSelectionRegion(outline);
        break;
    case WandTraceResult::TooComplex: prompter_.error(QStringLiteral("Selection too complex")); break;
    case WandTraceResult::NotRgb24: break;
    }
    return true;
}

void TImageEd::freeSelectPress(Qt::MouseButtons buttons, int x, int y)
{
    const bool left = buttons & Qt::LeftButton;
    const bool right = buttons & Qt::RightButton;
    if (regionExists_) {
        const bool outside = !region_.contains(QPoint(x, y));
        if ((outside && left) || right) {
            dropRegion();
            Selecting = false;
        } else {
            dragActive_ = Selecting;
        }
        return;
    }
    // The left button must be the only one down, so a press with both starts no outline.
    if (buttons != Qt::LeftButton) return;
    HasSelection = false;
    shapeAnchor_ = {x, y};
    points_.assign(1, QPoint(x, y));
    Selecting = true;
    dragActive_ = true;
    keepPendingPasteAsShown();
    SaveUndo();
}

void TImageEd::freeSelectRelease()
{
    if (!Selecting) {
        HasSelection = false;
        return;
    }
    HasSelection = true;
    // The outline is closed on a copy by repeating its first point, so points_ itself stays open.
    std::vector<QPoint> outline = points_;
    if (!outline.empty()) outline.push_back(outline.front());
    SetSelectionRegion(outline);
}

}  // namespace ostra::edit
