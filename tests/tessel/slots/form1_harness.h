/*
 * Lets tests compare the order of calls across several collaborators, because each recorder
 * appends a line to one shared log. Harness owns the folders, fakes, recorders and window; its
 * constructor lays out the files, and make() builds the window and attaches the recorders.
 * started() also runs the start-up and then empties the log and the recorded writes, so tests of
 * the start-up itself call make() and startup() on their own. Pointer input goes through send(),
 * while end codes and drags arrive by callback and leave the test running.
 */
#pragma once
// A main window over temporary program and game folders, with recording stand-ins
// for the catalogue, the archive set-up, the switches and the dialog factory.

#include "platform/fakes/fake_process_list.h"
#include "platform/fakes/fake_program_launcher.h"
#include "platform/fakes/fake_prompter.h"
#include "platform/fakes/fake_settings_store.h"
#include "platform/fakes/fake_shell_opener.h"
#include "tessel/create/create_dialog_factory.h"
#include "tessel/helpers/editor_program.h"
#include "tessel/slots/file_slot_catalogue.h"
#include "tessel/slots/form1.h"
#include "tessel/slots/game_archive_setup.h"
#include "tessel/slots/slot_switches.h"
#include "tessel/helpers/sorted_list.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <stdexcept>

namespace tessel::testing {

// In the order the window checks them; "fs1.exe" once.
inline QStringList requiredProgramFileNames()
{
    return {"fs1.exe", "ball.fsh", "conv.fsh", "conv2.fsh", "conv3.fsh", "dxt.exe", editorExecutableName(),
            "fsh.exe", "gfxpak.exe", "lmf.fsh", "net.fsh", "tmo.dds", "tmo.fsh", "tde.fsh"};
}
// These paths are relative to the game root, the parent of the program folder.
inline QStringList requiredGameFileNames()
{
    return {"golaz09.exe", "data/zdata_02.big", "data/golaz.fat"};
}

// Fills the window's lists with known names. In sorted order the default set gives alpha index 0,
// beta 1 and gamma 2, the indexes the tests rely on.
class RecordingCatalogue : public SlotCatalogue {
public:
    explicit RecordingCatalogue(QStringList& log) : log_(log) {}
    void RE(int n) override
    {
        log_ << QStringLiteral("RE %1").arg(n);
        // Thrown after the log line but before the list is touched, so the call shows in the log
        // and the list keeps its old contents, which at start-up is empty.
        if (n == throwingSlot) throw std::runtime_error("refill failed");
        QComboBox* list = form->CB(n);
        // Keeps the index changes made by clearing and filling from reaching the window as if the
        // user had chosen something.
        const QSignalBlocker blocker(list);
        list->clear();
        // A slot without an entry in names gets the default set; a slot with an empty entry gets
        // an empty list.
        const auto custom = names.find(n);
        for (const QString& name : custom == names.end() ? QStringList{"gamma", "alpha", "beta"} : custom->second)
            insertSorted(list, name);
        // Qt selects the first item put into an empty box. Undoing that makes a later choice of
        // index 0 count as a change.
        list->setCurrentIndex(-1);
    }
    void FO(int n) override { log_ << QStringLiteral("FO %1").arg(n); }
    void choose(int n) override { log_ << QStringLiteral("choose %1").arg(n); }

    // Not owned. make() sets it once the window exists, and RE() must not run before that.
    Form1* form = nullptr;
    std::map<int, QStringList> names;
    // Slots start at 1, so 0 makes no refill fail.
    int throwingSlot = 0;

private:
    QStringList& log_;
};

class RecordingSetup : public ArchiveSetup {
public:
    explicit RecordingSetup(QStringList& log) : log_(log) {}
    Result CZdata() override
    {
        log_ << QStringLiteral("CZdata");
        return result;
    }
    void closeStatusWindow() override { log_ << QStringLiteral("close SST"); }

    // What the next CZdata() returns. Tests may change it before the start-up or while the window
    // is running.
    Result result = Result::Done;

private:
    QStringList& log_;
};

class RecordingSwitches : public SwitchEngine {
public:
    explicit RecordingSwitches(QStringList& log) : log_(log) {}
    void SW(int n) override { log_ << QStringLiteral("SW %1").arg(n); }
    void boxToggled(int n, bool checked) override { log_ << QStringLiteral("box %1 %2").arg(n).arg(int(checked)); }
    void CK2() override { log_ << QStringLiteral("CK2"); }

private:
    QStringList& log_;
};

// Builds the real dialogs and logs their object names. A slot for which the base class returns
// null leaves no line.
class RecordingDialogFactory : public CreateDialogFactory {
public:
    explicit RecordingDialogFactory(QStringList& log) : log_(log) {}
    QWidget* create(int slot, MainWindowServices& services) const override
    {
        QWidget* dialog = CreateDialogFactory::create(slot, services);
        if (dialog) log_ << QStringLiteral("dialog %1").arg(dialog->objectName());
        return dialog;
    }

private:
    QStringList& log_;
};

class Harness {
public:
    Harness()
        : catalogue(log), setup(log), switches(log), dialogs(log)
    {
        QDir(root.path()).mkpath("Tesselkit");
        QDir(root.path()).mkpath("data");
        // Empty files are enough here, since the window's check asks for presence. They must exist
        // before the first pointer move that runs the check.
        for (const QString& name : requiredProgramFileNames()) touch(programFolder() + '/' + name);
        for (const QString& name : requiredGameFileNames()) touch(root.path() + '/' + name);
        // qFatal ends the whole test program, so a failure reported by the fake prompter cannot go
        // unnoticed.
        prompter.setFailureHandler([](const QString& what) { qFatal("unscripted %s", qPrintable(what)); });
    }
    ~Harness()
    {
        // The window goes first because it refers to the real catalogue, set-up and switches.
        // Plain member destruction runs in reverse order and would take those away while the
        // window still exists.
        form.reset();
        realSwitches.reset();
        realSetup.reset();
        // Closed dialogs delete themselves later; let them go now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString programFolder() const { return root.path() + QStringLiteral("/Tesselkit"); }

    static void touch(const QString& path)
    {
        // Opening for writing creates the file or empties an existing one; the parent folder must
        // already be there.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) qFatal("cannot create %s", qPrintable(path));
    }

    Form1& make()
    {
        // Ending the program and dragging the window are only recorded, so a test can go on after
        // the end and check that nothing more happens.
        form = std::make_unique<Form1>(Form1Environment{
            settings, prompter, opener, launcher, processes, platform::GamePaths(programFolder()), dialogs,
            [this](int exitCode) { endCodes << exitCode; }, [this](QWidget*) { ++drags; }});
        form->setCatalogue(catalogue);
        form->setArchiveSetup(setup);
        form->setSwitchEngine(switches);
        catalogue.form = form.get();
        return *form;
    }

    // The window with the real catalogue, archive set-up and switches in place of the recorders.
    Form1& makeReal()
    {
        // The real parts take the finished window in their constructors, so it has to be built
        // first.
        make();
        realCatalogue = std::make_unique<FileSlotCatalogue>(*form);
        realSetup = std::make_unique<GameArchiveSetup>(*form);
        realSwitches = std::make_unique<SlotSwitches>(*form);
        form->setCatalogue(*realCatalogue);
        form->setArchiveSetup(*realSetup);
        form->setSwitchEngine(*realSwitches);
        return *form;
    }

    // Starts the window and shows it, as the program does.
    Form1& started()
    {
        make();
        if (form->startup() == Form1::StartupResult::ShowWindow) form->show();
        // From here on the log and the writes show only what the test itself causes. Stored
        // settings, end codes and drags are kept.
        log.clear();
        settings.clearWrites();
        return *form;
    }

    // Sends a pointer event to the widget under the point, so that Qt passes it on
    // to the parents as it does for real input.
    void send(QEvent::Type type, QWidget* over, QPoint local = {}, Qt::MouseButton button = Qt::NoButton)
    {
        // A null point is (0, 0), so an explicit top left corner also means the centre.
        if (local.isNull()) local = over->rect().center();
        const QPoint inWindow = over->mapTo(form.get(), local);
        // The receiver can differ from the given widget: a point beyond its edge lands on whatever
        // lies there, or on the window if no child does.
        QWidget* target = form->childAt(inWindow);
        if (!target) target = form.get();
        const QPoint targetLocal = target->mapFrom(form.get(), inWindow);
        // Qt reports the buttons still held after the event, so a release, like a plain move,
        // carries none.
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease || button == Qt::NoButton
                                             ? Qt::MouseButtons{}
                                             : Qt::MouseButtons{button};
        QMouseEvent event(type, QPointF(targetLocal), QPointF(inWindow), QPointF(target->mapToGlobal(targetLocal)),
                          button, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    void move(QWidget* over, QPoint local = {}) { send(QEvent::MouseMove, over, local); }
    void press(QWidget* over, QPoint local = {}) { send(QEvent::MouseButtonPress, over, local, Qt::LeftButton); }
    void click(QWidget* over)
    {
        send(QEvent::MouseButtonPress, over, {}, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, over, {}, Qt::LeftButton);
    }

    // The order of the members matters: the launcher takes the address of the process list, the
    // recorders bind to the log, and the window refers to everything declared before it.
    QTemporaryDir root;
    platform::FakeSettingsStore settings;
    platform::FakePrompter prompter;
    platform::FakeShellOpener opener;
    platform::FakeProcessList processes;
    platform::FakeProgramLauncher launcher{&processes};
    QStringList log;
    RecordingCatalogue catalogue;
    RecordingSetup setup;
    RecordingSwitches switches;
    RecordingDialogFactory dialogs;
    // 0 stands for a normal shutdown, 1 for an end caused by the set-up or a missing file.
    QList<int> endCodes;
    int drags = 0;
    std::unique_ptr<Form1> form;
    std::unique_ptr<FileSlotCatalogue> realCatalogue;
    std::unique_ptr<GameArchiveSetup> realSetup;
    std::unique_ptr<SlotSwitches> realSwitches;
};

// The slot keys in the order the shutdown writes them. Per slot: the chosen index, the
// chosen set's name and the box.
inline constexpr int SlotKeyCount = 3 * SlotCount;
// Slot 2, for example, gives "c2", "n2" and plain "2", before any key of slot 3.
inline QStringList slotKeysInWriteOrder()
{
    QStringList keys;
    for (int n = 1; n <= SlotCount; ++n)
        keys << QStringLiteral("c%1").arg(n) << QStringLiteral("n%1").arg(n) << QString::number(n);
    return keys;
}

}  // namespace tessel::testing
