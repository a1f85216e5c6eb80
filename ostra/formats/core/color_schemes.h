#pragma once
// Conversions of other colour schemes to 8-bit RGB.

#include <array>
#include <cstdint>

namespace ostra {

// Photoshop stores CMYK planes inverted (0 = full ink); takes the stored values.
std::array<std::uint8_t, 3> cmykToRgb(std::uint8_t storedC, std::uint8_t storedM, std::uint8_t storedY,
                                      std::uint8_t storedK);

// 8-bit Lab (L scaled to 0..255, a and b offset by 128) to sRGB.
std::array<std::uint8_t, 3> labToSrgb(std::uint8_t l, std::uint8_t a, std::uint8_t b);

}  // namespace ostra
