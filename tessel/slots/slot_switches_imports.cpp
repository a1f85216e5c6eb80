// The switches of slots 13-17: imports into the game archive "data\zdata_48.big".
#include "tessel/slots/slot_switches.h"

#include "platform/file_replacement.h"
#include "platform/game_paths.h"
#include "platform/prompter.h"
#include "tessel/slots/form1.h"
#include "tessel/helpers/message_texts.h"
#include "tessel/helpers/mstring.h"
#include "tessel/helpers/present_file.h"
#include "tessel/helpers/tool_command.h"

#include <QCheckBox>

namespace tessel {

// Puts the chosen set of slot n into the game archive through the outside tool. Each check or
// failed copy ends it early, so the status and T1_ change only once the tool has been started.
void SlotSwitches::importFiles(int n)
{
    // The game check comes first and may show its box before "select".
    CKEXE();
    const QString item = chosenItem(n);
    if (item.isEmpty()) return;
    const SlotSwitch& slot = slotSwitch(n);
    const platform::GamePaths& paths = form_.gamePaths();
    const QStringList sources = sourcePaths(n, item);
    const QString kindFolder = QString::fromLatin1(slotInfo(n).kindFolder);
    // True for slots 13 and 14, whose sets are sub-folders; slots 15 to 17 each list "*.tga"
    // files.
    const bool folderSet = slotInfo(n).listPattern == nullptr;

    if (n == 13 && !platform::copyFileOver(paths.inProgramFolder(QStringLiteral("Sky\\dome.o")),
                                           paths.inGameRoot(QStringLiteral("x715__10_10.o"))))
        return;
    if (folderSet) {
        for (const QString& source : sources) {
            if (isPresentFile(source)) continue;
            form_.prompter().error(texts::fileNotFound);
            form_.Check(n)->setChecked(false);
            return;
        }
    }
    if (GameBusyFlag) return;

    QStringList names;
    for (const char* name : slot.importNames) names << QString::fromLatin1(name);
    // A flat set's single file takes the slot's first import name, so the tool meets a fixed name
    // whatever the set is called.
    if (!folderSet && !platform::copyFileOver(sources.front(), paths.inProgramFolder(names.front()))) return;
    if (GetShortPath(paths.inGameRoot(QStringLiteral("data\\zdata_48.big"))).isEmpty()) {
        form_.prompter().error(texts::missingImportArchive);
        return;
    }
    // An item "A" of slot 14 makes the tool work in LIG\A under the program folder; slot 15 works
    // in the program folder itself, where the copy above was put.
    const QString workDir = folderSet ? paths.inProgramFolder(kindFolder + u'\\' + item) : paths.programFolder();
    if (!runTool(form_.launcher(), form_.prompter(), importCommand(paths, names, workDir))) return;
    form_.setStatus(texts::statusImporting);
    T1_.start();
}

}  // namespace tessel
