/*
 * Builds a hook that hands waiting Qt events to the application, throttled by one timer that
 * copies of the hook share.
 */
#include "ostra/formats/qt/event_pump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>

namespace ostra {

PumpHook qtEventPump()
{
    auto sinceLastPump = std::make_shared<QElapsedTimer>();
    sinceLastPump->start();
    return [sinceLastPump] {
        if (sinceLastPump->elapsed() < 15) return;
        QCoreApplication::processEvents();
        // Restarted after the events are handled, so their own running time does not use up the
        // pause.
        sinceLastPump->restart();
    };
}

}  // namespace ostra
