/*
 * Holds kernels as compile-time constants that convolve applies to each colour channel. Where the
 * weights add up to the divisor and the bias is 0, an evenly coloured area keeps its colour;
 * Contour, Edges and Polarize are the exceptions.
 */
#pragma once
// 5 x 5 convolution kernels: 25 weights row by row, the divisor, the bias.

#include <array>
#include <cstdint>

namespace ostra::edit {

struct TFilterKernel {
    // Entry r * 5 + c belongs to row r and column c; index 12 is the pixel itself.
    std::array<std::int32_t, 25> weights{};
    std::int32_t divisor = 1;
    std::int32_t bias = 0;
};
// Stops the build if a field or padding changes the size of 27 integers.
static_assert(sizeof(TFilterKernel) == 27 * sizeof(std::int32_t));

// The built-in kernels, in the order of the Convolve commands.
namespace kernels {
// clang-format off
inline constexpr TFilterKernel AntiAlias{{0,0,0,0,0, 0,1,1,1,0, 0,1,1,1,0, 0,1,1,1,0, 0,0,0,0,0}, 9, 0};
inline constexpr TFilterKernel Blur{{1,1,1,1,1, 1,0,0,0,1, 1,0,0,0,1, 1,0,0,0,1, 1,1,1,1,1}, 16, 0};
inline constexpr TFilterKernel BlurHoriz{{0,0,0,0,0, 0,0,0,0,0, 1,2,3,2,1, 0,0,0,0,0, 0,0,0,0,0}, 9, 0};
// The weights add up to 0, so even areas become 255 through the bias, and only positive sums are
// clamped away.
inline constexpr TFilterKernel Contour{{0,0,0,0,0, 0,-1,-1,-1,0, 0,-1,8,-1,0, 0,-1,-1,-1,0, 0,0,0,0,0}, 1, 255};
inline constexpr TFilterKernel Edge{{0,0,0,0,0, 0,-1,-1,-1,0, 0,-1,10,-1,0, 0,-1,-1,-1,0, 0,0,0,0,0}, 2, 0};
inline constexpr TFilterKernel Edges{{0,0,0,0,0, 0,-1,-1,-1,0, 0,-1,8,-1,0, 0,-1,-1,-1,0, 0,0,0,0,0}, 1, 0};
inline constexpr TFilterKernel Furry{{0,0,1,0,0, 0,1,1,1,0, 1,1,8,1,1, 0,1,1,1,0, 0,0,1,0,0}, 20, 0};
inline constexpr TFilterKernel Fuzzy{{0,1,1,1,0, 1,1,1,1,1, 1,1,8,1,1, 1,1,1,1,1, 0,1,1,1,0}, 28, 0};
// The weights add up to -1: an even area of 100 gives -100 / 4 + 255 = 230.
inline constexpr TFilterKernel Polarize{{0,0,0,0,0, 0,-1,-1,-1,0, 0,-1,7,-1,0, 0,-1,-1,-1,0, 0,0,0,0,0}, 4, 255};
inline constexpr TFilterKernel Sharpen{{0,0,0,0,0, 0,-2,-2,-2,0, 0,-2,32,-2,0, 0,-2,-2,-2,0, 0,0,0,0,0}, 16, 0};
inline constexpr TFilterKernel Shatter{{1,0,0,0,1, 0,0,0,0,0, 0,0,0,0,0, 0,0,0,0,0, 1,0,0,0,1}, 4, 0};
inline constexpr TFilterKernel Soften{{0,0,0,0,0, 0,1,3,1,0, 0,3,9,3,0, 0,1,3,1,0, 0,0,0,0,0}, 25, 0};
inline constexpr TFilterKernel Gaussian{{2,4,5,4,2, 4,9,12,9,4, 5,12,15,12,5, 4,9,12,9,4, 2,4,5,4,2}, 159, 0};
// clang-format on

inline constexpr std::array<TFilterKernel, 13> all{AntiAlias, Blur,     BlurHoriz, Contour, Edge,   Edges,   Furry,
                                                   Fuzzy,     Polarize, Sharpen,   Shatter, Soften, Gaussian};
}  // namespace kernels

}  // namespace ostra::edit
