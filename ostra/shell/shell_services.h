#pragma once
// What the editor shell needs from outside: the platform services and the
// factories that later parts of the editor fill. The program builds the real
// ones (makeProgramServices); tests build fakes.

#include <QString>
#include <QWidget>
#include <memory>

#include "ostra/formats/core/block.h"
#include "platform/clipboard_port.h"
#include "platform/drive_kind.h"
#include "platform/library_loader.h"
#include "platform/prompter.h"
#include "platform/registry.h"
#include "platform/shell_opener.h"

namespace ostra::shell {

class ImageWindow;
class RecentFilesStore;

enum class SaveOutcome { Written, Cancelled, Refused, Failed };

class SaveService {
public:
    virtual ~SaveService() = default;
    virtual SaveOutcome saveWindow(ImageWindow& window) = 0;
};

// Hex windows: the content of an MDI child. The window owns its block.
class HexWindowFactory {
public:
    virtual ~HexWindowFactory() = default;
    virtual QWidget* createHex(Block&& block, const QString& caption) = 0;
    virtual QWidget* createHex(const QString& path) = 0;
    // Whether an MDI child's content is a hex window.
    static bool isHexWindow(const QWidget* content);
};

class HelpService {
public:
    virtual ~HelpService() = default;
    virtual void contents() = 0;
    virtual void searchIndex(const QString& key) = 0;
    virtual void helpOnHelp() = 0;
};

// Opens the help file with the desktop's program; a missing file is reported.
class FileHelpService : public HelpService {
public:
    FileHelpService(QString helpFile, platform::ShellOpener& opener, platform::Prompter& prompter)
        : helpFile_(std::move(helpFile)), opener_(opener), prompter_(prompter)
    {
    }
    void contents() override { open(); }
    void searchIndex(const QString&) override { open(); }
    void helpOnHelp() override { open(); }
    const QString& helpFile() const { return helpFile_; }

private:
    void open();
    QString helpFile_;
    platform::ShellOpener& opener_;
    platform::Prompter& prompter_;
};

class AboutBoxFactory {
public:
    virtual ~AboutBoxFactory() = default;
    // Shows the about box modally with the version text in its Version label.
    virtual void showAbout(QWidget* parent, const QString& versionText) = 0;
};

struct ShellServices {
    platform::Prompter* prompter = nullptr;
    platform::ShellOpener* opener = nullptr;
    HelpService* help = nullptr;
    RecentFilesStore* recentFiles = nullptr;
    platform::LibraryLoader* libraryLoader = nullptr;
    HexWindowFactory* hexWindows = nullptr;
    SaveService* saving = nullptr;
    platform::ClipboardPort* clipboard = nullptr;
    AboutBoxFactory* aboutBox = nullptr;
    // The file-class registry of the association dialog.
    platform::Registry* registry = nullptr;
    platform::DriveProbe* drives = nullptr;
    QString programFolder;
};

}  // namespace ostra::shell
