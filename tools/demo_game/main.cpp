// demo_game GAME_ROOT --stand-in TOOL [--program FILE]... [--programs-only]
// Lays out the demo installation (or, with --programs-only, refreshes the programs
// and stand-in tools of an existing one).

#include "tools/demo_game/demo_game.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    // Pictures are drawn offscreen; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    demo::DemoGameOptions options;
    bool programsOnly = false;
    const QStringList arguments = app.arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == "--stand-in" && i + 1 < arguments.size()) options.standInTool = arguments[++i];
        else if (argument == "--program" && i + 1 < arguments.size()) options.programs << arguments[++i];
        else if (argument == "--programs-only") programsOnly = true;
        else if (options.gameRoot.isEmpty() && !argument.startsWith("--")) options.gameRoot = argument;
        else {
            std::fprintf(stderr, "unknown argument: %s\n", qPrintable(argument));
            return 2;
        }
    }
    if (options.gameRoot.isEmpty() || options.standInTool.isEmpty()) {
        std::fprintf(stderr, "usage: demo_game GAME_ROOT --stand-in TOOL [--program FILE]... [--programs-only]\n");
        return 2;
    }
    const QString error = programsOnly ? demo::installDemoPrograms(options) : demo::layOutDemoGame(options);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "demo_game: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
