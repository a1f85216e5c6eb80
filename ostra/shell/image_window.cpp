/*
 * Hosts one picture editor above a status line and links it to the main window. Activation pushes
 * the shared settings into the editor, then refreshes the main window's panels, title and actions
 * for this picture. Mouse events from the editor travel back through callbacks, to the local
 * status line or to the owner's action states. Closing consults the editor's dirty flag and may go
 * through the owner's saving service.
 */
#include "ostra/shell/image_window.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include "ostra/shell/activation_view.h"
#include "ostra/shell/ostra_parent.h"
#include "ostra/shell/shell_constants.h"

namespace ostra::shell {

ImageWindow::ImageWindow(TOstraParent& owner)
    : owner_(owner), recentFiles_(*owner.services().recentFiles, owner.settings().filesInMRUList)
{
    setWindowTitle(QStringLiteral("OstraChild"));
    // Closing the window deletes it, so pointers to it must not be used after a close.
    setAttribute(Qt::WA_DeleteOnClose);
    QFont windowFont = font();
    windowFont.setFamily(owner.tahomaInstalled() ? QStringLiteral("Tahoma") : QStringLiteral("MS Sans Serif"));
    setFont(windowFont);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    OstraImage = new edit::TImageEdWidget(*owner.services().prompter, *owner.services().clipboard, this);
    // Only a starting value: FormActivate replaces it with the pasteTransparent setting.
    image().Transparent = true;
    layout->addWidget(OstraImage, 0, Qt::AlignLeft | Qt::AlignTop);
    // The stretch takes up spare height, so the picture stays at the top and the status line at
    // the bottom when the window is larger than both.
    layout->addStretch(1);
    StatusBar1 = new QLabel(this);
    StatusBar1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StatusBar1->setFixedHeight(StatusBar1->sizeHint().height() + 2);
    layout->addWidget(StatusBar1);
    image().onMouseMove = [this](Qt::MouseButtons, Qt::KeyboardModifiers, int x, int y) { surfaceMouseMove(x, y); };
    image().onMouseUp = [this](Qt::MouseButton, Qt::MouseButtons, Qt::KeyboardModifiers, int, int) {
        owner_.scheduleActionStates();
    };
}

ImageWindow::~ImageWindow() = default;

// Gives null while the window has no MDI frame as its parent, so callers have to check.
QMdiSubWindow* ImageWindow::subWindow() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

void ImageWindow::setCaption(const QString& caption) { setWindowTitle(caption); }

QSize ImageWindow::sizeHint() const
{
    const Bitmap& picture = image().picture();
    // A 256 by 256 picture asks for 257 pixels in width, and for 257 plus the status line in
    // height.
    return {picture.width() + 1, picture.height() + 1 + StatusBar1->height()};
}

bool ImageWindow::isDirty() const { return image().IsDirty; }

void ImageWindow::sizeToPicture()
{
    // The editor widget is refreshed first, then this window takes its new size, and the frame
    // adjusts last because it fits itself around that size.
    OstraImage->refresh();
    updateGeometry();
    resize(sizeHint());
    // Qt adds the frame.
    if (QMdiSubWindow* sub = subWindow()) sub->adjustSize();
}

void ImageWindow::FormActivate()
{
    EditorSettings& s = owner_.settings();
    edit::TImageEd& ed = image();
    ed.BKColor = s.currentBKColor;
    ed.FGColor = s.currentFGColor;
    // Paste mode needs a selection to work on. The tool is shared by all picture windows, so
    // coming from one with a selection to one without falls back to tool 0, in the shared settings
    // themselves.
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
    // Runs last, after the tool may have been reset and the editor has its new values.
    owner_.UpdateActionStates();
}

bool ImageWindow::closeQuery()
{
    // An unchanged picture closes without a question.
    if (!isDirty()) return true;
    const QString question = QString::fromLatin1(kSaveChangesQuestion).arg(QFileInfo(FilePath).fileName());
    switch (owner_.services().prompter->message(question, {}, platform::MessageIcon::Question,
                                                platform::MessageButtons::YesNoCancel)) {
    // Yes permits closing only if the save reports Written; with another outcome the window stays
    // open and the changes are kept. No discards them, and any other answer cancels the close.
    case platform::Answer::Yes: return owner_.services().saving->saveWindow(*this) == SaveOutcome::Written;
    case platform::Answer::No: return true;
    default: return false;
    }
}

void ImageWindow::FormKeyUp(int key)
{
    if (key != Qt::Key_Escape) return;
    // Escape undoes first and then returns to the select tool; the refresh comes last so that the
    // display reflects both.
    image().Undo();
    image().SetTool(static_cast<int>(edit::TEditMode::emSelect));
    OstraImage->refresh();
}

void ImageWindow::keyReleaseEvent(QKeyEvent* event)
{
    FormKeyUp(event->key());
    QWidget::keyReleaseEvent(event);
}

void ImageWindow::surfaceMouseMove(int x, int y)
{
    const edit::TImageEd& ed = image();
    // With a finished selection the status text is left as it stands, so moving the mouse does not
    // overwrite it.
    if (ed.HasSelection) return;
    // Both corners belong to the selection, hence the + 1 in its size: columns 10 to 19 show a
    // width of 10.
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

void ImageWindow::recentFileClicked(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        // A file that no longer exists is dropped from the list, and nothing is opened.
        recentFiles_.remove(path);
        return;
    }
    // The file that is already current is not opened again; the paths are compared as plain text.
    if (path != owner_.state().currentFileName) owner_.OpenGraphicFile(path);
}

}  // namespace ostra::shell
