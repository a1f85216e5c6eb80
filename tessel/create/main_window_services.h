#pragma once
// What a create dialog may ask of the main window: to be shown again when the
// dialog closes, to refill the dialog's slot list later, the program's splice queue
// and the platform services.

class QWidget;

namespace platform {
class GamePaths;
class ProcessList;
class ProgramLauncher;
class Prompter;
class SettingsStore;
class ShellOpener;
}  // namespace platform

namespace tessel {

class SpliceWaiter;

class MainWindowServices {
public:
    virtual ~MainWindowServices() = default;

    // Shows and raises the main window as it was left, refreshing no slot.
    virtual void showMainWindow() = 0;
    // Starts or stops the one-shot refill of the slot's list; a timer that is off stays off.
    virtual void setSlotRefreshTimer(int slot, bool on) = 0;

    virtual platform::SettingsStore& settings() = 0;
    virtual const platform::GamePaths& gamePaths() const = 0;
    virtual platform::Prompter& prompter() = 0;
    virtual platform::ShellOpener& shellOpener() = 0;
    virtual platform::ProgramLauncher& launcher() = 0;
    virtual const platform::ProcessList& processList() const = 0;
    // The program's one queue of DDS splices; it outlives every dialog.
    virtual SpliceWaiter& spliceWaiter() = 0;

    // Lets the window manager move the window with the pointer.
    virtual void startWindowDrag(QWidget* window) = 0;
};

}  // namespace tessel
