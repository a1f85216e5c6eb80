/*
 * Runs the program: starts the shell, stays in Qt's event loop until it ends, then stops the shell
 * and returns the loop's exit code.
 */
#include <QApplication>
#include <QIcon>

#include "ostra/shell/window/start_ostra.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setWindowIcon(QIcon(QStringLiteral(":/ostra/ostra.svg")));
    // Declared after app, so it is destroyed before the application object.
    ostra::shell::ProgramServices services;
    ostra::shell::StartForms forms = ostra::shell::startOstra(app.arguments(), services.services());
    const int result = app.exec();
    ostra::shell::stopOstra(forms);
    return result;
}
