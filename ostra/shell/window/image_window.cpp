/*
 * Hosts one picture's editing surface and links it to the main window's shared settings, colour
 * buttons, menus and panels. Mouse callbacks from the surface update the status line, pick colours
 * or open a zoom editor that takes the surface's place. While that editor is open it holds the
 * picture being edited, and zoomEditorClosing brings the picture and its dirty flag back. Code
 * that saves, closes or edits a palette must therefore deal with the zoom editor first. Colours
 * chosen by any route end in takeColour, which keeps button and settings equal.
 */
#include "ostra/shell/window/image_window.h"

#include <algorithm>
#include <utility>

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QAction>
#include <QVBoxLayout>

#include "ostra/formats/core/log_palette.h"
#include "ostra/formats/core/picture_helpers.h"
#include "ostra/formats/qt/event_pump.h"
#include "ostra/formats/qt/status_dialogue.h"
#include "ostra/shell/window/activation_view.h"
#include "ostra/shell/toolbox/color_picker.h"
#include "ostra/shell/window/ostra_parent.h"
#include "ostra/editing/widgets/color_btn.h"
#include "ostra/shell/shell_constants.h"

namespace ostra::shell {

namespace {
// The palette index of a pixel of a 4- or 8-bit picture (low byte); nothing otherwise.
std::optional<int> paletteIndexAt(const Bitmap& picture, int x, int y)
{
    // The bounds are tested before scanLine is reached, because a click in the zoom editor can map
    // to a point outside the picture.
    const PixelFormat format = picture.format();
    if ((format != PixelFormat::pf4 && format != PixelFormat::pf8) || x < 0 || y < 0 || x >= picture.width() ||
        y >= picture.height())
        return std::nullopt;
    return indexAt(picture.scanLine(y), x, format) & 0xFF;
}
}  // namespace

ImageWindow::ImageWindow(TOstraParent& owner)
    : owner_(owner), recentFiles_(*owner.services().recentFiles, owner.settings().filesInMRUList)
{
    setWindowTitle(QStringLiteral("OstraChild"));
    setAttribute(Qt::WA_DeleteOnClose);
    QFont windowFont = font();
    windowFont.setFamily(owner.tahomaInstalled() ? QStringLiteral("Tahoma") : QStringLiteral("MS Sans Serif"));
    setFont(windowFont);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    OstraImage = new edit::TImageEdWidget(*owner.services().prompter, *owner.services().clipboard, this);
    image().Transparent = true;
    // A long colour reduction shows its progress window and keeps the program painted.
    image().setProgressFactory(qtProgressFactory());
    image().setPumpHook(qtEventPump());
    layout->addWidget(OstraImage, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addStretch(1);
    StatusBar1 = new QLabel(this);
    StatusBar1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StatusBar1->setFixedHeight(StatusBar1->sizeHint().height() + 2);
    layout->addWidget(StatusBar1);
    image().onMouseMove = [this](Qt::MouseButtons, Qt::KeyboardModifiers, int x, int y) { surfaceMouseMove(x, y); };
    image().onMouseDown = [this](Qt::MouseButton button, Qt::MouseButtons, Qt::KeyboardModifiers, int x, int y) {
        surfaceMouseDown(button, x, y);
    };
    image().onMouseUp = [this](Qt::MouseButton, Qt::MouseButtons, Qt::KeyboardModifiers, int x, int y) {
        surfaceMouseUp(x, y);
    };
    // FormCreate: the main colour buttons take no palette index.
    owner.fgColorButton()->CurrIndex = edit::kNoPaletteIndex;
    owner.bkColorButton()->CurrIndex = edit::kNoPaletteIndex;
}

ImageWindow::~ImageWindow()
{
    // Nothing reaches this window from a zoom editor that outlives it.
    if (ZoomEditor) ZoomEditor->disconnect(this);
}

QMdiSubWindow* ImageWindow::subWindow() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

void ImageWindow::setCaption(const QString& caption) { setWindowTitle(caption); }

QSize ImageWindow::sizeHint() const
{
    const Bitmap& picture = image().picture();
    const QSize content = ZoomEditor ? ZoomEditor->size() : QSize(picture.width(), picture.height());
    return content + QSize(1, 1 + StatusBar1->height());
}

// Both flags are read because zoom edits reach the surface's flag only when the zoom editor
// closes.
bool ImageWindow::isDirty() const { return image().IsDirty || (ZoomEditor && ZoomEditor->model().IsDirty); }

void ImageWindow::keepAsFailedOpen()
{
    // Named as File > New names a picture, so nothing refers to the unread file.
    FilePath = owner_.services().programFolder + u'/' + QString::fromLatin1(kUntitledFileName);
    NeverSaved = true;
    // With the flag cleared, closeQuery lets this window go without asking to save.
    image().IsDirty = false;
}

void ImageWindow::sizeToPicture()
{
    OstraImage->refresh();
    fitFrame();
}

void ImageWindow::fitFrame()
{
    updateGeometry();
    QMdiSubWindow* sub = subWindow();
    // A maximized or minimized frame keeps its state; its content follows it.
    if (sub && (sub->isMaximized() || sub->isMinimized())) return;
    resize(sizeHint());
    if (!sub) return;
    // Qt adds the frame; the whole frame stays inside the MDI area, so its
    // buttons and the zoom editor's scroll bars can be reached.
    sub->adjustSize();
    QMdiArea* area = sub->mdiArea();
    if (!area) return;
    const QSize room = area->viewport()->size();
    // An area that has no size yet would shrink the frame to nothing.
    if (room.isEmpty()) return;
    // The size is limited before the position. That keeps room minus frame at zero or more, as
    // std::clamp needs a lower bound no greater than the upper one. In a room 800 wide, a frame
    // 1000 wide becomes 800 and its left edge goes to 0.
    QRect frame(sub->pos(), sub->size().boundedTo(room));
    frame.moveLeft(std::clamp(frame.left(), 0, room.width() - frame.width()));
    frame.moveTop(std::clamp(frame.top(), 0, room.height() - frame.height()));
    sub->setGeometry(frame);
}

// Loads the shared settings into this window's surface, since they may have changed while another
// window was active, then shows this picture's data in the main window. The action states are
// updated last.
void ImageWindow::FormActivate()
{
    EditorSettings& s = owner_.settings();
    edit::TImageEd& ed = image();
    ed.BKColor = s.currentBKColor;
    ed.FGColor = s.currentFGColor;
    // The tool setting is shared by the windows, so it can still say paste when this surface has
    // no selection to paste; tool 0 replaces it.
    if (!ed.HasSelection && s.currentTool == static_cast<int>(edit::TEditMode::emPaste)) s.currentTool = 0;
    ed.LineWidth = s.penWidth;
    ed.LineStyle = static_cast<edit::PenStyle>(s.penStyle);
    ed.FillStyle = static_cast<edit::BrushStyle>(s.brushStyle);
    ed.Tolerance = s.tolerance;
    ed.Transparent = s.pasteTransparent;
    recentFiles_.setMaximum(s.filesInMRUList);

    const Bitmap& picture = ed.picture();
    const ActivationView view =
        activationView({picture.format(), picture.width(), picture.height(), ed.tag, shpiType, Tag});
    owner_.action("actColorsEditTransp")->setEnabled(view.editTransparencyEnabled);
    owner_.panel(1)->setText(view.panel1);
    owner_.panel(2)->setText(view.panel2);
    if (view.captionTag)
        owner_.setWindowTitle(QString::fromLatin1(kTitleText) + " - " + QFileInfo(FilePath).fileName() +
                              *view.captionTag);
    owner_.UpdateActionStates();
}

// Returns true when the window may go. It runs both for the close of a single window and for the
// close of the main window, and it does not close anything itself apart from the zoom editor.
bool ImageWindow::closeQuery()
{
    if (!isDirty()) return true;
    const QString question = QString::fromLatin1(kSaveChangesQuestion).arg(QFileInfo(FilePath).fileName());
    switch (owner_.services().prompter->message(question, {}, platform::MessageIcon::Question,
                                                platform::MessageButtons::YesNoCancel)) {
    case platform::Answer::Yes:
        // The zoom editor hands back first, so the save writes its edits.
        closeZoomEditor();
        // A save that ends in any outcome but Written, such as one given up halfway, keeps the
        // window open.
        return owner_.services().saving->saveWindow(*this) == SaveOutcome::Written;
    // The dirty flags stay set, so if another window then stops the program from closing, this one
    // still counts as changed.
    case platform::Answer::No: return true;
    default: return false;
    }
}

void ImageWindow::FormKeyUp(int key)
{
    if (key != Qt::Key_Escape) return;
    image().Undo();
    image().SetTool(static_cast<int>(edit::TEditMode::emSelect));
    OstraImage->refresh();
}

bool ImageWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Keys reach the MDI frame, not this content, when the frame has the focus; a
    // key of the picture or the zoom editor passes the frame on its way up too. A
    // release whose press went elsewhere (the Escape that closed a dialog) is not ours.
    if (watched == subWindow() && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape) return false;
        if (event->type() == QEvent::KeyPress) {
            // The press itself is passed on; it is only remembered, so that the release can be
            // matched to it.
            escapePressedHere_ = true;
            return false;
        }
        // Reading the flag also clears it, so one press leads to at most one undo. The release is
        // consumed either way.
        if (std::exchange(escapePressedHere_, false)) FormKeyUp(Qt::Key_Escape);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Shows the pointer position, or the growing rectangle while one is being dragged. Once a
// selection exists the text is left alone, so its final size stays readable.
void ImageWindow::surfaceMouseMove(int x, int y)
{
    const edit::TImageEd& ed = image();
    if (ed.HasSelection) return;
    // Both corners belong to the selection, hence the + 1: from column 10 to column 19 is 10
    // pixels wide.
    if (ed.Selecting)
        StatusBar1->setText(QStringLiteral("(%1,%2) - (%3,%4) | (%5,%6)")
                                .arg(ed.SelX1)
                                .arg(ed.SelY1)
                                .arg(ed.SelX2)
                                .arg(ed.SelY2)
                                .arg(ed.SelX2 - ed.SelX1 + 1)
                                .arg(ed.SelY2 - ed.SelY1 + 1));
    else
        StatusBar1->setText(QStringLiteral("(%1,%2)").arg(x).arg(y));
}

// Acts for the dropper tool only, with the left button for the foreground and the right one for
// the background. The colour is read from the surface's own FGColor or BKColor; only the palette
// index is looked up in the picture. One-bit pictures are ignored.
void ImageWindow::surfaceMouseDown(Qt::MouseButton button, int x, int y)
{
    edit::TImageEd& ed = image();
    if (ed.EditMode != edit::TEditMode::emDropper) return;
    if (button != Qt::LeftButton && button != Qt::RightButton) return;
    const bool foreground = button == Qt::LeftButton;
    const Bitmap& picture = ed.picture();
    const PixelFormat format = picture.format();
    if (format == PixelFormat::pf1) return;
    takeColour(foreground, foreground ? ed.FGColor : ed.BKColor, paletteIndexAt(picture, x, y));
}

// Writes the same colour to the button and to the settings, from which FormActivate hands it to
// other windows. Without an index, both keep the index they had.
void ImageWindow::takeColour(bool foreground, edit::TColor colour, std::optional<int> index)
{
    edit::TColorBtn* button = foreground ? owner_.fgColorButton() : owner_.bkColorButton();
    EditorSettings& s = owner_.settings();
    button->CurrColor = colour;
    if (index) button->CurrIndex = *index;
    button->update();
    (foreground ? s.currentFGColor : s.currentBKColor) = colour;
    if (index) (foreground ? s.currentFGIndex : s.currentBKIndex) = *index;
}

// The states are updated after a zoom editor may have opened, so they are computed for the new
// situation.
void ImageWindow::surfaceMouseUp(int x, int y)
{
    if (image().EditMode == edit::TEditMode::emZoom) openZoomEditor(x, y);
    owner_.UpdateActionStates();
}

QSize ImageWindow::zoomRoom() const
{
    constexpr int kSmallest = 64;
    const QMdiSubWindow* sub = subWindow();
    const QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    if (!area) return {300, 300};
    // A maximized frame has its content's room; a normal one the area's, less its frame.
    const QSize content = sub->isMaximized() ? size() : area->viewport()->size() - (sub->size() - size());
    const QSize room = content - QSize(1, 1 + StatusBar1->height());
    return room.expandedTo({kSmallest, kSmallest});
}

void ImageWindow::openZoomEditor(int x, int y)
{
    auto* zoom = new edit::TZoomEdWidget(*owner_.services().prompter, *owner_.services().clipboard, this);
    // Set before fitFrame and before the callbacks can run, since sizeHint and the mouse handlers
    // all go through this member.
    ZoomEditor = zoom;
    edit::TZoomEd& model = zoom->model();
    model.FillStyle = edit::BrushStyle::Clear;
    zoom->resize(QSize(300, 300).boundedTo(zoomRoom()));
    // The clicked point lands 10 pixels inside the view, except near the edge: a click at (4, 50)
    // gives a left of 0 and a top of 40.
    model.SelLeft = std::max(0, x - 10);
    model.SelTop = std::max(0, y - 10);
    model.Transparent = false;
    connect(zoom, &edit::TZoomEdWidget::closing, this, &ImageWindow::zoomEditorClosing);
    model.onMouseMove = [this](Qt::MouseButtons, Qt::KeyboardModifiers, int px, int py) {
        StatusBar1->setText(QStringLiteral("Zoom %1X: (%2,%3)").arg(ZoomEditor->model().ZoomFactor).arg(px).arg(py));
    };
    model.onMouseDown = [this](Qt::MouseButton button, Qt::MouseButtons, Qt::KeyboardModifiers, int px, int py) {
        zoomEditorMouseDown(button, px, py);
    };
    // The editor must have its picture, tool and colours before Loaded is called and the widget is
    // shown.
    model.Picture = image().picture();
    model.OpacityInTopBit = image().OpacityInTopBit;
    model.SetTool(static_cast<int>(edit::TEditMode::emPen));
    model.FGColor = owner_.settings().currentFGColor;
    model.BKColor = owner_.settings().currentBKColor;
    zoom->Loaded();
    OstraImage->hide();
    zoom->move(0, 0);
    zoom->show();
    fitFrame();
    // Shown pressed; the handler runs on a trigger only. The tool group must see
    // the change, or it presses Draw again at its next update.
    owner_.action("btnToolDraw")->setChecked(true);
    // This takes the surface out of the zoom tool, so a later mouse release on it does not open
    // another editor.
    image().SetTool(static_cast<int>(edit::TEditMode::emPen));
    // zoomEditorClosing enables the same three menus again, so the two lists must stay alike.
    for (const char* name : {"itmEdit", "itmColors", "itmEffects"}) owner_.menu(QString::fromLatin1(name))->setEnabled(false);
}

void ImageWindow::zoomEditorMouseDown(Qt::MouseButton button, int x, int y)
{
    edit::TZoomEd& zoom = ZoomEditor->model();
    if (zoom.tool() != static_cast<int>(edit::TEditMode::emDropper)) return;
    if (button != Qt::LeftButton && button != Qt::RightButton) return;
    const bool foreground = button == Qt::LeftButton;
    const Bitmap& picture = zoom.Picture;
    const PixelFormat format = picture.format();
    if (format == PixelFormat::pf1) return;
    const edit::TColor colour = foreground ? zoom.FGColor : zoom.BKColor;
    // Widget coordinates are divided by the zoom factor, then shifted by the view's origin. At
    // factor 4 with SelLeft 30, x = 42 gives 10 + 30, which is column 40.
    const std::optional<int> index =
        paletteIndexAt(picture, x / zoom.ZoomFactor + zoom.SelLeft, y / zoom.ZoomFactor + zoom.SelTop);
    // Indexed pictures pass colour and index; other formats the colour into the surface too.
    if (!index) (foreground ? image().FGColor : image().BKColor) = colour;
    takeColour(foreground, colour, index);
}

// Ends zoom mode: the surface returns, takes over the edited picture and gets the main window's
// menus back. The picture must be taken while ZoomEditor is still set, and the frame fitted only
// after it is cleared.
void ImageWindow::zoomEditorClosing()
{
    // A second closing signal finds no editor and does nothing.
    if (!ZoomEditor) return;
    edit::TZoomEd& zoom = ZoomEditor->model();
    OstraImage->show();
    image().TakeZoomPicture(zoom.Picture);
    // The flag is only raised, so changes made on the surface before zooming still count.
    if (zoom.IsDirty) image().IsDirty = true;
    for (const char* name : {"itmEdit", "itmColors", "itmEffects"}) owner_.menu(QString::fromLatin1(name))->setEnabled(true);
    StatusBar1->clear();
    ZoomEditor->disconnect(this);
    // Cleared before sizeToPicture, because sizeHint would otherwise still measure the zoom
    // editor.
    ZoomEditor = nullptr;
    sizeToPicture();
    owner_.action("btnToolSelect")->trigger();
    // Triggering a checkable action also toggles it, so the explicit check leaves the button
    // pressed whatever its state was.
    owner_.action("btnToolSelect")->setChecked(true);
}

void ImageWindow::closeZoomEditor()
{
    if (ZoomEditor) ZoomEditor->closeEditor();
}

Bitmap& ImageWindow::paletteTarget()
{
    if (isZoomMode()) return ZoomEditor->model().Picture;
    // The surface hands out its picture as const; the cast gives palette edits write access to
    // that same object.
    return const_cast<Bitmap&>(image().picture());
}

// Indexed pictures use the palette picker, one-bit pictures get an error, and all others use the
// system-style colour prompt. Except after the error, the result also reaches an open zoom editor.
void ImageWindow::chooseColour(bool foreground)
{
    edit::TImageEd& ed = image();
    edit::TColorBtn* button = foreground ? owner_.fgColorButton() : owner_.bkColorButton();
    edit::TColor& surfaceColour = foreground ? ed.FGColor : ed.BKColor;
    const PixelFormat format = ed.picture().format();
    if (format == PixelFormat::pf4 || format == PixelFormat::pf8) {
        TPaletteForm& picker = owner_.colorPicker();
        const ColorTable& table = paletteTarget().colorTable();
        picker.PalColor = button->CurrColor;
        int index = button->CurrIndex;
        // A button without an index gets the closest entry of the picture's palette, so the picker
        // opens on a matching cell. With an empty palette the marker is passed on unchanged.
        if (index == edit::kNoPaletteIndex && !table.empty()) {
            index = nearestPaletteIndex(table, edit::redOf(button->CurrColor), edit::greenOf(button->CurrColor),
                                        edit::blueOf(button->CurrColor));
            button->CurrIndex = index;
        }
        picker.PalIndex = index;
        picker.NumColors = format == PixelFormat::pf4 ? 16 : 256;
        picker.Palette = toLogPalette(table);
        const int result = owner_.runColorPicker(picker);
        // A palette the picker changed (OK or a frame close) is a change to the picture.
        if (result == QDialog::Accepted || picker.pictureChanged()) {
            if (picker.pictureChanged()) {
                // In zoom mode the change is recorded on the editor's picture, and its flag
                // reaches the surface when the editor closes.
                if (isZoomMode()) {
                    ZoomEditor->model().IsDirty = true;
                    ZoomEditor->refresh();
                } else {
                    ed.keepPendingPasteAsShown();
                    ed.IsDirty = true;
                }
                owner_.UpdateActionStates();
            }
            OstraImage->refresh();
        }
        // The colour is taken only on OK. A frame close can keep palette changes, but leaves the
        // chosen colour as it was.
        if (result == QDialog::Accepted) {
            surfaceColour = picker.PalColor;
            takeColour(foreground, picker.PalColor, picker.PalIndex);
        }
    } else if (format == PixelFormat::pf1) {
        owner_.services().prompter->error(QString::fromLatin1(kBitDepthNotSupported));
        return;
    } else {
        const std::optional<QColor> chosen = owner_.services().prompter->chooseColor(edit::toQColor(surfaceColour));
        // A cancelled prompt keeps the surface colour, which is then written to button and
        // settings all the same.
        if (chosen) surfaceColour = edit::fromQColor(*chosen);
        takeColour(foreground, surfaceColour, std::nullopt);
    }
    if (ZoomEditor) (foreground ? ZoomEditor->model().FGColor : ZoomEditor->model().BKColor) = surfaceColour;
}

// A path that no longer exists is dropped from this window's list without a message, and the file
// that is already current is not opened again.
void ImageWindow::recentFileClicked(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        recentFiles_.remove(path);
        return;
    }
    if (path != owner_.state().currentFileName) owner_.OpenGraphicFile(path);
}

}  // namespace ostra::shell
