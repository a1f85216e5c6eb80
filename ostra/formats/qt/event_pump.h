#pragma once
// The Qt binding of PumpHook.

#include "ostra/formats/core/pump_hook.h"

namespace ostra {

// A hook that lets pending window events through, at most once every 15 ms:
// processing them at every call would slow the work down many times over.
PumpHook qtEventPump();

}  // namespace ostra
