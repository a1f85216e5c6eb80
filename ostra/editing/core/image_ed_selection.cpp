// Selections, the floating paste, the pending text, undo and loading.

#include <QFile>
#include <QPolygon>

#include <algorithm>
#include <cstring>
#include <exception>

#include "ostra/editing/core/bitmap_clipboard.h"
#include "ostra/editing/core/image_ed.h"
#include "ostra/editing/core/picture_ops.h"
#include "ostra/editing/core/picture_size.h"
#include "ostra/editing/core/wand_trace.h"
#include "ostra/formats/core/bmp.h"
#include "ostra/formats/core/pixel_access.h"
#include "platform/clipboard_port.h"
#include "platform/prompter.h"

namespace ostra::edit {
namespace {

// What the step does about a floating block or a pending text: nothing, ask whether to
// apply it, keep it as the picture shows it (no question), or (text only) stop the operation.
enum class FloatingStep { None, Ask, KeepAsShown };
// Refuse makes runPendingPaste return false before a question is asked or a snapshot taken.
enum class TextStep { None, Ask, KeepAsShown, Refuse };

// One operation's rules. The snapshot, where wanted, is taken after the answers have been carried
// out.
struct PendingPasteRow {
    FloatingStep floatingStep;
    TextStep textStep;
    bool snapshot;
};

// Which questions each operation asks and whether the step takes the snapshot.
// Operations whose snapshot depends on their own state take it themselves.
constexpr PendingPasteRow pendingPasteRow(PendingPasteOp op)
{
    // There is no default label, so a compiler can warn when a new operation has no row.
    switch (op) {
    case PendingPasteOp::Resample: return {FloatingStep::Ask, TextStep::Ask, true};
    case PendingPasteOp::SetCanvasSize: return {FloatingStep::Ask, TextStep::Ask, true};
    // Selecting changes no pixels, so the last snapshot is left in place.
    case PendingPasteOp::SelectAll: return {FloatingStep::Ask, TextStep::Ask, false};
    // The colour-depth commands snapshot after the step, so No leaves no block in it.
    case PendingPasteOp::SetColorDepth: return {FloatingStep::Ask, TextStep::Ask, true};
    case PendingPasteOp::GrayScale: return {FloatingStep::Ask, TextStep::Ask, true};
    case PendingPasteOp::Negative: return {FloatingStep::Ask, TextStep::Ask, true};
    case PendingPasteOp::BrightnessContrast: return {FloatingStep::Ask, TextStep::Ask, true};
    case PendingPasteOp::ApplyFilter: return {FloatingStep::Ask, TextStep::Ask, true};
    case PendingPasteOp::Colorize: return {FloatingStep::Ask, TextStep::Ask, true};
    // No snapshot here: Rotate and Flip save one themselves once they have a result to show.
    case PendingPasteOp::RotateFlip: return {FloatingStep::Ask, TextStep::Refuse, false};
    // A pending text ends as shown: the pasted block must not be taken for it.
    case PendingPasteOp::Paste: return {FloatingStep::Ask, TextStep::KeepAsShown, true};
    // AddText runs this step only while no text is pending, so there is nothing to ask about one.
    case PendingPasteOp::AddText: return {FloatingStep::Ask, TextStep::None, true};
    case PendingPasteOp::CountColors: return {FloatingStep::None, TextStep::Ask, false};
    // Both replace the picture the block or text was drawn on: a later restore of the
    // snapshot from before them would throw their result away.
    case PendingPasteOp::Crop: return {FloatingStep::KeepAsShown, TextStep::KeepAsShown, true};
    case PendingPasteOp::ZoomHandBack: return {FloatingStep::KeepAsShown, TextStep::KeepAsShown, false};
    case PendingPasteOp::Other: return {FloatingStep::None, TextStep::None, false};
    }
    return {FloatingStep::None, TextStep::None, false};
}

// Anchor (2, 3) and moving corner (10, 8) give (2, 3), (10, 3), (10, 8), (2, 8), (2, 3). The
// moving corner may lie on either side of the anchor.
std::vector<QPoint> rectOutline(QPoint anchor, QPoint moving)
{
    // The two polylines of a frame: along the anchor's row, then along its column.
    return {anchor, {moving.x(), anchor.y()}, moving, {anchor.x(), moving.y()}, anchor};
}

}  // namespace

// --- overlay ---

std::vector<OverlayShape> TImageEd::overlayShapes() const
{
    std::vector<OverlayShape> shapes;
    auto dotted = [&](std::vector<QPoint> points) {
        shapes.push_back({OverlayShape::Kind::DottedPolyline, std::move(points), {}});
    };
    if (EditMode == TEditMode::emPaste) {
        const QPoint topLeft(PasteRect.left, PasteRect.top);
        const QPoint bottomRight(PasteRect.right, PasteRect.bottom);
        dotted(rectOutline(topLeft, bottomRight));
        // The resize handle is left out for a pending text. With right at 100 it spans x 97 to
        // 105, nine pixels, as both corners count.
        if (!textPending_)
            shapes.push_back({OverlayShape::Kind::SolidRect,
                              {},
                              QRect(QPoint(PasteRect.right - 3, PasteRect.bottom - 3),
                                    QPoint(PasteRect.right + 5, PasteRect.bottom + 5))});
    } else if ((EditMode == TEditMode::emSelect || EditMode == TEditMode::emBrush) && dragActive_ && Selecting) {
        dotted(rectOutline({SelX1, SelY1}, {SelX2, SelY2}));
    } else if (HasSelection && !regionExists_) {
        dotted(rectOutline({SelX1, SelY1}, {SelX2, SelY2}));
    }
    // Independent of the chain above, so a region's outline can appear together with the paste
    // frame.
    if (regionExists_) dotted(points_);
    else if (EditMode == TEditMode::emFreeSelect && dragActive_ && Selecting) dotted(points_);
    return shapes;
}

// --- selections ---

QRect TImageEd::ClipRectToPicture() const
{
    // The corners may come in either order and both belong to the selection: dragging from (30,
    // 20) to (10, 5) gives left 10, top 5, width 21, height 16.
    const QRect rect(QPoint(std::min(SelX1, SelX2), std::min(SelY1, SelY2)),
                     QPoint(std::max(SelX1, SelX2), std::max(SelY1, SelY2)));
    return rect & QRect(0, 0, picture_.width(), picture_.height());
}

void TImageEd::SetSelectionRegion(std::span<const QPoint> points)
{
    points_.assign(points.begin(), points.end());
    // Cut before the region is built, so the drawn outline and region_ describe the same shape.
    if (points_.size() > std::size_t(kMaxSelectionPoints)) points_.resize(kMaxSelectionPoints);
    // With the odd-even rule, an area that a self-crossing outline encloses twice lies outside the
    // region.
    region_ = QRegion(QPolygon(QList<QPoint>(points_.begin(), points_.end())), Qt::OddEvenFill);
    regionExists_ = true;
}

// Copies the rectangle, the outline and the region, but no floating block or pending text.
void TImageEd::copySelectionFrom(const TImageEd& other)
{
    SelX1 = other.SelX1;
    SelY1 = other.SelY1;
    SelX2 = other.SelX2;
    SelY2 = other.SelY2;
    HasSelection = other.HasSelection;
    points_ = other.points_;
    region_ = other.region_;
    regionExists_ = other.regionExists_;
}

// points_ keeps the old outline; regionExists_ tells whether it still counts.
void TImageEd::dropRegion()
{
    regionExists_ = false;
    region_ = QRegion();
}

void TImageEd::endSelection()
{
    if (regionExists_) dropRegion();
    HasSelection = false;
}

// For operations that work on the whole picture, where a selection would have no meaning or would
// no longer fit. They call it after runPendingPaste.
void TImageEd::prepareOperation()
{
    HasSelection = false;
    dropRegion();
}

void TImageEd::SelectAll()
{
    if (!runPendingPaste(PendingPasteOp::SelectAll)) return;
    if (regionExists_) {
        dropRegion();
        HasSelection = false;
    }
    Selecting = false;
    SelX1 = 0;
    SelY1 = 0;
    // The corners are inclusive: a picture 100 wide is selected from 0 to 99.
    SelX2 = picture_.width() - 1;
    SelY2 = picture_.height() - 1;
    HasSelection = true;
}

// --- pending paste ---

std::optional<TColor> TImageEd::pasteKey() const
{
    // The transparent colour is that of the block's bottom left pixel. No key means that the block
    // is drawn opaque.
    if (!pasteTransparent_ || pastePicture_.isEmpty()) return std::nullopt;
    const pixel::Rgba c = pixel::readPixel(pastePicture_.scanLine(pastePicture_.height() - 1), 0,
                                           pastePicture_.format(), pastePicture_.colorTable());
    return rgb(c.r, c.g, c.b);
}

void TImageEd::applyFloatingBlock()
{
    // Stretches the block to PasteRect, so a resized frame scales it. pastePicture_ itself is
    // unchanged and can be drawn again at another size without added loss.
    canvas().stretchDraw(pastePicture_, PasteRect.toQRect(), pasteKey());
    pasteShown_ = true;
}

bool TImageEd::liftPendingPaste()
{
    // Restoring is right only while the block is drawn in. Once it is off, later operations may
    // have changed the picture, and the older snapshot would discard their work.
    if (!pasteShown_) return false;
    restoreSnapshot();
    pasteShown_ = false;
    return true;
}

void TImageEd::liftForRedraw()
{
    // Either way undo_ and picture_ are now equal and free of the block: the lift copies the
    // snapshot to the picture, SaveUndo the picture to the snapshot.
    if (!liftPendingPaste()) SaveUndo();
}

void TImageEd::applyPendingPaste()
{
    if (textPending_) {
        // The empty string is not drawn: while a text is pending, AddText uses the text and font
        // saved in savedFont_.
        AddText({}, PasteRect.left, PasteRect.top);
    } else {
        liftForRedraw();
        applyFloatingBlock();
    }
    endPendingPaste();
}

// Changes no pixels; what is drawn in simply becomes part of the picture. Both flags are cleared
// before the tool change, so SetTool runs with nothing pending.
void TImageEd::endPendingPaste()
{
    textPending_ = false;
    pasteShown_ = false;
    SetTool(int(TEditMode::emSelect));
}

void TImageEd::keepPendingPasteAsShown()
{
    // A block that a No has taken off is not in the picture, so it stays armed.
    if (!pasteShown_) return;
    if (EditMode == TEditMode::emPaste) {
        // Saved across the tool change, because callers such as CutSelection and
        // forEachSelectedPixel still need the selection.
        const bool selection = HasSelection;  // what the change works on
        endPendingPaste();
        HasSelection = selection;
    } else if (textPending_) {
        // The text's tool was left; the user's tool stays.
        textPending_ = false;
        pasteShown_ = false;
    }
}

void TImageEd::movePasteRectTo(int left, int top)
{
    // A flipped block or a placed text carries its selection, which Crop cuts.
    if (HasSelection) {
        // Must be worked out before PasteRect is overwritten below. Moving the block from left 10
        // to left 25 adds 15 to both SelX1 and SelX2.
        const int dx = left - PasteRect.left;
        const int dy = top - PasteRect.top;
        SelX1 += dx;
        SelX2 += dx;
        SelY1 += dy;
        SelY2 += dy;
    }
    PasteRect = {left, top, left + PasteRect.width(), top + PasteRect.height()};
}

bool TImageEd::runPendingPaste(PendingPasteOp op)
{
    const PendingPasteRow row = pendingPasteRow(op);
    if (row.textStep == TextStep::Refuse && textPending_) return false;
    // Remembered up front, since a Yes switches the tool away from emPaste and EditMode would no
    // longer tell what was pending.
    const bool floating = EditMode == TEditMode::emPaste && !textPending_;
    if (floating && row.floatingStep == FloatingStep::Ask) {
        if (prompter_.askYesNo(QStringLiteral("Apply selection?"))) {
            IsDirty = true;
            applyPendingPaste();
        } else {
            // No removes the drawing but leaves the block armed, with the paste tool still active.
            liftPendingPaste();
        }
    }
    if (textPending_ && row.textStep == TextStep::Ask) {
        if (prompter_.askYesNo(QStringLiteral("Apply text selection?"))) {
            IsDirty = true;
            applyPendingPaste();
        } else {
            liftPendingPaste();
        }
    }
    if ((floating && row.floatingStep == FloatingStep::KeepAsShown) ||
        (textPending_ && row.textStep == TextStep::KeepAsShown))
        endPendingPaste();
    // Taken after the answer: following a Yes the snapshot includes the applied block, following a
    // No it shows the picture without it.
    if (row.snapshot) SaveUndo();
    return true;
}

// The caller must have saved the snapshot without this block, since lifting it later restores
// undo_. The block starts at the top left corner in its own size, so it is not scaled at first.
void TImageEd::placeFloatingBlock(Bitmap block)
{
    pastePicture_ = std::move(block);
    pasteTransparent_ = Transparent;
    PasteRect = {0, 0, pastePicture_.width(), pastePicture_.height()};
    applyFloatingBlock();
    SetTool(int(TEditMode::emPaste));
    IsDirty = true;
}

// --- clipboard ---

Bitmap TImageEd::regionCopy(PixelFormat format) const
{
    const QRegion clip = region_ & QRegion(0, 0, picture_.width(), picture_.height());
    const QRect box = clip.boundingRect();
    // The conversion is done on a copy, so the picture keeps its format.
    Bitmap source = picture_;
    source.convertTo(format);
    // One column and one row larger than the region's box: a box of 20x10 gives a 21x11 block.
    Bitmap block = makeFreshBitmap(format, box.width() + 1, box.height() + 1, source.colorTable());
    RasterCanvas target(block);
    // A region is a set of rectangles, copied one by one relative to the box. With the box at (40,
    // 30), the rectangle at (45, 30) lands at (5, 0), and pixels outside the region keep the fresh
    // bitmap's value.
    for (const QRect& rect : clip) target.stretchDraw(copyRect(source, rect), rect.translated(-box.topLeft()));
    return block;
}

void TImageEd::writeBlockToClipboard(const Bitmap& block) { writeClipboardBitmap(clipboard_, block); }

void TImageEd::CopySelection()
{
    // Copying a region uses up the selection, while copying a rectangle leaves it in place. With
    // neither, the whole picture is written.
    if (regionExists_) {
        const Bitmap block = regionCopy(PixelFormat::pf32);
        dropRegion();
        HasSelection = false;
        writeBlockToClipboard(block);
        return;
    }
    if (HasSelection) {
        const QRect rect = ClipRectToPicture();
        if (rect.isEmpty()) return;
        writeBlockToClipboard(copyRect(picture_, rect));
        return;
    }
    writeBlockToClipboard(picture_);
}

void TImageEd::CutSelection()
{
    // Without a selection there is nothing to cut, so a floating block or pending text is left
    // alone.
    if (regionExists_ || HasSelection) keepPendingPasteAsShown();
    if (regionExists_) {
        RasterCanvas c = canvas();
        // The pen uses BKColor too, so the outline is cleared along with the inside.
        c.pen = {BKColor, 1, PenStyle::Solid, PenMode::Copy};
        c.brush = {BKColor, BrushStyle::Solid};
        c.polygon(points_);
        dropRegion();
        HasSelection = false;
        IsDirty = true;
        return;
    }
    if (!HasSelection) return;
    SaveUndo();
    // Has to come before the fill, which overwrites the pixels being copied.
    CopySelection();
    const QRect rect = ClipRectToPicture();
    RasterCanvas c = canvas();
    c.brush = {BKColor, FillStyle};
    // The rectangle's right and bottom are inclusive but fillRect's are exclusive, hence the + 1.
    c.fillRect(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1);
    HasSelection = false;
    IsDirty = true;
}

void TImageEd::PasteAsSelection()
{
    // Comes before the step, so a clipboard picture over the cap is met before a question is asked
    // or the snapshot replaced.
    checkClipboardWithinCap(clipboard_);
    runPendingPaste(PendingPasteOp::Paste);
    if (regionExists_) {
        dropRegion();
        IsDirty = true;
    }
    std::optional<Bitmap> block = readClipboardBitmap(clipboard_);
    // If no bitmap can be read, the picture stays as the step left it and no block is placed.
    if (!block) return;
    placeFloatingBlock(std::move(*block));
}

void TImageEd::PasteImage()
{
    checkClipboardWithinCap(clipboard_);
    runPendingPaste(PendingPasteOp::Paste);
    dropRegion();
    std::optional<Bitmap> image = readClipboardBitmap(clipboard_);
    if (image) {
        // Format and palette are saved before the picture is replaced, so the new one can be
        // converted to them. Its size is that of the pasted image.
        const PixelFormat oldFormat = picture_.format();
        const ColorTable oldTable = picture_.colorTable();
        picture_ = std::move(*image);
        picture_.convertTo(oldFormat, oldTable);
    }
    HasSelection = false;
    EditMode = TEditMode::emSelect;
}

// --- text ---

void TImageEd::drawSavedText(int x, int y)
{
    // Draws over the picture as it stands; a copy drawn earlier has to be lifted first or both
    // remain visible.
    RasterCanvas c = canvas();
    c.font = savedFont_;
    c.drawText(x, y, savedFont_.text);
    pasteShown_ = true;
}

void TImageEd::AddText(const QString& text, int x, int y)
{
    if (!textPending_) {
        runPendingPaste(PendingPasteOp::AddText);
    } else {
        // A pending text moves: lift it off the picture before the snapshot, so that
        // neither it nor Undo and "No" keep a copy at the old point.
        liftPendingPaste();
        SaveUndo();
    }
    HasSelection = false;
    dropRegion();
    RasterCanvas c = canvas();
    // A pending text is redrawn with its own font and wording, so neither a changed canvas font
    // nor the text argument affects it.
    c.font = textPending_ ? savedFont_ : font_;
    const QString drawn = textPending_ ? savedFont_.text : text;
    const QSize extent = c.textExtent(drawn);
    c.drawText(x, y, drawn);
    savedFont_ = c.font;
    savedFont_.text = drawn;
    SelX1 = x;
    SelY1 = y;
    // The frame follows the measured extent: a text 60 by 14 placed at (10, 20) gets its far
    // corner at (70, 34).
    SelX2 = x + extent.width();
    SelY2 = y + extent.height();
    PasteRect = {x, y, x + extent.width(), y + extent.height()};
    SetTool(int(TEditMode::emPaste));
    // Set after SetTool, like the two flags below, so the tool change cannot undo them.
    HasSelection = true;
    textPending_ = true;
    pasteShown_ = true;
    IsDirty = true;
}

void TImageEd::SetPicture(Bitmap picture)
{
    // Must run before the replacement: a block still marked as shown would let a later No restore
    // the old snapshot over the new picture.
    keepPendingPasteAsShown();
    picture_ = std::move(picture);
}

// --- undo ---

void TImageEd::SaveUndo()
{
    // There is a single undo level; the previous snapshot is lost.
    undo_ = picture_;
    ++snapshotCount_;
}

void TImageEd::Undo()
{
    HasSelection = false;
    // Compared before the assignment, so an undo that changes nothing does not mark the picture as
    // changed. undo_ is kept, so a second Undo gives the same picture and there is no redo.
    if (picture_ != undo_) IsDirty = true;
    picture_ = undo_;
}

// --- loading ---

void TImageEd::resetState()
{
    SetTool(int(TEditMode::emSelect));
    HasSelection = false;
    Selecting = false;
    textPending_ = false;
    pasteShown_ = false;
    pasteDragging_ = false;
    pasteResizing_ = false;
    dragActive_ = false;
    points_.clear();
    pastePicture_ = Bitmap();
    IsDirty = false;
}

bool TImageEd::LoadFromStream(std::span<const std::uint8_t> bmpFile)
{
    SetTool(int(TEditMode::emSelect));
    HasSelection = false;
    textPending_ = false;
    pasteShown_ = false;
    try {
        picture_ = loadBmp(bmpFile);
    } catch (const std::exception&) {
        // A failed load leaves no picture: the previous one and its snapshot are both discarded.
        picture_ = Bitmap();
        undo_ = Bitmap();
        resetState();
        BitsPerPixel = 0;
        return false;
    }
    // Set before PictureLoaded, so the onFileLoad handler already finds a snapshot that matches
    // the loaded picture.
    undo_ = picture_;
    PictureLoaded();
    return true;
}

bool TImageEd::LoadFromFile(const QString& path)
{
    QFile file(path);
    // An unreadable path goes on as empty input, so LoadFromStream handles failure in one place.
    if (!file.open(QIODevice::ReadOnly)) return LoadFromStream({});
    const QByteArray bytes = file.readAll();
    // The span points into bytes, which lives until the call has returned.
    return LoadFromStream({reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())});
}

void TImageEd::PictureLoaded()
{
    if (onFileLoad) onFileLoad();
    // Follows the handler, so changes it makes to the picture neither count as unsaved nor can be
    // undone; the snapshot below includes them.
    IsDirty = false;
    SaveUndo();
    BitsPerPixel = bitsPerPixelOf(picture_);
}

void TImageEd::TakeZoomPicture(Bitmap picture)
{
    // Ends the pending state while the old picture is still in place and saves no snapshot, so
    // Undo goes back to the one taken earlier.
    runPendingPaste(PendingPasteOp::ZoomHandBack);
    picture_ = std::move(picture);
}

void TImageEd::Assign(Bitmap picture)
{
    picture_ = std::move(picture);
    PictureLoaded();
}

void TImageEd::NewImage(PixelFormat format, int height, int width)
{
    // The parameters are height then width, the reverse of the calls here; swapped arguments would
    // compile without complaint.
    checkNewPictureSize(width, height, format);
    textPending_ = false;
    pasteShown_ = false;
    picture_ = makeFreshBitmap(format, width, height);
    // The snapshot is the blank picture, so Undo cannot bring back the one before it.
    undo_ = picture_;
    HasSelection = false;
    IsDirty = false;
}

}  // namespace ostra::edit
