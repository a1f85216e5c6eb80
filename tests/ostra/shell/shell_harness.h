#pragma once
// Starts the editor shell the way main() does, on fakes: a scripted prompter, a
// recording opener, help, hex factory and save service, recent files in memory,
// a temporary program folder and a temporary Windows folder.

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "ostra/formats/core/core_globals.h"
#include "ostra/shell/hex/hex_window.h"
#include "ostra/shell/window/ostra_parent.h"
#include "ostra/shell/window/start_ostra.h"
#include "platform/fakes/fake_clipboard_port.h"
#include "platform/fakes/fake_drive_probe.h"
#include "platform/fakes/fake_prompter.h"
#include "platform/fakes/fake_registry.h"
#include "platform/fakes/fake_shell_opener.h"

namespace shelltest {

using namespace ostra::shell;

struct RecordingHelp : HelpService {
    QStringList calls;
    void contents() override { calls << "contents"; }
    void searchIndex(const QString& key) override { calls << "search:" + key; }
    void helpOnHelp() override { calls << "helpOnHelp"; }
};

struct MemoryRecentStore : RecentFilesStore {
    QStringList stored;
    QStringList load() override { return stored; }
    void save(const QStringList& paths) override { stored = paths; }
};

struct RecordingHexFactory : HexViewerFactory {
    explicit RecordingHexFactory(platform::Prompter& prompter) : HexViewerFactory(prompter) {}
    std::vector<std::pair<ostra::Block, QString>> blocks;
    QStringList paths;
    QWidget* createHex(ostra::Block&& block, const QString& caption) override
    {
        blocks.emplace_back(block, caption);
        return HexViewerFactory::createHex(std::move(block), caption);
    }
    QWidget* createHex(const QString& path) override
    {
        paths << path;
        return HexViewerFactory::createHex(path);
    }
};

struct FakeSaveService : SaveService {
    SaveOutcome outcome = SaveOutcome::Written;
    int calls = 0;
    SaveOutcome saveWindow(ImageWindow& window) override
    {
        ++calls;
        if (outcome == SaveOutcome::Written) window.image().IsDirty = false;
        return outcome;
    }
};

struct RecordingAbout : AboutBoxFactory {
    QStringList texts;
    void showAbout(QWidget*, const QString& versionText) override { texts << versionText; }
};

class ShellHarness {
public:
    ShellHarness()
    {
        root_ = dir_.path() + "/with blank";
        QDir().mkpath(programFolder());
        QDir().mkpath(windowsFolder());
        QDir().mkpath(filesFolder());
        qputenv("GT_WINDOWS_FOLDER", windowsFolder().toLocal8Bit());
        ostra::coreGlobals() = ostra::CoreGlobals{};
        prompter.setFailureHandler([](const QString& what) { QFAIL(qPrintable("unscripted question: " + what)); });
        services.prompter = &prompter;
        services.opener = &opener;
        services.help = &help;
        services.recentFiles = &recent;
        services.libraryLoader = &loader;
        services.hexWindows = &hex;
        services.saving = &saving;
        services.clipboard = &clipboard;
        services.aboutBox = &about;
        services.registry = &registry;
        services.drives = &drives;
        services.programFolder = programFolder();
    }
    ~ShellHarness()
    {
        if (forms.mainWindow) stopOstra(forms);
    }

    QString programFolder() const { return root_ + "/program"; }
    QString windowsFolder() const { return root_ + "/windows"; }
    QString filesFolder() const { return root_ + "/files"; }
    QString iniPath() const { return windowsFolder() + "/OSTRAGRAPH.INI"; }

    TOstraParent& start(const QStringList& arguments = {"ostra"})
    {
        forms = startOstra(arguments, services);
        return *forms.mainWindow;
    }
    TOstraParent& main() { return *forms.mainWindow; }

    QTemporaryDir dir_;
    QString root_;
    platform::FakePrompter prompter;
    platform::FakeShellOpener opener;
    RecordingHelp help;
    MemoryRecentStore recent;
    platform::QtLibraryLoader loader;
    RecordingHexFactory hex{prompter};
    FakeSaveService saving;
    platform::FakeClipboardPort clipboard;
    RecordingAbout about;
    platform::FakeRegistry registry;
    platform::FakeDriveProbe drives;
    ShellServices services;
    StartForms forms;
};

}  // namespace shelltest
