#pragma once
// The File menu's commands: New, Open, Save, Save As with its drop-down, Close,
// Extract and Print, and the save service that the image window's close query
// calls. Save and Save As decide which routine of the format table writes under
// which name; a window's name, caption, Tag and dirty mark change only after a
// routine wrote.

#include <QSize>
#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "ostra/formats/core/bitmap.h"
#include "ostra/formats/qt/prompter_sink.h"
#include "ostra/shell/save/save_context.h"
#include "ostra/shell/tree/node_pick.h"
#include "ostra/shell/save/save_formats.h"
#include "ostra/shell/shell_services.h"

class QPainter;
class QTreeWidgetItem;

namespace ostra::shell {

class TOstraParent;

// path with the extension of its file-name part replaced by ext (".gif"), or
// ext appended when it has none; a dot in a folder name stays.
QString changeFileExt(const QString& path, const QString& ext);

// The Open dialog's filter; with the JAM library present the JAM patterns join it.
QString openDialogFilter(bool jamLibraryPresent);

// Extract's filter for an extension: "FSH-File (*.fsh)|*.FSH" for "FSH"; all files without one.
QString extractFilter(const QString& extension);

// The picture on the page at twice its size from the printable area's corner.
void printPicture(QPainter& painter, const Bitmap& picture);

class FileCommands : public SaveService {
public:
    FileCommands(TOstraParent& main, SaveOptionsPrompter& options);

    // The routines by Save As type index (1..10); tests put fakes in.
    std::array<SaveRoutine, 10> routines{};
    // Whether the window's picture is in the zoom editor; tests put a fake in.
    std::function<bool(ImageWindow&)> isZoomMode;
    // The "Image Size" dialog of New: the size chosen, or nothing on Cancel.
    std::function<std::optional<QSize>(QSize initial)> askNewSize;

    SaveOutcome saveWindow(ImageWindow& window) override;
    SaveOutcome saveAs(ImageWindow& window);
    // A drop-down item: the dialog's type index and default extension, then Save As.
    SaveOutcome saveAsType(ImageWindow& window, int index);

    void newImage();
    // Null when the size is refused (the error was shown).
    ImageWindow* CreateNewImage(int width, int height, bool paste);
    void open();
    void close();
    void print();
    // The selected archive entry's bytes into a file, unpacked on request.
    void extract();

    // Connects the File actions and fills the Save As drop-down.
    void attach();

    // The extension of the type chosen last in Save As; lasts for the program's run.
    QString SaveExtension;

private:
    SaveContext context();
    SaveOutcome runRoutine(int index, ImageWindow& window, const QString& target);
    std::optional<EntrySpan> extractSpan(QTreeWidgetItem& node, int kind);
    void offerUnpacking(const QString& written, const platform::FileDialogRequest& request);
    void extractJam(QTreeWidgetItem& node, const QString& chosen);

    TOstraParent& main_;
    SaveOptionsPrompter& options_;
    PrompterSink sink_;
    // The Save As dialog keeps its type and name between runs.
    int saveAsIndex_ = 1;
    QString saveAsDefaultExtension_;
    QString saveAsFileName_;
};

}  // namespace ostra::shell
