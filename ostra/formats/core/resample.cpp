/*
 * Resizes 24- and 32-bit pictures with a chosen weight function. For each axis, contributors works
 * out once which source pixels feed each target pixel and how strongly. The first pass applies the
 * horizontal lists to each source row and rounds into an intermediate picture of target width and
 * source height. The second pass applies the vertical lists to that picture and fills dst.
 */
#include "ostra/formats/core/resample.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "ostra/formats/core/round_half_even.h"

namespace ostra {

// Open at -0.5 and closed at 0.5, so a sample halfway between two neighbouring centres counts for
// just one of them.
double BoxFilter(double x) { return (x > -0.5 && x <= 0.5) ? 1.0 : 0.0; }

double TriangleFilter(double x)
{
    x = std::abs(x);
    return x < 1 ? 1 - x : 0;
}

double HermiteFilter(double x)
{
    x = std::abs(x);
    return x < 1 ? (2 * x - 3) * x * x + 1 : 0;
}

double BellFilter(double x)
{
    x = std::abs(x);
    if (x < 0.5) return 0.75 - x * x;
    if (x < 1.5) return 0.5 * (x - 1.5) * (x - 1.5);
    return 0;
}

// At whole distances the weights are 2/3, 1/6 and 0, so even an unscaled picture is softened: 1/6
// + 2/3 + 1/6 = 1.
double SplineFilter(double x)
{
    x = std::abs(x);
    if (x < 1) return 0.5 * x * x * x - x * x + 2.0 / 3;
    if (x < 2) return (2 - x) * (2 - x) * (2 - x) / 6;
    return 0;
}

double Lanczos3Filter(double x)
{
    const auto sinc = [](double v) {
        // The limit at 0; the division below would give 0 / 0, and the NaN would spread into the
        // sum.
        if (v == 0) return 1.0;
        v *= std::numbers::pi;
        return std::sin(v) / v;
    };
    x = std::abs(x);
    return x < 3 ? sinc(x) * sinc(x / 3) : 0;
}

double MitchellFilter(double x)
{
    constexpr double b = 1.0 / 3;
    constexpr double c = 1.0 / 3;
    x = std::abs(x);
    const double xx = x * x;
    if (x < 1)
        return ((12 - 9 * b - 6 * c) * (x * xx) + (-18 + 12 * b + 6 * c) * xx + (6 - 2 * b)) / 6;
    if (x < 2)
        return ((-b - 6 * c) * (x * xx) + (6 * b + 30 * c) * xx + (-12 * b - 48 * c) * x + (8 * b + 24 * c)) / 6;
    return 0;
}

namespace {

struct Contributor {
    int index;
    float weight;
};

// For each destination index the source indices and weights, mirrored at the
// edges and then clamped: the mirror of a far-out index can still fall outside.
std::vector<std::vector<Contributor>> contributors(int source, int target, ResampleFilter filter, double support)
{
    std::vector<std::vector<Contributor>> lists(static_cast<std::size_t>(target));
    const double scale = double(target) / source;
    const bool reducing = scale < 1;
    // When shrinking, the filter is stretched over the source. From 8 to 4 pixels the scale is 0.5
    // and a support of 1 reaches 2 source pixels each way; TriangleFilter then yields 0.25, 0.5
    // and 0.25, because each weight is also multiplied by the scale.
    const double width = reducing ? support / scale : support;
    for (int i = 0; i < target; ++i) {
        const double centre = i / scale;
        const int left = static_cast<int>(std::floor(centre - width));
        const int right = static_cast<int>(std::ceil(centre + width));
        auto& list = lists[i];
        list.reserve(static_cast<std::size_t>(right - left + 1));
        for (int j = left; j <= right; ++j) {
            const double weight = reducing ? filter((centre - j) * scale) * scale : filter(centre - j);
            if (weight == 0) continue;
            // With 4 source pixels, -1 maps to 1 and 4 maps to 3: the left mirror skips the edge
            // pixel and the right one repeats it. An index of -6 mirrors to 6 and is clamped to 3.
            int n = j < 0 ? -j : (j >= source ? 2 * source - 1 - j : j);
            n = std::clamp(n, 0, source - 1);
            list.push_back({n, static_cast<float>(weight)});
        }
    }
    return lists;
}

// Lanczos3Filter and MitchellFilter have negative weights, so a sum can leave 0..255 and must be
// clamped before the cast.
std::uint8_t toByte(float sum) { return static_cast<std::uint8_t>(std::clamp(roundHalfEven(sum), 0.0, 255.0)); }

}  // namespace

void ResampleBitmap(const Bitmap& source, Bitmap& dst, ResampleFilter filter, double support)
{
    if (source.format() != PixelFormat::pf24 && source.format() != PixelFormat::pf32)
        throw std::invalid_argument("ResampleBitmap: only 24- and 32-bit pictures");
    const int targetWidth = dst.width();
    const int targetHeight = dst.height();
    // The size was read beforehand because only that survives from dst. source is still read after
    // this, so it must be a different picture.
    dst.create(targetWidth, targetHeight, source.format());
    if (source.isEmpty() || dst.isEmpty()) return;

    const int channels = source.format() == PixelFormat::pf32 ? 4 : 3;
    Bitmap between(targetWidth, source.height(), source.format());

    const auto across = contributors(source.width(), targetWidth, filter, support);
    for (int y = 0; y < source.height(); ++y) {
        const std::uint8_t* from = source.scanLine(y);
        std::uint8_t* to = between.scanLine(y);
        for (int x = 0; x < targetWidth; ++x) {
            float sum[4] = {};
            for (const Contributor& c : across[x])
                for (int k = 0; k < channels; ++k) sum[k] += from[c.index * channels + k] * c.weight;
            for (int k = 0; k < channels; ++k) to[x * channels + k] = toByte(sum[k]);
        }
    }

    const auto down = contributors(source.height(), targetHeight, filter, support);
    for (int y = 0; y < targetHeight; ++y) {
        std::uint8_t* to = dst.scanLine(y);
        for (int x = 0; x < targetWidth; ++x) {
            float sum[4] = {};
            for (const Contributor& c : down[y]) {
                const std::uint8_t* from = between.scanLine(c.index) + x * channels;
                for (int k = 0; k < channels; ++k) sum[k] += from[k] * c.weight;
            }
            for (int k = 0; k < channels; ++k) to[x * channels + k] = toByte(sum[k]);
        }
    }
}

}  // namespace ostra
