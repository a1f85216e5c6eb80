#pragma once
// An image window: the editing surface of one picture in an MDI child, with its
// own status line, recent-file list and the three tags that say what it shows.

#include <QWidget>
#include <memory>

#include <QPointer>

#include "ostra/editing/widgets/image_ed_widget.h"
#include "ostra/editing/widgets/zoom_ed_widget.h"
#include "ostra/shell/window/recent_files.h"

class QLabel;
class QMdiSubWindow;

namespace ostra::shell {

class TOstraParent;

class ImageWindow : public QWidget {
    Q_OBJECT
public:
    explicit ImageWindow(TOstraParent& owner);
    ~ImageWindow() override;

    edit::TImageEdWidget* OstraImage = nullptr;
    edit::TImageEd& image() { return OstraImage->model(); }
    const edit::TImageEd& image() const { return OstraImage->model(); }
    QLabel* StatusBar1 = nullptr;

    // The window's Tag: the file kind of the window's file.
    int Tag = 0;
    // StatusBar1.Tag: the SHPI entry type byte of an FSH entry, else 0.
    int shpiType = 0;
    // OstraImage.Tag is image().tag: bits per pixel, or 300 + the SHPI palette type.
    QString FilePath;
    // A window never written to its own file; Save runs Save As.
    bool NeverSaved = false;

    RecentFileList& recentFiles() { return recentFiles_; }
    QMdiSubWindow* subWindow() const;
    void setCaption(const QString& caption);

    // The picture changed since the last save (zoom edits count).
    bool isDirty() const;
    // The window of an open that failed stays, empty and unchanged, but no longer stands
    // for the file it could not read: Save asks for a new name.
    void keepAsFailedOpen();
    edit::TZoomEdWidget* zoomEditor() const { return ZoomEditor; }
    bool isZoomMode() const { return ZoomEditor && ZoomEditor->model().IsAssigned; }
    // Asks a live zoom editor to close; it hands its picture back first.
    void closeZoomEditor();
    // The picture a palette edit changes: the zoom editor's while it is open, since its
    // hand-back replaces the surface's picture with its own.
    Bitmap& paletteTarget();
    // The colour buttons' release: choose the foreground or background colour.
    void Fg_ColorClick() { chooseColour(true); }
    void Bk_ColorClick() { chooseColour(false); }
    // Client area = picture (the zoom editor while it is open) + 1 each way, plus the status line.
    QSize sizeHint() const override;
    void sizeToPicture();
    void FormActivate();
    // FormCloseQuery: asks for a dirty picture; Yes closes only after a save that wrote.
    bool closeQuery();
    // FormKeyUp: Escape undoes to the snapshot and takes the Select tool.
    void FormKeyUp(int key);
    void recentFileClicked(const QString& path);

protected:
    // Installed on the MDI frame around this window: the frame's key releases.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void surfaceMouseDown(Qt::MouseButton button, int x, int y);
    void surfaceMouseMove(int x, int y);
    void surfaceMouseUp(int x, int y);
    // The frame takes the size hint, within the MDI area; a maximized frame stays so.
    void fitFrame();
    // The largest zoom editor that shows whole in the MDI area.
    QSize zoomRoom() const;
    void openZoomEditor(int x, int y);
    void zoomEditorClosing();
    void zoomEditorMouseDown(Qt::MouseButton button, int x, int y);
    void chooseColour(bool foreground);
    // Takes a colour (and palette index) into the foreground or background button and settings.
    void takeColour(bool foreground, edit::TColor colour, std::optional<int> index);

    QPointer<edit::TZoomEdWidget> ZoomEditor;
    // An Escape press reached this window; only its release undoes.
    bool escapePressedHere_ = false;

    TOstraParent& owner_;
    RecentFileList recentFiles_;
};

}  // namespace ostra::shell
