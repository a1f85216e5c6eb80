#pragma once
// The command lines of the outside tools in the program folder, and their start.
// Every argument is one list item, so blanks in paths never split it.

#include <QString>
#include <QStringList>

namespace platform {
class GamePaths;
class ProgramLauncher;
class Prompter;
}  // namespace platform

namespace tessel {

struct ToolCommand {
    QString program;
    QStringList args;
    QString workDir;

    bool operator==(const ToolCommand&) const = default;
};

inline const QString kArchiveToolName = QStringLiteral("gfxpak.exe");
inline const QString kFixToolName = QStringLiteral("fs1.exe");
inline const QString kFshBuilderName = QStringLiteral("fsh.exe");
inline const QString kDdsConverterName = QStringLiteral("dxt.exe");
inline const QString kGameProgramName = QStringLiteral("golaz09.exe");
inline const QString kSceneEntryName = QStringLiteral("D:/GOLAZ/pc/obj/compressed/bescene.cs");

// The archive tool rewrites a game-root file in place.
ToolCommand decompressCommand(const platform::GamePaths& paths, const QString& gameRootName);
// The archive tool builds the linesmen flag texture from "lmf.png".
ToolCommand flagCommand(const platform::GamePaths& paths);
// The archive tool adds the named files of workDir to "data\zdata_48.big".
ToolCommand importCommand(const platform::GamePaths& paths, const QStringList& names, const QString& workDir);
// The archive tool removes the named entries from "data\zdata_48.big".
ToolCommand removalCommand(const platform::GamePaths& paths, const QStringList& names);
// The archive tool removes the scene file's entry from "data\zdata_02.big".
ToolCommand sceneEntryRemovalCommand(const platform::GamePaths& paths);
// The fix tool, run after every archive change.
ToolCommand fixCommand(const platform::GamePaths& paths);
// The FSH builder on a template of the program folder.
ToolCommand fshBuilderCommand(const platform::GamePaths& paths, const QString& templateName);
// The DDS converter, writing the PNG's DDS beside it in the program folder.
ToolCommand ddsConverterCommand(const platform::GamePaths& paths, const QString& pngName, const QString& option);

// Starts the tool hidden and detached. A tool that does not start is reported
// ("Could not start <file name> ! Please re-install !") and answers false.
bool runTool(platform::ProgramLauncher& launcher, platform::Prompter& prompter, const ToolCommand& command);

}  // namespace tessel
