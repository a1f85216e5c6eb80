/*
 * Opens real create dialogs on a temporary tree and records what they ask of their surroundings.
 * Fixture lays out the tree and passes a RecordingServices to the factory; the dialogs call back
 * into it, and the tests then read its fakes and counters. The services must live longer than the
 * dialogs, so Fixture keeps guarded pointers to them and deletes them first. The image helpers
 * make file contents in memory and read back the colours that labels and picture boxes show, and
 * sendPointer delivers mouse events the way a window would.
 */
#pragma once
// Create dialogs over a temporary program folder, with recording stand-ins for the
// main window's services, and the pictures and files the tests put there.

#include "platform/fakes/fake_process_list.h"
#include "platform/fakes/fake_program_launcher.h"
#include "platform/fakes/fake_prompter.h"
#include "platform/fakes/fake_settings_store.h"
#include "platform/fakes/fake_shell_opener.h"
#include "platform/game_paths.h"
#include "tessel/create/create_dialog.h"
#include "tessel/create/create_dialog_factory.h"
#include "tessel/create/main_window_services.h"
#include "tessel/helpers/picture_box.h"
#include "tessel/helpers/splice_waiter.h"
#include "tools/demo_game/demo_files.h"

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <memory>
#include <utility>
#include <vector>

namespace createtest {

using tessel::CreateDialog;

// What a dialog asks of the main window, recorded; the platform services are fakes.
class RecordingServices : public tessel::MainWindowServices {
public:
    explicit RecordingServices(const QString& programFolder)
        : paths(programFolder), waiter(processes, &timerOwner)
    {
        // Unscripted questions get their safe answer (No, cancelled); the calls stay recorded.
        prompts.setFailureHandler([](const QString&) {});
    }

    void showMainWindow() override { ++shows; }
    // Only noted, no timer runs; a test reads the slot and the on or off state from the list.
    void setSlotRefreshTimer(int slot, bool on) override { timers.emplace_back(slot, on); }
    platform::SettingsStore& settings() override { return store; }
    const platform::GamePaths& gamePaths() const override { return paths; }
    platform::Prompter& prompter() override { return prompts; }
    platform::ShellOpener& shellOpener() override { return opener; }
    platform::ProgramLauncher& launcher() override { return tools; }
    const platform::ProcessList& processList() const override { return processes; }
    tessel::SpliceWaiter& spliceWaiter() override { return waiter; }
    void startWindowDrag(QWidget*) override { ++drags; }

    void scriptFile(const QString& path) { prompts.scriptFiles({true, {path}, 1}); }

    platform::FakeSettingsStore store;
    platform::FakePrompter prompts;
    platform::FakeShellOpener opener;
    platform::FakeProcessList processes;
    // Takes the address of processes, so processes has to be declared above it.
    platform::FakeProgramLauncher tools{&processes};
    platform::GamePaths paths;
    QObject timerOwner;
    // Built from processes and timerOwner and so declared after both: members are made in the
    // order of declaration, not in that of the initialiser list.
    tessel::SpliceWaiter waiter;
    int shows = 0;
    int drags = 0;
    std::vector<std::pair<int, bool>> timers;
};

// The image is written into a buffer over the byte array, so no file is needed; format is Qt's
// name of the format, such as "PNG".
inline QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline QImage filled(const QColor& colour, QSize size = {8, 8})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

inline QByteArray jpeg(const QColor& colour, QSize size = {8, 8}) { return encoded(filled(colour, size), "JPG"); }
inline QByteArray png(const QColor& colour, QSize size = {8, 8}) { return encoded(filled(colour, size), "PNG"); }
// Goes through the demo game's own encoder, as Qt has no writer for TGA.
inline QByteArray tga(const QColor& colour, QSize size = {8, 8}) { return demo::tgaImage(filled(colour, size)); }

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty result as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every entry under folder with a hash of each file's bytes: equal listings mean an
// untouched tree.
inline QStringList treeOf(const QString& folder)
{
    QStringList entries;
    // Hidden entries are asked for by name, since QDir::AllEntries alone leaves them out.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        // Folders end in a slash and carry no hash, so an added empty folder changes the listing
        // too.
        if (QFileInfo(path).isDir()) entries << relative + u'/';
        else entries << relative + u' ' + QCryptographicHash::hash(readFile(path), QCryptographicHash::Md5).toHex();
    }
    // The iterator promises no order, so two listings can be compared only once sorted.
    entries.sort();
    return entries;
}

// The colour a picture box shows at its centre, and the colour of a cleared box.
inline QColor centreOf(tessel::PictureBox* box)
{
    return box->canvas().pixelColor(box->canvas().rect().center());
}
inline QColor blankColour()
{
    // A new box that was never given a picture shows the cleared colour.
    tessel::PictureBox box({4, 4});
    return box.canvas().pixelColor(1, 1);
}

inline bool showsPicture(const QLabel* label)
{
    return !label->pixmap().isNull();
}
inline QRgb pictureColour(const QLabel* label)
{
    const QImage image = label->pixmap().toImage();
    // For an 8 by 8 picture the centre is pixel (3, 3), as QRect rounds down.
    return image.pixel(image.rect().center());
}

class Fixture {
public:
    // programFolder() reads root, which is declared before services and therefore exists already.
    // The folders themselves are made afterwards, in the body.
    Fixture() : services(std::make_unique<RecordingServices>(programFolder()))
    {
        QDir(root.path()).mkpath(QStringLiteral("Tesselkit"));
        QDir(root.path()).mkpath(QStringLiteral("src"));
    }
    ~Fixture()
    {
        // The dialogs hold a reference to the services, so they go first.
        closeAll();
        services.reset();
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    QString programFolder() const { return root.path() + QStringLiteral("/Tesselkit"); }
    QString inProgram(const QString& relative) const { return programFolder() + u'/' + relative; }

    // Writes a file under the program folder (relative) or under "src" (a bare name).
    QString write(const QString& relative, const QByteArray& bytes) const
    {
        const QString path = programFolder() + u'/' + relative;
        return writeAt(path, bytes);
    }
    QString source(const QString& name, const QByteArray& bytes) const
    {
        return writeAt(root.path() + QStringLiteral("/src/") + name, bytes);
    }
    static QString writeAt(const QString& path, const QByteArray& bytes)
    {
        // Makes the parent folders as well, so a test can write "sig/a.jpg" into a fresh tree. The
        // path is returned for use with scriptFile.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
        file.write(bytes);
        return path;
    }

    CreateDialog* open(int slot)
    {
        // The cast gives null both for no widget and for one of another class; either ends the
        // test program.
        auto* dialog = qobject_cast<CreateDialog*>(factory.create(slot, *services));
        if (!dialog) qFatal("no dialog for slot %d", slot);
        dialogs.emplace_back(dialog);
        return dialog;
    }

    // Deletes every dialog still there, as closing and the event loop would.
    void closeAll()
    {
        // The guarded pointer is null for a dialog that has already deleted itself, and deleting
        // null does nothing.
        for (QPointer<QWidget>& dialog : dialogs) delete dialog.data();
        dialogs.clear();
        // Carries out the deleteLater calls still waiting, which otherwise need a running event
        // loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Selects a listed set by name, as a click does.
    static void pick(CreateDialog* dialog, const QString& name)
    {
        const QList<QListWidgetItem*> items = dialog->F_L()->findItems(name, Qt::MatchExactly);
        if (items.isEmpty()) qFatal("set %s not listed", qPrintable(name));
        dialog->F_L()->setCurrentItem(items.front());
    }

    // Declared first and so destroyed last: the temporary tree is removed after everything that
    // uses it.
    QTemporaryDir root;
    std::unique_ptr<RecordingServices> services;
    // One factory serves all the dialogs of a fixture, which lets the source cells carry over from
    // a closed dialog to the next one of its kind.
    tessel::CreateDialogFactory factory;
    std::vector<QPointer<QWidget>> dialogs;
};

// Sends a pointer event to the child under the point, as real input arrives.
inline void sendPointer(QWidget* window, QEvent::Type type, QPoint inWindow, Qt::MouseButton button = Qt::NoButton)
{
    // childAt gives null over the bare background, and the window itself then gets the event.
    QWidget* target = window->childAt(inWindow);
    if (!target) target = window;
    // The receiver expects the position in its own coordinates, while the tests give it in those
    // of the window.
    const QPoint local = target->mapFrom(window, inWindow);
    QMouseEvent event(type, QPointF(local), QPointF(inWindow), QPointF(target->mapToGlobal(local)), button,
                      button == Qt::NoButton ? Qt::MouseButtons{} : Qt::MouseButtons{button}, Qt::NoModifier);
    // sendEvent returns after the handlers have run, so a test can check the outcome at once.
    QApplication::sendEvent(target, &event);
}

}  // namespace createtest
