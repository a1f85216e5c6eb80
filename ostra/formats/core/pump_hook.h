#pragma once
// Called by long operations at a fixed cadence so the user interface stays
// alive; empty means nobody listens.

#include <functional>

namespace ostra {

using PumpHook = std::function<void()>;

}  // namespace ostra
