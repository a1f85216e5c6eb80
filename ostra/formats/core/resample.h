#pragma once
// Separable two-pass resampling (rows, then columns) with a choice of filters,
// as used for the mipmap levels of FSH entries and by the editor's resize.

#include <array>

#include "ostra/formats/core/bitmap.h"

namespace ostra {

// A weight as a function of the signed distance from the sample centre.
using ResampleFilter = double (*)(double);

double BoxFilter(double x);
double TriangleFilter(double x);
double HermiteFilter(double x);
double BellFilter(double x);
double SplineFilter(double x);
double Lanczos3Filter(double x);
double MitchellFilter(double x);  // B = C = 1/3

struct ResampleFilterEntry {
    const char* name;
    ResampleFilter function;
    double support;
};

inline constexpr std::array<ResampleFilterEntry, 7> kResampleFilters = {{
    {"Box", BoxFilter, 0.5},
    {"Triangle", TriangleFilter, 1},
    {"Hermite", HermiteFilter, 1},
    {"Bell", BellFilter, 1.5},
    {"B-Spline", SplineFilter, 2},
    {"Lanczos3", Lanczos3Filter, 3},
    {"Mitchell", MitchellFilter, 2},
}};

// Resizes the whole source into dst at dst's current width and height; dst
// takes the source's format. Weights are not normalised (a constant may move by
// one at the edges). Takes pf24 and pf32 only, else std::invalid_argument.
void ResampleBitmap(const Bitmap& source, Bitmap& dst, ResampleFilter filter, double support);

}  // namespace ostra
