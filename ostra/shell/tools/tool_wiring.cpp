#include "ostra/shell/tools/tool_wiring.h"

#include <QAction>
#include <QMdiArea>
#include <QTreeWidget>

#include "ostra/formats/qt/event_pump.h"
#include "ostra/formats/qt/status_dialogue.h"
#include "ostra/shell/ostra_parent.h"
#include "ostra/shell/shell_tree.h"
#include "ostra/shell/tools/import_wizard_dialog.h"
#include "ostra/shell/tools/selected_entry.h"
#include "platform/disk_space.h"

namespace ostra::shell {

void installImportTools(TOstraParent& mainWindow)
{
    QObject::connect(mainWindow.action("actToolsImport"), &QAction::triggered, &mainWindow, [&mainWindow] {
        const int kind = mainWindow.state().currentFileKind;
        if (kind < 0 || kind > 199) return;
        static platform::StorageInfoDiskSpace disk;
        PrompterSink sink(*mainWindow.services().prompter);
        ImportWizardController::Environment environment{
            *mainWindow.services().prompter,
            sink,
            mainWindow.state(),
            [](const std::filesystem::path& folder) { return disk.freeBytes(QString::fromStdString(folder.string())); },
            mainWindow.services().programFolder,
            !mainWindow.mdiArea()->subWindowList().isEmpty(),
            mainWindow.tree()->isVisible(),
            [&mainWindow]() -> std::optional<EntryNode> {
                const QTreeWidgetItem* item = mainWindow.tree()->currentItem();
                if (!item) return std::nullopt;
                return entryNodeOf(*item);
            },
            [&mainWindow](const QString& path) { mainWindow.OpenGraphicFile(path); },
            qtEventPump(),
            qtProgressFactory()};
        TImpWizard wizard(environment, &mainWindow);
        wizard.exec();
    });
}

}  // namespace ostra::shell
