#include "tessel/slots/window_surface.h"

#include "tessel/imaging/c32bppdib.h"

namespace tessel {

std::shared_ptr<imaging::c32bppDIB> createWindowSurface()
{
    auto surface = std::make_shared<imaging::c32bppDIB>();
    // The constructor already asks for GDI+; asking again is a no-op kept for clarity
    // of what the window relies on.
    surface->setGDIplusEnabled(true);
    return surface;
}

}  // namespace tessel
