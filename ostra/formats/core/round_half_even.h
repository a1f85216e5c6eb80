#pragma once
// Rounding of the editor's pixel arithmetic: halves go to the even neighbour.

#include <cmath>

namespace ostra {

// Relies on the default rounding mode, which nothing in the program changes.
inline double roundHalfEven(double value) { return std::nearbyint(value); }

}  // namespace ostra
