// Whole-picture and selection operations: size, orientation, colours.

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ostra/editing/core/bitmap_clipboard.h"
#include "ostra/editing/core/image_ed.h"
#include "ostra/editing/core/picture_ops.h"
#include "ostra/editing/core/picture_size.h"
#include "platform/prompter.h"

namespace ostra::edit {

// Resizes, cuts, turns, mirrors, counts and recolours the picture, on the region, the rectangle
// selection or the whole picture, depending on the operation. A pending block or text is dealt
// with before pixels change, by runPendingPaste or, for the colour replacements, by
// keepPendingPasteAsShown. Rotating or flipping a rectangle selection leaves the result as a
// floating block, with the snapshot holding the picture without it, so it can still be moved or
// taken off.
void TImageEd::SetCanvasSize(int width, int height)
{
    // Comes before the question and the snapshot, so a rejected size leaves the picture and the
    // undo state as they were.
    checkNewPictureSize(width, height, picture_.format());
    runPendingPaste(PendingPasteOp::SetCanvasSize);
    prepareOperation();
    const int oldWidth = picture_.width();
    const int oldHeight = picture_.height();
    picture_.resize(width, height);
    RasterCanvas c = canvas();
    c.brush = {kWhite, BrushStyle::Solid};
    if (width > oldWidth) c.fillRect(oldWidth, 0, width, height);
    // The right strip already covers the new corner. Growing 100x80 to 150x120 fills x 100 to 149
    // over the full height, then x 0 to 99 for y 80 to 119.
    if (height > oldHeight) c.fillRect(0, oldHeight, std::min(width, oldWidth), height);
    IsDirty = true;
}

void TImageEd::Crop()
{
    if (!HasSelection || regionExists_) return;
    // Read before the step, which may end the floating block and switch the tool.
    const QRect rect = ClipRectToPicture();
    runPendingPaste(PendingPasteOp::Crop);
    HasSelection = false;
    if (rect.isEmpty()) return;
    picture_ = copyRect(picture_, rect);
    IsDirty = true;
}

void TImageEd::Rotate(int degrees)
{
    // A pending text stops the rotation here; a floating block is asked about instead.
    if (!runPendingPaste(PendingPasteOp::RotateFlip)) return;
    const double radians = degrees * 2 * std::numbers::pi / 360;
    const Bgr fill = ColorToPixel(BKColor);
    std::optional<Bitmap> block;
    if (regionExists_) {
        // The copy reads region_, so it has to be made before the region is dropped.
        block = regionCopy(picture_.format());
        dropRegion();
        HasSelection = false;
    } else if (HasSelection) {
        const QRect rect = ClipRectToPicture();
        if (!rect.isEmpty()) block = copyRect(picture_, rect);
    } else {
        // Without a result from RotateBitmap the picture, the snapshot and IsDirty stay as they
        // are.
        if (std::optional<Bitmap> rotated = RotateBitmap(picture_, fill, radians)) {
            SaveUndo();
            picture_ = std::move(*rotated);
            IsDirty = true;
        }
        return;
    }
    if (!block) return;
    std::optional<Bitmap> rotated = RotateBitmap(*block, fill, radians);
    if (!rotated) return;
    // The block goes to the clipboard as before, and straight into the paste.
    writeClipboardBitmap(clipboard_, *rotated);
    // Takes the snapshot that RotateFlip leaves out. It must hold the picture before the block is
    // drawn, because lifting the block restores it.
    runPendingPaste(PendingPasteOp::Paste);
    placeFloatingBlock(std::move(*rotated));
}

void TImageEd::Flip(bool horizontal, bool vertical)
{
    if (!runPendingPaste(PendingPasteOp::RotateFlip)) return;
    if (regionExists_) return;
    if (picture_.format() != PixelFormat::pf8 && picture_.format() != PixelFormat::pf24) {
        prompter_.error(QStringLiteral("Flip allowed on 8bpp or 24Bpp only"));
        return;
    }
    if (HasSelection) {
        const QRect rect = ClipRectToPicture();
        if (rect.isEmpty()) return;
        Bitmap result = mirrored(copyRect(picture_, rect), horizontal, vertical);
        SaveUndo();
        writeClipboardBitmap(clipboard_, result);
        pastePicture_ = std::move(result);
        pasteTransparent_ = Transparent;
        // The mirrored block lies exactly over its source rectangle, unlike a pasted one, which
        // starts at the top left corner.
        PasteRect = {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
        applyFloatingBlock();
        SetTool(int(TEditMode::emPaste));
        // Set after the tool change so that the block carries its selection; movePasteRectTo then
        // shifts both together.
        HasSelection = true;
    } else {
        SaveUndo();
        picture_ = mirrored(picture_, horizontal, vertical);
    }
    IsDirty = true;
}

int TImageEd::CountColors()
{
    // Asks about a pending text but not about a floating block, whose pixels are counted as shown.
    // No snapshot is taken, since counting changes nothing.
    runPendingPaste(PendingPasteOp::CountColors);
    return CountDistinctColors(picture_);
}

void TImageEd::Negative()
{
    runPendingPaste(PendingPasteOp::Negative);
    RasterCanvas c = canvas();
    if (regionExists_) {
        // The region and its closed outline, each pixel once.
        const QRect box = (region_.boundingRect() | QPolygon(QList<QPoint>(points_.begin(), points_.end())).boundingRect())
                              .adjusted(-1, -1, 1, 1) &
                          QRect(0, 0, picture_.width(), picture_.height());
        if (!box.isEmpty()) {
            QImage mask(box.size(), QImage::Format_ARGB32_Premultiplied);
            mask.fill(Qt::transparent);
            {
                // The inner scope ends the painter before the mask is read.
                QPainter painter(&mask);
                painter.translate(-box.topLeft());
                painter.setClipRegion(region_);
                painter.fillRect(box, Qt::black);
                // The outline can lie outside the region's own pixels, so it is drawn unclipped.
                // Where it overlaps the fill the mask merely stays black, so no pixel is inverted
                // twice and thereby restored.
                painter.setClipping(false);
                painter.setPen(QPen(Qt::black, 0));
                std::vector<QPoint> closed = points_;
                if (!closed.empty()) closed.push_back(closed.front());
                painter.drawPolyline(closed.data(), int(closed.size()));
            }
            c.invert(mask, box.topLeft());
        }
        HasSelection = false;
    } else if (HasSelection) {
        c.invert(QRegion(ClipRectToPicture()));
    } else {
        c.invert(QRegion(0, 0, picture_.width(), picture_.height()));
    }
    IsDirty = true;
}

void TImageEd::forEachSelectedPixel(const std::function<void(int, int)>& visit)
{
    // With nothing selected the replacements do nothing and save no snapshot.
    if (!regionExists_ && !HasSelection) return;
    keepPendingPasteAsShown();
    // Clearing the flag does not disturb the box below: ClipRectToPicture reads the corner fields,
    // not HasSelection.
    HasSelection = false;
    SaveUndo();
    const QRect pictureRect(0, 0, picture_.width(), picture_.height());
    const bool regionOnly = regionExists_;
    // A region's box comes from its outline and is only a search area; region_.contains decides
    // pixel by pixel.
    const QRect box = regionOnly
                          ? QPolygon(QList<QPoint>(points_.begin(), points_.end())).boundingRect() & pictureRect
                          : ClipRectToPicture();
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (!regionOnly || region_.contains(QPoint(x, y))) visit(x, y);
    dropRegion();
    IsDirty = true;
}

void TImageEd::ReplaceColor(TColor oldColor, TColor newColor)
{
    const Bgr from = ColorToPixel(oldColor);
    const Bgr to = ColorToPixel(newColor);
    forEachSelectedPixel([&](int x, int y) {
        // Replaces exact matches only; a colour one step away in a single channel stays.
        if (GetPixel24(picture_, x, y) == from) SetPixel24(picture_, x, y, to);
    });
}

void TImageEd::ReplaceColorIndex(int oldIndex, int newIndex)
{
    forEachSelectedPixel([&](int x, int y) {
        if (GetPixelIndex(picture_, x, y) == oldIndex) SetPixelIndex(picture_, x, y, newIndex);
    });
}

}  // namespace ostra::edit
