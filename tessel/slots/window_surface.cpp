#include "tessel/slots/window_surface.h"

namespace tessel {

std::shared_ptr<imaging::c32bppDIB> createWindowSurface()
{
    // The image surface library provides none yet; nothing draws until it does.
    return nullptr;
}

}  // namespace tessel
