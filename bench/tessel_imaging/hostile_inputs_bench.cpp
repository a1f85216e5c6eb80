// One decoder or load-sequence call per iteration on files of a few hundred bytes
// whose headers promise pictures near the size cap (the fuzz reproducers), and a
// valid 8192 x 8192 JPEG beside them. Hostile cases should take well under 0.2 s
// (GIF 0.5 s); the `loaded` counter is 1 when a picture resulted.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include "tessel/imaging/bmp_parser.h"
#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/jpeg_decoder.h"

using namespace tessel::imaging;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened yields an empty vector, not an exception; run() turns that into
// "input missing".
Bytes corpusFile(const std::string& relative)
{
    std::ifstream in(std::filesystem::path(GT_CORPUS_DIR) / relative, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// This and the next two adapters give the decoders one signature for run(), returning true when a
// picture resulted.
bool decodeJpegCall(const Bytes& b) { return !decodeJpeg(b).isNull(); }
bool bmpParserCall(const Bytes& b)
{
    // A new surface per call, so a picture left by an earlier iteration cannot count as loaded.
    // Its creation and release are part of the time.
    c32bppDIB surface;
    return cBMPparser::LoadStream(b, surface, 0, b.size());
}
bool loadSequenceCall(const Bytes& b)
{
    c32bppDIB surface;
    return surface.LoadPicture_Stream(b, 0, 0, 0, 0, false, 32);
}

// Times `call` on one input that was prepared beforehand. For hostile files both outcomes are
// acceptable and only reported; with `mustLoad` a failed load marks the case as an error, so that
// a quick refusal is not read as a fast decode.
void run(benchmark::State& state, const Bytes& file, const std::function<bool(const Bytes&)>& call, bool mustLoad)
{
    if (file.empty()) {
        state.SkipWithError("input missing");
        return;
    }
    // Keeps the result of the last iteration, which is what the counter shows.
    bool loaded = false;
    for (auto _ : state) {
        loaded = call(file);
        benchmark::ClobberMemory();
    }
    state.counters["loaded"] = loaded ? 1 : 0;
    if (mustLoad && !loaded) state.SkipWithError("the valid picture did not load");
    state.counters["file"] = static_cast<double>(file.size());
}

// The uncompressed image takes 8192 * 8192 * 4 = 268,435,456 bytes while it is being encoded.
Bytes validJpeg()
{
    QImage image(8192, 8192, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The shifts fit the side length: 8191 >> 5 = 255 and (8191 + 8191) >> 6 = 255, so the
        // channels cover 0..255 without wrapping.
        for (int x = 0; x < image.width(); ++x) line[x] = qRgb(x >> 5, y >> 5, (x + y) >> 6);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.write(image);
    return Bytes(bytes.begin(), bytes.end());
}

// Stores `make` instead of its bytes, so cases left out by a filter neither read a file nor encode
// the large JPEG. make() runs before the timed loop, again each time the library enters the
// benchmark function.
void registerCase(const std::string& name, std::function<Bytes()> make, std::function<bool(const Bytes&)> call,
                  bool mustLoad = false)
{
    benchmark::RegisterBenchmark(name.c_str(), [make = std::move(make), call = std::move(call), mustLoad](benchmark::State& s) {
        run(s, make(), call, mustLoad);
    })->Unit(benchmark::kMillisecond);
}

// Registers during static initialisation; the bool exists only to run the lambda.
const bool registered = [] {
    // Returns a loader that owns its copy of the path, because the argument is gone when the
    // benchmark runs. The path is relative to GT_CORPUS_DIR.
    const auto corpus = [](std::string file) { return [file] { return corpusFile(file); }; };
    registerCase("HostileInput/DecodeJpegProgressive9984x20484",
                 corpus("tessel_jpeg/progressive_9984x20484_no_scan_data.jpg"), decodeJpegCall);
    registerCase("HostileInput/DecodeJpegBaselineCutShort16384x16384",
                 corpus("tessel_jpeg/baseline_16384x16384_cut_16_bytes_into_scan.jpg"), decodeJpegCall);
    registerCase("HostileInput/DecodeJpegProgressiveCutShort8192x8192",
                 corpus("tessel_jpeg/progressive_8192x8192_cut_16_bytes_into_scan.jpg"), decodeJpegCall);
    registerCase("HostileInput/BmpParserCutShort32512x5121", corpus("tessel_bmp/raw_24bit_32512x5121_cut_short.bmp"),
                 bmpParserCall);
    registerCase("HostileInput/LoadSequenceJpegProgressive9984x20484",
                 corpus("tessel_load/progressive_9984x20484_no_scan_data.jpg"), loadSequenceCall);
    registerCase("HostileInput/LoadSequenceBmpCutShort32512x5121",
                 corpus("tessel_load/raw_24bit_32512x5121_cut_short.bmp"), loadSequenceCall);
    registerCase("HostileInput/LoadSequenceGif11401x11308",
                 corpus("tessel_load/screen_and_frame_11401x11308_little_data.gif"), loadSequenceCall);
    // One generated JPEG goes through the bare decoder and through the load sequence; the
    // difference between the two times is what the sequence adds.
    registerCase("ValidLoad8192/DecodeJpeg", validJpeg, decodeJpegCall, true);
    registerCase("ValidLoad8192/LoadSequenceJpeg", validJpeg, loadSequenceCall, true);
    return true;
}();

}  // namespace
