/*
 * Wires the fakes into one ShellServices by pointer, so a test prepares and inspects the same
 * objects the running shell uses. The constructor lays out folders and services, start() hands
 * them to startOstra, and main() is valid only after that. Answers for the prompter are queued
 * before an action is triggered, and the recorded calls are read afterwards. The environment
 * variable and the core globals belong to the whole process, so each new harness sets them again.
 */
#pragma once
// Starts the editor shell the way main() does, on fakes: a scripted prompter, a
// recording opener, help, hex factory and save service, recent files in memory,
// a temporary program folder and a temporary Windows folder.

#include <algorithm>
#include <cstdlib>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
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

// A test can fill `stored` before start() to give the shell a recent list, and read it later to
// see what was saved.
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
        // The block is copied into the record before it is moved on; the other way round the
        // record would hold a moved-from block. The real factory still builds the window.
        blocks.emplace_back(block, caption);
        return HexViewerFactory::createHex(std::move(block), caption);
    }
    QWidget* createHex(const QString& path) override
    {
        paths << path;
        return HexViewerFactory::createHex(path);
    }
};

// Writes no file: it counts the calls and returns the outcome the test has set.
struct FakeSaveService : SaveService {
    SaveOutcome outcome = SaveOutcome::Written;
    int calls = 0;
    SaveOutcome saveWindow(ImageWindow& window) override
    {
        ++calls;
        // Only a written outcome clears the flag, so after a cancel or failure the picture still
        // counts as changed.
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
        // The blank in the folder name makes every path built on it a test of paths with spaces.
        root_ = dir_.path() + "/with blank";
        QDir().mkpath(programFolder());
        QDir().mkpath(windowsFolder());
        QDir().mkpath(filesFolder());
        // Must be set before start(), so that the shell finds the temporary folder from its first
        // look.
        qputenv("GT_WINDOWS_FOLDER", windowsFolder().toLocal8Bit());
        // Puts the globals back to their defaults, so nothing an earlier test changed reaches this
        // one.
        ostra::coreGlobals() = ostra::CoreGlobals{};
        // QFAIL returns only from this handler: the test is marked as failed, but the code that
        // asked goes on. A gtest fixture sets its own handler instead.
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
        // A harness that was never started has nothing to stop. The destructor body runs before
        // the members are destroyed, so the fakes still exist while the shell shuts down.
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

    // Declared first and so destroyed last: the folder is removed after all the other members are
    // gone.
    QTemporaryDir dir_;
    QString root_;
    platform::FakePrompter prompter;
    platform::FakeShellOpener opener;
    RecordingHelp help;
    MemoryRecentStore recent;
    platform::QtLibraryLoader loader;
    // Takes the prompter in its initialiser, so it has to stay declared after it.
    RecordingHexFactory hex{prompter};
    FakeSaveService saving;
    platform::FakeClipboardPort clipboard;
    RecordingAbout about;
    platform::FakeRegistry registry;
    platform::FakeDriveProbe drives;
    ShellServices services;
    StartForms forms;
};

// A left-button drag as mouse events on a widget, moving a pixel at a time with the button held.
inline void dragWithLeftButton(QWidget* widget, QPoint from, QPoint to)
{
    // A press and a release name the button that changed, while a move names none and only reports
    // the button held down.
    const auto send = [widget](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, {});
        QApplication::sendEvent(widget, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // The longer axis sets the number of moves, so no move skips a pixel: from (0,0) to (4,2)
    // takes 4 moves, the second at (2,1). With equal points there are no moves, and the division
    // by zero steps is never reached.
    const int steps = std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y()));
    for (int i = 1; i <= steps; ++i)
        send(QEvent::MouseMove, from + (to - from) * i / steps, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

}  // namespace shelltest
