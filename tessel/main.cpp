/*
 * Builds the platform services, hands them to the main form, connects the form with its three
 * helpers and runs the program. The form and the helpers need each other, so the form is built
 * first and receives them through setters. All of that must be done before startup, whose result
 * decides whether the program ends, shows the window or runs without showing it here.
 */
#include "platform/desktop_shell_opener.h"
#include "platform/detached_program_launcher.h"
#include "platform/game_paths.h"
#include "platform/proc_process_list.h"
#include "platform/qt_prompter.h"
#include "platform/qt_settings_store.h"
#include "tessel/create/create_dialog_factory.h"
#include "tessel/slots/file_slot_catalogue.h"
#include "tessel/slots/game_archive_setup.h"
#include "tessel/slots/slot_switches.h"
#include "tessel/slots/form1.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    // Must exist before any icon, pixmap or widget is made.
    QApplication app(argc, argv);
    app.setWindowIcon(QIcon(QStringLiteral(":/tessel/tessel.svg")));
    platform::QtSettingsStore settings(QStringLiteral("ORVN"), QStringLiteral("TKZR"));
    platform::QtPrompter prompter;
    platform::DetachedProgramLauncher launcher;
    platform::DesktopShellOpener opener(launcher);
    const platform::ProcProcessList processes;
    const tessel::CreateDialogFactory dialogs;
    tessel::Form1 form({settings, prompter, opener, launcher, processes, platform::GamePaths::ofRunningProgram(),
                        dialogs, {}, {}});
    // The helpers are declared after the form and so are destroyed before it; the form's
    // destructor must not call them.
    tessel::FileSlotCatalogue catalogue(form);
    form.setCatalogue(catalogue);
    tessel::GameArchiveSetup setup(form);
    form.setArchiveSetup(setup);
    tessel::SlotSwitches switches(form);
    form.setSwitchEngine(switches);

    const tessel::Form1::StartupResult started = form.startup();
    // The event loop has not run yet, so ending it cannot stop the program: return.
    if (started == tessel::Form1::StartupResult::EndAtOnce) return 1;
    if (started == tessel::Form1::StartupResult::ShowWindow) form.show();
    return app.exec();
}
