// The editing surface's convolution and resampling on a 2048 x 2048 24-bit
// texture, with references in the same run: a literal 25-tap convolution, the
// resampler alone and a plain snapshot copy. Compare the rows of one run.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "ostra/editing/core/effects.h"
#include "ostra/editing/core/image_ed.h"
#include "ostra/formats/core/resample.h"
#include "ostra/formats/support/picture_generators.h"
#include "platform/fakes/fake_clipboard_port.h"
#include "platform/fakes/fake_prompter.h"

namespace {

using namespace ostra;
using namespace ostra::edit;

// Times editing operations on one shared picture and checks their output after the timed loop, so
// a fast but wrong result turns into a benchmark error. The texture is built once and shared by
// the cases. The convolution cases compare against a slow reference result that is cached per
// kernel name, while the resampling cases check the size and run a small constant picture through
// the resampler. Cases that go through the editing surface load the texture again in each
// iteration with the clock paused, because the operation replaces the surface's picture.
constexpr int kSide = 2048;

const Bitmap& texture()
{
    // Built on the first call and then returned by reference, so later calls pay neither for the
    // generator nor for the conversion to 24 bits.
    static const Bitmap picture = [] {
        Bitmap b = ostratest::textureBitmap(kSide, kSide, 5);
        b.convertTo(PixelFormat::pf24);
        return b;
    }();
    return picture;
}

// Two blits into a white margin picture, then every tap of every pixel with
// integer sums: the literal reading of the rule.
Bitmap referenceConvolution(const Bitmap& picture, const TFilterKernel& kernel)
{
    // The loops below read up to column x + 4 and line y + 4, so the source must be at least 4
    // pixels wider and higher than the picture. The centre tap of result pixel (x, y) is source
    // pixel (x + 2, y + 2).
    const Bitmap source = convolutionSource(picture);
    Bitmap result(picture.width(), picture.height(), PixelFormat::pf24);
    for (int y = 0; y < picture.height(); ++y) {
        const std::uint8_t* rows[5];
        for (int r = 0; r < 5; ++r) rows[r] = source.scanLine(y + 4 - r);
        std::uint8_t* out = result.scanLine(y);
        for (int x = 0; x < picture.width(); ++x) {
            for (int channel = 0; channel < 3; ++channel) {
                int sum = 0;
                for (int r = 0; r < 5; ++r)
                    for (int c = 0; c < 5; ++c) sum += kernel.weights[std::size_t(r * 5 + c)] * rows[r][3 * (x + c) + channel];
                // The order matters for exact equality: the integer division truncates towards
                // zero, then the bias is added, then the result is clamped. A sum of -7 with
                // divisor 2 gives -3 before the bias, not -4. The divisor must not be zero.
                out[3 * x + channel] = ClampByte(sum / kernel.divisor + kernel.bias);
            }
        }
    }
    return result;
}

const TFilterKernel& kernelNamed(const std::string& name)
{
    static const std::map<std::string, TFilterKernel> kernelsByName = {
        {"Gaussian", kernels::Gaussian}, {"Sharpen", kernels::Sharpen}, {"AntiAlias", kernels::AntiAlias}};
    // A name that is not in the table makes at() throw std::out_of_range.
    return kernelsByName.at(name);
}

const Bitmap& expectedConvolution(const std::string& name)
{
    // Elements of a std::map stay in place when others are inserted, so a returned reference
    // remains valid after further kernels are cached. Convolve and ApplyFilterGaussian share the
    // Gaussian entry.
    static std::map<std::string, Bitmap> cache;
    auto it = cache.find(name);
    if (it == cache.end()) it = cache.emplace(name, referenceConvolution(texture(), kernelNamed(name))).first;
    return it->second;
}

void setPixelCounters(benchmark::State& state)
{
    const double pixels = double(kSide) * kSide;
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(pixels) * 3);
    // The library multiplies this per-iteration value by the iteration count and divides by the
    // time. One iteration stands for 2048 * 2048 = 4194304 pixels, about 4.19 Mpix.
    state.counters["Mpix/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void Convolve(benchmark::State& state, const std::string& name)
{
    // Fetched before the loop so that computing the slow reference is not timed.
    const Bitmap& expected = expectedConvolution(name);
    Bitmap result;
    for (auto _ : state) {
        result = convolve(texture(), kernelNamed(name));
        benchmark::DoNotOptimize(result.pixels().data());
    }
    // Compares the result of the last iteration, outside the timed region.
    if (!(result == expected)) state.SkipWithError("convolution differs from the reference");
    setPixelCounters(state);
}

void Reference(benchmark::State& state, const std::string& name)
{
    Bitmap result;
    for (auto _ : state) {
        result = referenceConvolution(texture(), kernelNamed(name));
        benchmark::DoNotOptimize(result.pixels().data());
    }
    setPixelCounters(state);
}

void ApplyFilterGaussian(benchmark::State& state)
{
    platform::FakePrompter prompter;
    platform::FakeClipboardPort clipboard;
    TImageEd surface(prompter, clipboard);
    for (auto _ : state) {
        // Loading the texture is left out of the time but must happen in each iteration: otherwise
        // the second pass would blur an already blurred picture and the comparison after the loop
        // would fail.
        state.PauseTiming();
        surface.SetPicture(texture());
        state.ResumeTiming();
        surface.ApplyFilter(kernels::Gaussian);
    }
    if (!(surface.picture() == expectedConvolution("Gaussian"))) state.SkipWithError("ApplyFilter differs");
    setPixelCounters(state);
}

// Sizes exact, and a constant picture stays within one of its value.
bool resampleLooksRight(const Bitmap& result, int side)
{
    if (result.width() != side || result.height() != side) return false;
    // The content check uses its own 64 x 64 picture with all bytes at 90. The target is side /
    // 16, so sides of 1024, 1536 and 4096 give 64, 96 and 256 pixels: unchanged, slightly enlarged
    // and four times enlarged.
    Bitmap constant(64, 64, PixelFormat::pf24);
    std::memset(constant.pixels().data(), 90, constant.pixels().size());
    Bitmap scaled(side / 16, side / 16, PixelFormat::pf24);
    ResampleBitmap(constant, scaled, MitchellFilter, 2);
    for (int y = 0; y < scaled.height(); ++y)
        for (int x = 0; x < 3 * scaled.width(); ++x)
            if (std::abs(int(scaled.scanLine(y)[x]) - 90) > 1) return false;
    return true;
}

void ResampleSurface(benchmark::State& state)
{
    const int side = int(state.range(0));
    platform::FakePrompter prompter;
    platform::FakeClipboardPort clipboard;
    TImageEd surface(prompter, clipboard);
    for (auto _ : state) {
        state.PauseTiming();
        surface.SetPicture(texture());
        state.ResumeTiming();
        surface.Resample(side, side);
    }
    if (!resampleLooksRight(surface.picture(), side)) state.SkipWithError("resample result wrong");
}

void ResampleAlone(benchmark::State& state)
{
    const int side = int(state.range(0));
    Bitmap result;
    for (auto _ : state) {
        // The destination is created inside the loop, so its allocation is part of the measured
        // time. Its dimensions tell the resampler what size to produce.
        result = Bitmap(side, side, PixelFormat::pf24);
        ResampleBitmap(texture(), result, MitchellFilter, 2);
        benchmark::DoNotOptimize(result.pixels().data());
    }
    if (!resampleLooksRight(result, side)) state.SkipWithError("resample result wrong");
}

void SnapshotCopy(benchmark::State& state)
{
    for (auto _ : state) {
        Bitmap copy = texture();
        benchmark::DoNotOptimize(copy.pixels().data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(texture().pixels().size()));
}

}  // namespace

// The second macro argument becomes part of the case name, as in Convolve/Gaussian, and the string
// is the key for kernelNamed, so it must match a key there exactly.
BENCHMARK_CAPTURE(Convolve, Gaussian, std::string("Gaussian"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convolve, Sharpen, std::string("Sharpen"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convolve, AntiAlias, std::string("AntiAlias"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Reference, Gaussian, std::string("Gaussian"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Reference, Sharpen, std::string("Sharpen"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Reference, AntiAlias, std::string("AntiAlias"))->Unit(benchmark::kMillisecond);
BENCHMARK(ApplyFilterGaussian)->Name("ApplyFilter/Gaussian")->Unit(benchmark::kMillisecond);
// From the 2048 texture these sides mean halving, reducing to three quarters and doubling.
BENCHMARK(ResampleSurface)->Name("Resample")->Arg(1024)->Arg(1536)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(ResampleAlone)->Name("ResampleBitmap")->Arg(1024)->Arg(1536)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(SnapshotCopy)->Name("Snapshot")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
