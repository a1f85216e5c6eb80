/*
 * Builds the running program and takes it down again. ProgramServices creates the platform objects
 * and lends them out as plain pointers; startOstra takes them, registers the codecs, makes the
 * main window and then the helpers that refer to it, and returns all of these in one StartForms.
 * stopOstra releases them in an order of its own. It still reads the services through the window,
 * so they must outlive the forms.
 */
#include "ostra/shell/window/start_ostra.h"
#include "ostra/shell/tools/tool_wiring.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QSpinBox>
#include <QStandardPaths>

#include "ostra/formats/core/codec_registration.h"
#include "ostra/formats/core/picture_registry.h"
#include "ostra/editing/widgets/frm_resize.h"
#include "ostra/shell/commands/editor_commands.h"
#include "ostra/shell/hex/hex_window.h"
#include "ostra/shell/options/about_box.h"
#include "ostra/shell/window/ostra_parent.h"
#include "ostra/shell/window/recent_files.h"
#include "ostra/shell/shell_constants.h"
#include "platform/desktop_shell_opener.h"
#include "platform/detached_program_launcher.h"
#include "platform/game_paths.h"
#include "platform/json_registry.h"
#include "platform/qt_clipboard_port.h"
#include "platform/qt_prompter.h"

namespace ostra::shell {

namespace {

// The tool-bar pictures come from a freedesktop icon theme by standard names. A
// bare X server or the offscreen platform names no theme that has them, and the
// latter does not even search the system's icon folders: then the folders are
// added and the installed Breeze theme is taken.
void chooseIconTheme()
{
    const QString probe = QStringLiteral("document-open");
    // This one icon stands for the whole set: a theme that has it is left alone.
    if (QIcon::hasThemeIcon(probe)) return;
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        if (!paths.contains(data + "/icons")) paths << data + "/icons";
    QIcon::setThemeSearchPaths(paths);
    const QString before = QIcon::themeName();
    QIcon::setThemeName(QStringLiteral("breeze"));
    // Without Breeze the earlier theme name returns; the added search folders stay.
    if (!QIcon::hasThemeIcon(probe)) QIcon::setThemeName(before);
}

}  // namespace

StartForms startOstra(const QStringList& arguments, ShellServices& services)
{
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationName));
    chooseIconTheme();
    registerCodecs(pictureRegistry());
    StartForms forms;
    forms.mainWindow = std::make_unique<TOstraParent>(services, arguments);
    // The reference, also held by the lambda below, stays valid after the return: moving the
    // unique_ptr does not move the window.
    TOstraParent& main = *forms.mainWindow;
    forms.saveOptions = std::make_unique<QtSaveOptionsPrompter>(&main, main.tahomaInstalled(),
                                                                QString::fromLatin1(kHomePageAddress), *services.prompter);
    forms.fileCommands = std::make_unique<FileCommands>(main, *forms.saveOptions);
    // A cancelled dialog gives nullopt, which keeps it apart from an accepted but unchanged size.
    forms.fileCommands->askNewSize = [&main](QSize initial) -> std::optional<QSize> {
        edit::TfrmResize dialog(main.tahomaInstalled(), &main);
        dialog.edtWidth->setValue(initial.width());
        dialog.edtHeight->setValue(initial.height());
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return QSize(dialog.edtWidth->value(), dialog.edtHeight->value());
    };
    forms.fileCommands->attach();
    // A save service brought by the caller is kept; only an empty slot is filled.
    if (!services.saving) services.saving = forms.fileCommands.get();
    forms.tools = std::make_unique<WorkbenchTools>(main, *forms.saveOptions);
    forms.commands = new EditorCommands(main, *forms.fileCommands, forms.tools.get());
    installImportTools(*forms.mainWindow);
    forms.mainWindow->show();
    return forms;
}

// Call this once per started StartForms: mainWindow is dereferenced at once and is null
// afterwards. The tools are not reset here and live until the StartForms itself goes.
void stopOstra(StartForms& forms)
{
    ShellServices& services = forms.mainWindow->services();
    // The window deletes the commands as its child, so this pointer would dangle after the next
    // line.
    forms.commands = nullptr;
    forms.mainWindow.reset();
    // Compared before fileCommands is reset; afterwards get() would be null, the test would fail
    // and the services would keep a dead pointer.
    if (services.saving == forms.fileCommands.get()) services.saving = nullptr;
    forms.fileCommands.reset();
    forms.saveOptions.reset();
    unregisterCodecs(pictureRegistry());
}

// Members are built from top to bottom and destroyed in reverse. opener takes launcher, hexWindows
// takes prompter and aboutBox takes opener, so each must stay below what it uses.
struct ProgramServices::Parts {
    platform::QtPrompter prompter;
    platform::DetachedProgramLauncher launcher;
    platform::DesktopShellOpener opener{launcher};
    // Null until the constructor body fills it, because the help path depends on the program
    // folder.
    std::unique_ptr<FileHelpService> help;
    std::unique_ptr<IniRecentFilesStore> recentFiles = IniRecentFilesStore::inWindowsFolder();
    platform::QtLibraryLoader libraryLoader;
    HexViewerFactory hexWindows{prompter};
    platform::QtClipboardPort clipboard;
    AboutDialogFactory aboutBox{opener};
    platform::JsonRegistry registry;
    platform::StorageDriveProbe drives;
};

// The pointers handed out here point into parts_, so they are valid only as long as this object
// lives.
ProgramServices::ProgramServices() : parts_(std::make_unique<Parts>())
{
    const QString programFolder = platform::GamePaths::ofRunningProgram().programFolder();
    parts_->help = std::make_unique<FileHelpService>(QDir(programFolder).filePath(QString::fromLatin1(kHelpFileName)),
                                                     parts_->opener, parts_->prompter);
    services_.prompter = &parts_->prompter;
    services_.opener = &parts_->opener;
    services_.help = parts_->help.get();
    services_.recentFiles = parts_->recentFiles.get();
    services_.libraryLoader = &parts_->libraryLoader;
    services_.hexWindows = &parts_->hexWindows;
    services_.saving = nullptr;  // the File commands of startOstra
    services_.clipboard = &parts_->clipboard;
    services_.aboutBox = &parts_->aboutBox;
    services_.registry = &parts_->registry;
    services_.drives = &parts_->drives;
    services_.programFolder = programFolder;
}

// Defined here because unique_ptr needs the complete Parts to delete it, and the header only
// declares that type.
ProgramServices::~ProgramServices() = default;

}  // namespace ostra::shell
