/*
 * Carries out the File menu's commands on the active image window and the main window's state.
 * attach connects the actions; a save passes through saveWindow, saveAsType or saveAs, which
 * settle type and target name, and ends in runRoutine, which calls the routine stored for that
 * type index. The Save As type, extension and name live in members, so one save shapes the next
 * dialog. New pictures pass through CreateNewImage, which returns either a filled window or null.
 */
#include "ostra/shell/save/file_commands.h"

#include <QApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QSignalBlocker>

#include "ostra/formats/core/image_size.h"
#include "ostra/formats/core/shpi_directory.h"
#include "ostra/formats/qt/print_bitmap.h"
#include "ostra/shell/window/image_window.h"
#include "ostra/shell/jam/jam_library.h"
#include "ostra/shell/native_path.h"
#include "ostra/shell/window/ostra_parent.h"
#include "ostra/shell/run_guarded.h"
#include "ostra/shell/safe_entry_name.h"
#include "ostra/shell/shell_constants.h"
#include "ostra/shell/toolbox/toolbox.h"

namespace ostra::shell {

namespace {

// Windows with these tags save as type 2, and Save As proposes their cleaned title instead of
// their path.
bool isFshTag(int tag) { return tag == 2 || tag == 4 || tag == 7; }

}  // namespace

// Without a separator nameStart is 0, and without a dot dot is -1, so the extension is appended.
// In "a.b\pic" the name starts at 4 and the dot is at 1, which gives "a.b\pic.gif" for ".gif".
QString changeFileExt(const QString& path, const QString& ext)
{
    const qsizetype nameStart = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot >= nameStart) return path.left(dot) + ext;
    return path + ext;
}

QString openDialogFilter(bool jamLibraryPresent)
{
    // The first group stays open at its end so that a further pattern can be appended before the
    // other groups follow. A "|" separates each caption from its patterns.
    QString supported = QStringLiteral(
        "All Supported Files|*.FSH;*.VIV;*.QFS;*.PAK;*.BIG;*.ALL;*.PAK;*.PSH;*.JPG;*.BMP;*.GIF;*.PNG;*.PCX;*.TGA;*.EMF;"
        "*.WMF;*.ICO;*.PSD;*.DDS");
    QString types = QStringLiteral(
        "|Shape Files (*.FSH)|*.FSH|BIG Files (*.VIV)|*.VIV;*.QFS;*.PAK;*.BIG;*.ALL;*.PAK|Bitmap Files (*.BMP)|*.BMP|GIF "
        "Files (*.GIF)|*.GIF|Icon (*.ICO)|*.ICO|JPEG Files (*.JPG)|*.JPG|PCX Files (*.PCX)|*.PCX|PNG Files "
        "(*.PNG)|*.PNG|TGA Files (*.TGA)|*.TGA|TIFF Files(*.TIF)|*.TIF|Enhanced Metafile(*.EMF)|*.EMF|Windows Metafile "
        "(*.WMF)|*.WMF|Photoshop Files (*.PSD)|*.PSD|Microsoft DirectX (*.DDS)|*.DDS");
    if (jamLibraryPresent) {
        supported += QStringLiteral(";*.JAM");
        types += QStringLiteral("|NBA Drive JAM Files (*.JAM)|*.JAM");
    }
    return supported + types + QStringLiteral("|All Files (*.*)|*.*");
}

// A 100 × 50 picture fills 200 × 100 painter units from the origin; the caller's painter decides
// where that origin lies.
void printPicture(QPainter& painter, const Bitmap& picture)
{
    Ostra_PrintBitmap(painter, QRect(0, 0, 2 * picture.width(), 2 * picture.height()), picture);
}

// The prompter must already be set in the main window's services, since the sink is bound to it
// here. Type indexes start at 1 and array slots at 0; a slot without a table row stays empty, and
// runRoutine refuses it.
FileCommands::FileCommands(TOstraParent& main, SaveOptionsPrompter& options)
    : main_(main), options_(options), sink_(*main.services().prompter)
{
    for (const SaveFormatRow& row : kSaveFormats) routines[std::size_t(row.index - 1)] = row.routine;
    isZoomMode = [](ImageWindow& window) { return window.isZoomMode(); };
    saveAsDefaultExtension_ = QString::fromLatin1(kSaveAsDefaultExtension);
}

// Built anew for each routine, from the main window's present state. The callback repaints the
// window's picture first and then the status display.
SaveContext FileCommands::context()
{
    return SaveContext{*main_.services().prompter, sink_, options_, WriterPlatform{main_.win9xPlatform()},
                       main_.state().shpiHeader, [this](ImageWindow& window) {
                           window.OstraImage->update();
                           main_.UpdateImageStatus();
                       }};
}

// An index outside 1 to 10 or an empty slot gives Refused before anything is written. Otherwise
// the outcome is the routine's own, and the callers rely on Written to update the window.
SaveOutcome FileCommands::runRoutine(int index, ImageWindow& window, const QString& target)
{
    if (index < 1 || index > static_cast<int>(routines.size()) || !routines[std::size_t(index - 1)])
        return SaveOutcome::Refused;
    SaveContext ctx = context();
    return routines[std::size_t(index - 1)](window, target, ctx);
}

// Refused is the starting outcome and stays when saving is not supported or the tag has no table
// row. A window that was never saved, or has no path, goes to Save As whatever its tag.
SaveOutcome FileCommands::saveWindow(ImageWindow& window)
{
    SaveOutcome outcome = SaveOutcome::Refused;
    platform::Prompter& prompter = *main_.services().prompter;
    const int tag = window.Tag;
    if (window.NeverSaved || window.FilePath.isEmpty()) {
        outcome = saveAs(window);
    } else if (isFshTag(tag)) {
        // One entry of a bigger file is never written over the whole file.
        const bool overwrite =
            !QFileInfo::exists(window.FilePath) || shpiEntryCountAt(nativePath(window.FilePath)) == 1u;
        // A missing file or one with a single entry is written in place. With five entries in the
        // file, the user picks another target through Save As, preset to type 2.
        outcome = overwrite ? runRoutine(2, window, window.FilePath) : saveAsType(window, 2);
    } else if (tag == 3 || tag == 6) {
        outcome = saveAs(window);
    } else if (tag == 11 || tag == 32) {
        prompter.inform(QString::fromLatin1(kSavingNotSupported));
    } else if (const SaveFormatRow* row = saveFormatForTag(tag)) {
        outcome = runRoutine(row->index, window, window.FilePath);
    }
    // Any other outcome leaves the dirty mark, so unsaved changes stay known.
    if (outcome == SaveOutcome::Written) window.image().IsDirty = false;
    window.FormActivate();
    return outcome;
}

// The index is kept even when the dialog is cancelled, so the next plain Save As opens with this
// type. saveAs derives the extension from it again.
SaveOutcome FileCommands::saveAsType(ImageWindow& window, int index)
{
    saveAsIndex_ = index;
    if (const SaveFormatRow* row = saveFormatByIndex(index)) saveAsDefaultExtension_ = QString::fromLatin1(row->extension);
    return saveAs(window);
}

// Returns Cancelled when the dialog gives no file, otherwise the routine's outcome. The name
// written is not the typed one but the typed one with the chosen type's extension: "pic.bmp" with
// SaveExtension "gif" becomes "pic.gif".
SaveOutcome FileCommands::saveAs(ImageWindow& window)
{
    platform::Prompter& prompter = *main_.services().prompter;
    // The dialog calls this on a change of type. It keeps SaveExtension in step with the type
    // shown, which canClose and the final name both depend on; an index without a row leaves the
    // extension as it was.
    auto typeChanged = [this](int index) {
        if (const SaveFormatRow* row = saveFormatByIndex(index)) SaveExtension = QString::fromLatin1(row->extension);
        return SaveExtension;
    };
    saveAsDefaultExtension_ = typeChanged(saveAsIndex_);
    if (isZoomMode(window)) {
        prompter.inform(QString::fromLatin1(kCloseZoomEditorBeforeSaving));
    } else {
        // Entry names are outside data: only a cleaned bare name is proposed.
        const QString base = isFshTag(window.Tag) ? safeEntryFileName(window.windowTitle()) : window.FilePath;
        // An empty base stays empty; changeFileExt would turn it into a bare extension such as
        // ".bmp".
        saveAsFileName_ = base.isEmpty() ? QString() : changeFileExt(base, "." + saveAsDefaultExtension_);
    }

    platform::FileDialogRequest request;
    request.filter = QString::fromLatin1(kSaveAsFilter);
    request.filterIndex = saveAsIndex_;
    request.defaultSuffix = saveAsDefaultExtension_;
    request.fileName = saveAsFileName_;
    // The dialog's own question would concern the typed name. canClose asks instead, after
    // changing the extension, about the file that will really be written.
    request.confirmOverwrite = false;
    request.typeChanged = typeChanged;
    request.canClose = [this, &prompter](const QString& file, int) {
        const QString name = changeFileExt(file, "." + SaveExtension);
        if (!QFileInfo::exists(name)) return true;
        return prompter.askYesNo(name + QString::fromLatin1(kAlreadyExistsSuffix) + u'\r' +
                                 QString::fromLatin1(kReplaceQuestion));
    };
    const platform::FileDialogResult result = prompter.saveFile(request);
    SaveOutcome outcome = SaveOutcome::Cancelled;
    if (result.accepted && !result.files.isEmpty()) {
        saveAsIndex_ = result.filterIndex;
        saveAsFileName_ = result.files.front();
        const QString name = changeFileExt(result.files.front(), "." + SaveExtension);
        outcome = runRoutine(result.filterIndex, window, name);
        // The window takes over the new name after a successful write alone; a refused or failed
        // save leaves it tied to its old file.
        if (outcome == SaveOutcome::Written) {
            window.FilePath = name;
            window.setCaption(QFileInfo(name).fileName());
            window.NeverSaved = false;
            window.image().IsDirty = false;
        }
    }
    window.FormActivate();
    return outcome;
}

// With paste set, width and height are not used. Both branches check their input before a window
// exists, so a refusal has nothing to clean up.
ImageWindow* FileCommands::CreateNewImage(int width, int height, bool paste)
{
    platform::Prompter& prompter = *main_.services().prompter;
    // checkedImageSize is called for its exception; runGuarded shows the text and its false ends
    // the command.
    if (!paste && !runGuarded(prompter, [&] { checkedImageSize(width, height, 24); })) return nullptr;
    if (paste) {
        // A clipboard without a picture, or with one beyond the cap, makes no window.
        platform::ClipboardPort* clipboard = main_.services().clipboard;
        const std::optional<QImage> copied = clipboard ? clipboard->image() : std::nullopt;
        if (!copied || copied->isNull()) return nullptr;
    }
    ImageWindow* window = main_.createImageWindow();
    window->Tag = 8;
    // Sends the first Save to Save As, which proposes the path set below; that path names no file
    // written by this window.
    window->NeverSaved = true;
    window->FilePath = main_.services().programFolder + u'/' + QString::fromLatin1(kUntitledFileName);
    main_.setWindowTitle(QString::fromLatin1(kTitleText) + QStringLiteral(" - ") + QString::fromLatin1(kUntitledFileName) +
                         QStringLiteral(" <BMP>"));
    edit::TImageEd& image = window->image();
    const bool made = runGuarded(prompter, [&] {
        if (paste) {
            // The conversion works on a copy, which is then moved back, so the window's picture
            // has 24 bits before PasteImage runs.
            Bitmap wide = image.picture();
            wide.convertTo(PixelFormat::pf24);
            image.SetPicture(std::move(wide));
            image.PasteImage();
        } else {
            // Height comes before width here, the reverse of this method's own order.
            image.NewImage(PixelFormat::pf24, height, width);
        }
    });
    // An exception or an empty picture takes the new window down again, so callers never get a
    // blank one. Deleting a null sub-window does nothing.
    if (!made || image.picture().isEmpty()) {
        if (QMdiSubWindow* sub = window->subWindow()) sub->close();
        delete window->subWindow();
        return nullptr;
    }
    window->sizeToPicture();
    window->setCaption(QString::fromLatin1(kUntitledFileName));
    main_.UpdateImageStatus();
    return window;
}

void FileCommands::newImage()
{
    const EditorSettings& settings = main_.settings();
    // The settings give the size first proposed. With defaults of 640 × 480 and an active 128 × 64
    // picture, spawnToActive makes the dialog open at 128 × 64.
    QSize initial(settings.defaultWidth, settings.defaultHeight);
    if (ImageWindow* active = main_.activeImageWindow(); active && settings.spawnToActive)
        initial = QSize(active->image().picture().width(), active->image().picture().height());
    if (askNewSize) {
        if (const std::optional<QSize> size = askNewSize(initial)) CreateNewImage(size->width(), size->height(), false);
    }
    main_.UpdateActionStates();
}

void FileCommands::open()
{
    platform::FileDialogRequest request;
    request.filter = openDialogFilter(jamLibraryPresent(main_.services().programFolder));
    const platform::FileDialogResult result = main_.services().prompter->openFile(request);
    if (!result.accepted || result.files.isEmpty()) return;
    main_.OpenGraphicFile(result.files.front());
    if (QAction* select = main_.action(QStringLiteral("btnToolSelect"))) {
        // The tool is marked with the action's signals blocked, so slots connected to it do not
        // run as if the user had picked it.
        const QSignalBlocker quiet(select);
        select->setChecked(true);
    }
    main_.UpdateActionStates();
}

void FileCommands::close()
{
    // The list is a snapshot, so sub-windows leaving the area while they close do not disturb the
    // walk, which runs from its end to its start.
    const auto children = main_.mdiArea()->subWindowList();
    for (auto it = children.rbegin(); it != children.rend(); ++it) (*it)->close();
    QApplication::processEvents();
    main_.UpdateActionStates();
    main_.tree()->clear();
    main_.toolbox()->setPage(TfrmToolbox::Blank);
    main_.resetCaption();
    main_.state().currentFileName.clear();
    main_.state().targetFileName.clear();
    // Needed a second time because the tree and the file names have been emptied since the first
    // update.
    main_.UpdateActionStates();
}

void FileCommands::print()
{
    ImageWindow* window = main_.activeImageWindow();
    if (!window) return;
    QPrinter printer;
    if (!main_.services().prompter->choosePrinter(printer)) return;
    // Puts the painter's origin at the corner of the printable area, where printPicture starts; it
    // has to be set before the painter begins.
    printer.setFullPage(false);
    QPainter painter(&printer);
    printPicture(painter, window->image().picture());
}

// Call once: a second call would connect the actions again and double the menu items. The
// connections end with the main window, but the handlers use this object, so it must live as long
// as they can fire. The active window is looked up when an action fires, and without one the save
// handlers do nothing.
void FileCommands::attach()
{
    auto connectAction = [this](const char* name, std::function<void()> run) {
        if (QAction* action = main_.action(QString::fromLatin1(name)))
            QObject::connect(action, &QAction::triggered, &main_, std::move(run));
    };
    connectAction("actFileNew", [this] { newImage(); });
    connectAction("actFileOpen", [this] { open(); });
    connectAction("actFileSave", [this] {
        if (ImageWindow* window = main_.activeImageWindow()) saveWindow(*window);
    });
    connectAction("actFileSaveAs", [this] {
        if (ImageWindow* window = main_.activeImageWindow()) saveAs(*window);
    });
    connectAction("actFileClose", [this] { close(); });
    connectAction("actFileExtract", [this] { extract(); });
    connectAction("actFilePrint", [this] { print(); });
    if (QMenu* dropDown = main_.saveAsMenu()) {
        for (const SaveFormatRow& row : kSaveFormats) {
            QAction* item = dropDown->addAction(QString::fromLatin1(row.menuCaption));
            item->setData(row.index);
            item->setStatusTip(QString::fromLatin1(row.extension));
            // Copied so that the handler holds its own number after the loop has moved on.
            const int index = row.index;
            QObject::connect(item, &QAction::triggered, &main_, [this, index] {
                if (ImageWindow* window = main_.activeImageWindow()) saveAsType(*window, index);
            });
        }
    }
}

}  // namespace ostra::shell
