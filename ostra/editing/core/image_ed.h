#pragma once
// The editing surface's model: one picture, the tools that draw on it with the
// mouse, selections, the floating paste, the pending text, one undo snapshot,
// and the picture operations and effects. Frames and rubber bands are an
// overlay (overlayShapes()); nothing but real drawing changes the picture.
// Field names follow the surface's published properties.

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "ostra/editing/core/color_helpers.h"
#include "ostra/editing/core/edit_mode.h"
#include "ostra/editing/core/filter_kernel.h"
#include "ostra/editing/core/font_data.h"
#include "ostra/editing/core/raster_canvas.h"
#include "ostra/formats/core/bitmap.h"
#include "ostra/formats/core/progress_ui.h"
#include "ostra/formats/core/pump_hook.h"

namespace platform {
class Prompter;
class ClipboardPort;
}  // namespace platform

namespace ostra::edit {

class RandomSource;

// Left, top, right, bottom; right and bottom exclusive.
struct TRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    QRect toQRect() const { return QRect(left, top, right - left, bottom - top); }
    bool operator==(const TRect&) const = default;
};

// What the widget draws over the picture.
struct OverlayShape {
    enum class Kind { DottedPolyline, SolidRect };
    Kind kind = Kind::DottedPolyline;
    std::vector<QPoint> points;  // DottedPolyline
    QRect rect;                  // SolidRect, inclusive of both corners
};

// The operations that begin with the pending-paste step; each row says which
// questions it asks and whether the step takes the snapshot.
enum class PendingPasteOp {
    Resample,
    SetCanvasSize,
    SelectAll,
    SetColorDepth,
    GrayScale,
    Negative,
    BrightnessContrast,
    ApplyFilter,
    Colorize,
    RotateFlip,
    Paste,
    AddText,
    CountColors,
    Crop,
    ZoomHandBack,
    Other,
};

class TImageEd {
public:
    TImageEd(platform::Prompter& prompter, platform::ClipboardPort& clipboard);

    // --- published state ---
    bool Transparent = false;
    std::uint8_t Tolerance = 32;
    TEditMode EditMode = TEditMode::emSelect;
    TColor BKColor = kWhite;
    TColor FGColor = kBlack;
    BrushStyle FillStyle = BrushStyle::Solid;
    int LineWidth = 1;
    PenStyle LineStyle = PenStyle::Solid;
    bool IsDirty = false;
    int BitsPerPixel = 0;
    bool HasSelection = false;
    bool Selecting = false;
    int SelX1 = 0, SelY1 = 0, SelX2 = 0, SelY2 = 0;
    TRect PasteRect;
    int tag = 0;
    // A 15-bit picture whose words carry opacity in their top bit (an A1R5G5B5 entry):
    // what is painted stays opaque; the other pixels keep their bit.
    bool OpacityInTopBit = false;

    // Events: onMouseMove fires before the tool handles a move, the others after.
    std::function<void(Qt::MouseButton, Qt::MouseButtons, Qt::KeyboardModifiers, int, int)> onMouseDown;
    std::function<void(Qt::MouseButtons, Qt::KeyboardModifiers, int, int)> onMouseMove;
    std::function<void(Qt::MouseButton, Qt::MouseButtons, Qt::KeyboardModifiers, int, int)> onMouseUp;
    std::function<void()> onFileLoad;

    // Injected services of the colour reduction and plasma; empty in tests.
    void setProgressFactory(ProgressFactory factory) { progressFactory_ = std::move(factory); }
    void setPumpHook(PumpHook hook) { pumpHook_ = std::move(hook); }
    void setRandomSource(RandomSource* random) { random_ = random; }

    const Bitmap& picture() const { return picture_; }
    // Sets the picture; IsDirty stays. A floating block or pending text drawn in is kept
    // as shown, since the new picture was made from it: no later press or answer brings
    // back the snapshot from before.
    void SetPicture(Bitmap picture);
    // The zoom editor's hand-back: a floating block or pending text is kept as the
    // zoom editor showed it, so nothing later restores a picture without the zoom
    // edits; IsDirty stays.
    void TakeZoomPicture(Bitmap picture);
    // Sets the picture and runs PictureLoaded.
    void Assign(Bitmap picture);
    const Bitmap& undoPicture() const { return undo_; }
    int cursorSlot() const { return cursor_; }
    const FontData& canvasFont() const { return font_; }
    void setCanvasFont(const FontData& font) { font_ = font; }

    // Region and free outline.
    bool hasRegion() const { return regionExists_; }
    const QRegion& SelRegion() const { return region_; }
    std::span<const QPoint> SelPoints() const { return {points_.data(), points_.size()}; }
    int SelPointCount() const { return static_cast<int>(points_.size()); }
    void SetSelectionRegion(std::span<const QPoint> points);
    // The colourizer's preview copies the target's selection.
    void copySelectionFrom(const TImageEd& other);

    // Floating block and pending text.
    const Bitmap& pastePicture() const { return pastePicture_; }
    bool textPending() const { return textPending_; }
    const FontData& savedFont() const { return savedFont_; }
    bool pasteDragging() const { return pasteDragging_; }
    int snapshotCount() const { return snapshotCount_; }

    // --- tools and mouse ---
    void SetTool(int ordinal);
    void MouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x, int y);
    void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x, int y);
    void MouseUp(Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x, int y);

    // --- selection, clipboard, text, undo, loading ---
    std::vector<OverlayShape> overlayShapes() const;
    // The rectangle selection, normalised and clipped; empty outside the picture.
    QRect ClipRectToPicture() const;
    void SelectAll();
    void CopySelection();
    void CutSelection();
    void PasteAsSelection();
    void PasteImage();
    void AddText(const QString& text, int x, int y);
    void SaveUndo();
    void Undo();
    bool LoadFromFile(const QString& path);
    bool LoadFromStream(std::span<const std::uint8_t> bmpFile);
    void PictureLoaded();
    void NewImage(PixelFormat format, int height, int width);
    // The pending-paste step; false when the operation must not go on.
    bool runPendingPaste(PendingPasteOp op);
    // Before a change that asks nothing (a drawing tool's press, cut, colour replacement,
    // emboss, plasma, a palette edit): a floating block or pending text drawn in becomes
    // part of the picture, so no later press or answer takes the change back. The
    // selection stays.
    void keepPendingPasteAsShown();

    // --- picture operations ---
    void Resample(int width, int height);
    void SetCanvasSize(int width, int height);
    void Crop();
    void Rotate(int degrees);
    void Flip(bool horizontal, bool vertical);
    void SetColorDepth(PixelFormat format, int colorCount);
    int CountColors();
    void GrayScale();
    void Negative();
    void ReplaceColor(TColor oldColor, TColor newColor);
    void ReplaceColorIndex(int oldIndex, int newIndex);

    // --- effects ---
    void ApplyFilter(const TFilterKernel& kernel);
    void BrightnessContrast(int contrast, int brightness);
    void ColorizeRGB(int red, int green, int blue);
    void ColorizeHSV(int hue, int saturation, int value);
    void ApplyEmboss(int depth, bool useImageColors, double azimuth, double elevation);
    void FillPlasma(int roughness);

private:
    // Tools.
    void selectPress(int x, int y);
    void selectRelease();
    void pastePress(int x, int y);
    void pasteMove(Qt::MouseButtons buttons, int x, int y);
    void pasteRelease(int x, int y);
    void shapePress(Qt::MouseButtons buttons, int x, int y);
    void shapeMove(int x, int y);
    bool wandPress(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x, int y);
    void freeSelectPress(Qt::MouseButtons buttons, int x, int y);
    void freeSelectRelease();
    bool inPasteHandle(int x, int y) const;

    // Selection helpers.
    void endSelection();
    void dropRegion();
    void prepareOperation();
    void restoreSnapshot() { picture_ = undo_; }
    void applyFloatingBlock();
    // Takes a floating block or pending text that is drawn in off the picture (back to
    // the snapshot); false when it was not drawn in.
    bool liftPendingPaste();
    // Before the block or text is drawn again: the snapshot becomes the picture without
    // it, as it is now (a No may have taken it out before later operations).
    void liftForRedraw();
    // Draws the floating block or pending text onto the picture as it is, then ends it.
    void applyPendingPaste();
    // Ends the floating block or pending text as the picture shows it.
    void endPendingPaste();
    void movePasteRectTo(int left, int top);
    void drawSavedText(int x, int y);
    void placeFloatingBlock(Bitmap block);
    std::optional<TColor> pasteKey() const;
    Bitmap regionCopy(PixelFormat format) const;
    void writeBlockToClipboard(const Bitmap& block);
    void resetState();
    // The replacements' walk over a rectangle selection or a region (which it drops).
    void forEachSelectedPixel(const std::function<void(int, int)>& visit);
    // The colourizers' walk over the selection, the region's box or the picture.
    void colorize(const std::function<Bgr(Bgr)>& change);
    RasterCanvas canvas()
    {
        RasterCanvas c(picture_);
        c.opacityInTopBit = OpacityInTopBit;
        return c;
    }

    platform::Prompter& prompter_;
    platform::ClipboardPort& clipboard_;
    ProgressFactory progressFactory_;
    PumpHook pumpHook_;
    RandomSource* random_ = nullptr;

    Bitmap picture_;
    Bitmap undo_;
    int cursor_ = 3;
    FontData font_ = defaultCanvasFont();

    std::vector<QPoint> points_;
    QRegion region_;
    bool regionExists_ = false;

    Bitmap pastePicture_;
    bool pasteTransparent_ = false;
    bool pasteDragging_ = false;
    bool pasteResizing_ = false;
    bool textPending_ = false;
    // The floating block or pending text is drawn in, over the snapshot; a No takes it
    // out and it stays armed until drawn again. Read only while one is pending.
    bool pasteShown_ = false;
    FontData savedFont_;
    QPoint grabOffset_;
    QPoint shapeAnchor_;
    QPoint lineStart_;

    // Whether a button is down on a dragging tool (rubber band, free trail).
    bool dragActive_ = false;
    TColor penColor_ = kBlack;
    QPoint penPos_;
    TColor brushColor_ = kWhite;
    int snapshotCount_ = 0;
};

}  // namespace ostra::edit
