/*
 * Starts and stops the program's main window and assembles the services it runs on. startOstra
 * registers the picture codecs before it builds and shows the window, and stopOstra undoes the two
 * steps in reverse. ProgramServices owns the concrete service objects in Parts and hands out plain
 * pointers to them through services_, so it has to outlive the window started with them.
 */
#include "ostra/shell/start_ostra.h"

#include <QApplication>
#include <QDir>

#include "ostra/formats/core/codec_registration.h"
#include "ostra/formats/core/picture_registry.h"
#include "ostra/shell/ostra_parent.h"
#include "ostra/shell/recent_files.h"
#include "ostra/shell/shell_constants.h"
#include "platform/desktop_shell_opener.h"
#include "platform/game_paths.h"
#include "platform/qt_clipboard_port.h"
#include "platform/qt_prompter.h"

namespace ostra::shell {

StartForms startOstra(const QStringList& arguments, ShellServices& services)
{
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationName));
    registerCodecs(pictureRegistry());
    StartForms forms;
    forms.mainWindow = std::make_unique<TOstraParent>(services, arguments);
    forms.mainWindow->show();
    return forms;
}

void stopOstra(StartForms& forms)
{
    // The window goes first, so whatever it does while closing still finds the codecs registered.
    forms.mainWindow.reset();
    unregisterCodecs(pictureRegistry());
}

struct ProgramServices::Parts {
    platform::QtPrompter prompter;
    platform::DesktopShellOpener opener;
    std::unique_ptr<FileHelpService> help;
    std::unique_ptr<IniRecentFilesStore> recentFiles = IniRecentFilesStore::inWindowsFolder();
    platform::QtLibraryLoader libraryLoader;
    PlainHexWindowFactory hexWindows;
    RefusingSaveService saving;
    platform::QtClipboardPort clipboard;
    StubAboutBoxFactory aboutBox;
};

ProgramServices::ProgramServices() : parts_(std::make_unique<Parts>())
{
    const QString programFolder = platform::GamePaths::ofRunningProgram().programFolder();
    // Help is built here because it needs the program folder as well as the opener, which Parts
    // already holds.
    parts_->help = std::make_unique<FileHelpService>(QDir(programFolder).filePath(QString::fromLatin1(kHelpFileName)),
                                                     parts_->opener);
    services_.prompter = &parts_->prompter;
    services_.opener = &parts_->opener;
    services_.help = parts_->help.get();
    services_.recentFiles = parts_->recentFiles.get();
    services_.libraryLoader = &parts_->libraryLoader;
    services_.hexWindows = &parts_->hexWindows;
    services_.saving = &parts_->saving;
    services_.clipboard = &parts_->clipboard;
    services_.aboutBox = &parts_->aboutBox;
    services_.programFolder = programFolder;
}

// Defined here because unique_ptr can delete Parts only where the type is complete.
ProgramServices::~ProgramServices() = default;

}  // namespace ostra::shell
