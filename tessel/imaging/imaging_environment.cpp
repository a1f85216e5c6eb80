/*
 * Holds the two process-wide facts in one static object that an override writes to and puts back
 * when it ends.
 */
#include "tessel/imaging/imaging_environment.h"

namespace tessel::imaging {

namespace {
struct EnvironmentState {
    bool bridgeAvailable = true;
    ZlibAvailability zlib = ZlibAvailability::Full;
};

EnvironmentState& state()
{
    static EnvironmentState current;
    return current;
}
}  // namespace

bool ImagingEnvironment::bridgeAvailable() { return state().bridgeAvailable; }
ZlibAvailability ImagingEnvironment::zlibAvailability() { return state().zlib; }

// Both facts are saved even when only one is replaced, since the destructor restores both; nested
// overrides must therefore end in reverse order.
ImagingEnvironment::Override::Override(const Values& values)
    : savedBridge_(state().bridgeAvailable), savedZlib_(state().zlib)
{
    if (values.bridgeAvailable) state().bridgeAvailable = *values.bridgeAvailable;
    if (values.zlib) state().zlib = *values.zlib;
}

ImagingEnvironment::Override::~Override()
{
    state().bridgeAvailable = savedBridge_;
    state().zlib = savedZlib_;
}

}  // namespace tessel::imaging
