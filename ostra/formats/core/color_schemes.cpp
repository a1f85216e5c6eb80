#include "ostra/formats/core/color_schemes.h"

#include <algorithm>
#include <cmath>

#include "ostra/formats/core/round_half_even.h"

namespace ostra {

// With ink values C and K (0..255, 255 = full ink), R = (255 - C)(255 - K) / 255, and
// likewise G from M and B from Y. The stored values are 255 - ink, so R = stored C x
// stored K / 255; the quotient never ends in one half, so adding 127 rounds it.
std::array<std::uint8_t, 3> cmykToRgb(std::uint8_t storedC, std::uint8_t storedM, std::uint8_t storedY,
                                      std::uint8_t storedK)
{
    auto channel = [storedK](std::uint8_t stored) {
        return static_cast<std::uint8_t>((unsigned(stored) * storedK + 127) / 255);
    };
    return {channel(storedC), channel(storedM), channel(storedY)};
}

namespace {

// CIE Lab's inverse companding function.
double labInverse(double t)
{
    constexpr double delta = 6.0 / 29.0;
    return t > delta ? t * t * t : 3 * delta * delta * (t - 4.0 / 29.0);
}

// sRGB companding of a linear value, clamped to 0..1 and scaled to a byte.
std::uint8_t srgbByte(double linear)
{
    const double v = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return static_cast<std::uint8_t>(roundHalfEven(std::clamp(v, 0.0, 1.0) * 255));
}

}  // namespace

// 1. L* = L x 100 / 255, a* = a - 128, b* = b - 128.
// 2. XYZ relative to the D50 white (0.96422, 1, 0.82521) by the CIE inverse.
// 3. Linear sRGB by the Bradford-adapted D50 -> sRGB matrix.
// 4. sRGB companding, clamped, rounded half to even.
std::array<std::uint8_t, 3> labToSrgb(std::uint8_t l, std::uint8_t a, std::uint8_t b)
{
    const double lStar = l * 100.0 / 255.0;
    const double fy = (lStar + 16) / 116;
    const double fx = fy + (a - 128) / 500.0;
    const double fz = fy - (b - 128) / 200.0;
    const double x = 0.96422 * labInverse(fx);
    const double y = labInverse(fy);
    const double z = 0.82521 * labInverse(fz);
    const double r = 3.1338561 * x - 1.6168667 * y - 0.4906146 * z;
    const double g = -0.9787684 * x + 1.9161415 * y + 0.0334540 * z;
    const double bl = 0.0719453 * x - 0.2289914 * y + 1.4052427 * z;
    return {srgbByte(r), srgbByte(g), srgbByte(bl)};
}

}  // namespace ostra
