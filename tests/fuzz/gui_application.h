#pragma once
// tessel's surface draws and decodes through QtGui, which needs an application
// object. It is made once, offscreen unless told otherwise, and kept for the
// process's life (reachable, so the leak checker leaves it alone).

#include <QGuiApplication>

namespace fuzz {

inline void ensureGuiApplication()
{
    static QGuiApplication* const app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

}  // namespace fuzz
