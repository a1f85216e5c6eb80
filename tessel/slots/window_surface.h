#pragma once
// The main window's image surface, made at start with GDI+ allowed.

#include <memory>

namespace tessel::imaging {
class c32bppDIB;
}

namespace tessel {

std::shared_ptr<imaging::c32bppDIB> createWindowSurface();

}  // namespace tessel
