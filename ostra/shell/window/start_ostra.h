#pragma once
// Program start: all that main() calls before the event loop.

#include <QStringList>
#include <memory>

#include "ostra/shell/commands/tools_host.h"
#include "ostra/shell/save/file_commands.h"
#include "ostra/shell/window/ostra_parent.h"
#include "ostra/shell/save/save_dialogs.h"
#include "ostra/shell/shell_services.h"

namespace ostra::shell {

class EditorCommands;

// Declared in this order so the File commands go before the window they serve.
struct StartForms {
    // The import wizard and workbenches the commands open; outlives the window.
    std::unique_ptr<ToolsHost> tools;
    std::unique_ptr<TOstraParent> mainWindow;
    std::unique_ptr<QtSaveOptionsPrompter> saveOptions;
    std::unique_ptr<FileCommands> fileCommands;
    // The Edit, Colors, Effects and Tools handlers, a child of the main window.
    EditorCommands* commands = nullptr;
};

// Application name and help file, the codecs registered, the start forms made in
// their order and the main window shown; the File commands attached to its
// actions, and the save service when the services bring none. unregisterCodecs
// runs when the returned forms are released (stopOstra).
StartForms startOstra(const QStringList& arguments, ShellServices& services);
void stopOstra(StartForms& forms);

// The real services of the program, owning what they hand out.
class ProgramServices {
public:
    ProgramServices();
    ~ProgramServices();
    ShellServices& services() { return services_; }

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
    ShellServices services_;
};

}  // namespace ostra::shell
