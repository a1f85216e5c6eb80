#include "tessel/imaging/imaging_environment.h"

namespace tessel::imaging {

namespace {
struct EnvironmentState {
    PlatformProfile profile = PlatformProfile::nt5OrLater();
    bool bridgeAvailable = true;
    ZlibAvailability zlib = ZlibAvailability::Full;
};

EnvironmentState& state()
{
    static EnvironmentState current;
    return current;
}
}  // namespace

PlatformProfile ImagingEnvironment::platformProfile() { return state().profile; }
bool ImagingEnvironment::bridgeAvailable() { return state().bridgeAvailable; }
ZlibAvailability ImagingEnvironment::zlibAvailability() { return state().zlib; }

ImagingEnvironment::Override::Override(const Values& values)
    : savedProfile_(state().profile), savedBridge_(state().bridgeAvailable), savedZlib_(state().zlib)
{
    if (values.profile) state().profile = *values.profile;
    if (values.bridgeAvailable) state().bridgeAvailable = *values.bridgeAvailable;
    if (values.zlib) state().zlib = *values.zlib;
}

ImagingEnvironment::Override::~Override()
{
    state().profile = savedProfile_;
    state().bridgeAvailable = savedBridge_;
    state().zlib = savedZlib_;
}

}  // namespace tessel::imaging
