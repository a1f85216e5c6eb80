#pragma once
// Lays out a complete demo installation of the game for the run command and for
// integration tests: the game root with the game's files, the program folder
// "Tesselkit" with the programs, the stand-in tools, the templates, sample graphic
// sets for the 17 kinds and the avatar folder.

#include <QString>
#include <QStringList>

namespace demo {

inline constexpr char kProgramFolderName[] = "Tesselkit";
inline constexpr char kSceneEntryName[] = "D:/GOLAZ/pc/obj/compressed/bescene.cs";
// The outside tools, each a copy of the stand-in tool.
inline const QStringList kToolNames = {"gfxpak.exe", "fs1.exe", "fsh.exe", "dxt.exe"};

struct DemoGameOptions {
    QString gameRoot;      // created when missing
    QString standInTool;   // the stand-in executable, copied under the tools' names and as "golaz09.exe"
    QStringList programs;  // executables copied into the program folder under their own names
};

// Writes the whole tree, replacing files that exist; other files are left alone.
// Returns an empty text on success, else what failed.
QString layOutDemoGame(const DemoGameOptions& options);

// Copies only the programs and the stand-in tools into an existing tree.
QString installDemoPrograms(const DemoGameOptions& options);

}  // namespace demo
