// Decoding one 1024 x 1024 RGBA PNG three ways: the own reader with its own inflate,
// the own reader with zlib's uncompress, and Qt's PNG reader.
#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/png_parser.h"
#include "tessel/imaging/zlib_api.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

using namespace tessel::imaging;

namespace {

// A photo-like picture: smooth gradients, a soft alpha edge and some noise.
const std::vector<std::uint8_t>& testPng()
{
    // Encoded once, on first use, with a fixed seed, so the three readers get the same bytes.
    static const std::vector<std::uint8_t> png = [] {
        QImage image(1024, 1024, QImage::Format_ARGB32);
        std::mt19937 rng(42);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // Gives -4..4. Red and blue add it and green subtracts it, so the noise shifts the
                // hue as well as the brightness.
                const int noise = static_cast<int>(rng() % 9) - 4;
                const int r = std::clamp(x / 4 + noise, 0, 255);
                const int g = std::clamp(y / 4 - noise, 0, 255);
                const int b = std::clamp(static_cast<int>(128 + 100 * std::sin((x + y) / 60.0)) + noise, 0, 255);
                // This is transparency, inverted when the pixel is stored: at distance 400 it is
                // 100 and the stored alpha 155. Pixels are opaque up to 300 and fully transparent
                // from 555.
                const int a = std::clamp(static_cast<int>(std::hypot(x - 512, y - 512)) - 300, 0, 255);
                line[x] = qRgba(r, g, b, 255 - a);
            }
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        writer.write(image);
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    }();
    return png;
}

// Both own-reader cases share this loop and differ only in the last argument of decode: null
// leaves the work to the reader's own inflate.
void ownReader(benchmark::State& state, bool withZlib)
{
    const auto& png = testPng();
    auto zlib = withZlib ? ZlibApi::find("uncompress") : std::nullopt;
    // Without this stop a failed lookup would pass null below, and the zlib case would quietly
    // time the own inflate.
    if (withZlib && !zlib) {
        state.SkipWithError("zlib cannot be bound");
        return;
    }
    // One surface is decoded into again and again, while BM_PngQt receives a new image per
    // iteration.
    c32bppDIB surface;
    for (auto _ : state) {
        if (!cPNGparser::decode(png, surface, zlib ? &*zlib : nullptr)) {
            state.SkipWithError("decode failed");
            return;
        }
        benchmark::DoNotOptimize(surface.BitsPointer());
    }
    // Counts the decoded pixels, 4 MiB per iteration, and not the size of the PNG; BM_PngQt does
    // the same, so the rates compare directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 1024 * 1024 * 4);
}

void BM_PngOwnInflate(benchmark::State& state) { ownReader(state, false); }
void BM_PngZlib(benchmark::State& state) { ownReader(state, true); }

void BM_PngQt(benchmark::State& state)
{
    // Fetched before the loop, so building the picture on first use is not timed.
    const auto& png = testPng();
    for (auto _ : state) {
        QImage image = QImage::fromData(png.data(), static_cast<int>(png.size()), "png");
        if (image.isNull()) {
            state.SkipWithError("Qt decode failed");
            return;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 1024 * 1024 * 4);
}

}  // namespace

// These macros register during static initialisation, so the cases are known before main starts.
BENCHMARK(BM_PngOwnInflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngZlib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngQt)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must follow the line above, since the constructor reads the variable to choose the platform
    // plugin.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
