/*
 * Builds the command lines of the outside tools and starts them. The command functions only put a
 * ToolCommand together; runTool is what launches one. The working folder counts as much as the
 * arguments, because bare file names are relative to it.
 */
#include "tessel/helpers/tool_command.h"

#include "platform/game_paths.h"
#include "platform/program_launcher.h"
#include "platform/prompter.h"
#include "tessel/helpers/message_texts.h"
#include "tessel/helpers/mstring.h"

#include <QFileInfo>

namespace tessel {
namespace {

ToolCommand archiveTool(const platform::GamePaths& paths, QStringList args, QString workDir)
{
    return {paths.inProgramFolder(kArchiveToolName), std::move(args), std::move(workDir)};
}

}  // namespace

ToolCommand decompressCommand(const platform::GamePaths& paths, const QString& gameRootName)
{
    // The same name goes in twice, and the game root as working folder lets it stay bare.
    return archiveTool(paths, {QStringLiteral("-decompress"), gameRootName, gameRootName}, paths.gameRoot());
}

ToolCommand flagCommand(const platform::GamePaths& paths)
{
    // The tool runs in the game root; the program folder is named relative to it.
    const QString programFolderName = QFileInfo(paths.programFolder()).fileName();
    // With the program folder "C:/game/tessel" the arguments become "tessel/lmf.fsh" and
    // "tessel/lmf.png". Only the last path part is used, so the program folder has to lie directly
    // in the game root.
    return archiveTool(paths,
                       {QStringLiteral("-c"), programFolderName + QStringLiteral("/lmf.fsh"), QStringLiteral("xo0_s.fsh"),
                        programFolderName + QStringLiteral("/lmf.png"), QStringLiteral("misc")},
                       paths.gameRoot());
}

ToolCommand importCommand(const platform::GamePaths& paths, const QStringList& names, const QString& workDir)
{
    // The working folder belongs to the files being added, so the archive is named by its path;
    // removalCommand runs beside the archive and uses the bare name.
    return archiveTool(paths,
                       QStringList{QStringLiteral("-p"), GetShortPath(paths.inGameRoot(QStringLiteral("data\\zdata_48.big")))} +
                           names,
                       workDir);
}

ToolCommand removalCommand(const platform::GamePaths& paths, const QStringList& names)
{
    return archiveTool(paths, QStringList{QStringLiteral("-d"), QStringLiteral("zdata_48.big")} + names,
                       paths.inGameRoot(QStringLiteral("data")));
}

ToolCommand sceneEntryRemovalCommand(const platform::GamePaths& paths)
{
    return archiveTool(paths, {QStringLiteral("-d"), QStringLiteral("zdata_02.big"), kSceneEntryName},
                       paths.inGameRoot(QStringLiteral("data")));
}

ToolCommand fixCommand(const platform::GamePaths& paths)
{
    // The resolver drops the closing separator that the fix tool is given.
    QString dataFolder = GetShortPath(paths.inGameRoot(QStringLiteral("data")));
    // An empty path stays empty, since a lone "/" would name the root of the drive.
    if (!dataFolder.isEmpty()) dataFolder += u'/';
    return {paths.inProgramFolder(kFixToolName), {QStringLiteral("-fix"), dataFolder}, paths.programFolder()};
}

ToolCommand fshBuilderCommand(const platform::GamePaths& paths, const QString& templateName)
{
    return {paths.inProgramFolder(kFshBuilderName), {templateName}, paths.programFolder()};
}

ToolCommand ddsConverterCommand(const platform::GamePaths& paths, const QString& pngName, const QString& option)
{
    return {paths.inProgramFolder(kDdsConverterName), {QStringLiteral("-file"), pngName, option},
            paths.programFolder()};
}

bool runTool(platform::ProgramLauncher& launcher, platform::Prompter& prompter, const ToolCommand& command)
{
    // True means launched, not finished: the tool runs detached, so its output may not exist yet
    // when this returns.
    if (launcher.start(command.program, command.args, command.workDir).started) return true;
    prompter.error(texts::couldNotStart(QFileInfo(command.program).fileName()));
    return false;
}

}  // namespace tessel
