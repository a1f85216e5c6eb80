// PNG encoding and decoding of 1024 x 1024 pictures, ours beside Qt's writer and
// reader in the same run. Compare times as ratios within one run; `size` is the
// encoded size in bytes.

#include "png_bench.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ostra/formats/core/message_sink.h"
#include "ostra/formats/core/png.h"
#include "ostra/formats/qt/qimage_view.h"
#include "ostra/formats/support/picture_generators.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Drops the messages, so that reporting neither prints between the results nor adds output time. A
// bad decode shows up through sameAsSource instead.
class SilentSink : public ostra::MessageSink {
public:
    void show(const std::string&, ostra::MessageKind) override {}
};

// `files` holds the same picture encoded three ways, as input for the decode cases. `rawBytes` is
// the unpadded pixel size, the basis of throughput for encoding and decoding.
struct PictureSet {
    std::string name;
    ostra::Bitmap bitmap;
    std::size_t rawBytes = 0;
    std::map<std::string, Bytes> files;  // "none", "paeth", "qt"
};

// Filter and level must be set before EncodeGraphic, which does the work. The encoder is new on
// each call, so its setup counts towards the time in ourEncode.
Bytes encodeOurs(const ostra::Bitmap& bitmap, int filter, int level)
{
    SilentSink sink;
    ostra::TPNG png(sink);
    png.Filter = static_cast<std::uint8_t>(filter);
    png.CompressionLevel = level;
    png.EncodeGraphic(bitmap);
    return png.data();
}

// No quality or compression is set, so Qt's defaults apply; compare the `size` counters as well as
// the times, since the two writers need not spend equal effort.
Bytes encodeQt(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return Bytes(bytes.begin(), bytes.end());
}

// Built once and kept until exit, because the registered lambdas refer to the sets and to the
// files inside them.
std::vector<PictureSet>& pictureSets()
{
    static std::vector<PictureSet> sets = [] {
        std::vector<PictureSet> s;
        const int side = 1024;
        PictureSet rgb{"rgb24", ostra::Bitmap(side, side, ostra::PixelFormat::pf24), std::size_t(side) * side * 3, {}};
        const Bytes bgra = ostratest::bgra32(side, side);
        // Keeps the first three bytes of each 4-byte pixel and drops the fourth. For x = 2, y = 1
        // the source offset is (1024 + 2) * 4 = 4104 and the target is byte 6 of row 1.
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                std::memcpy(rgb.bitmap.scanLine(y) + 3 * x, &bgra[(std::size_t(y) * side + x) * 4], 3);
        PictureSet idx{"idx8", ostra::Bitmap(side, side, ostra::PixelFormat::pf8), std::size_t(side) * side, {}};
        const Bytes indices = ostratest::idx8(side, side);
        // The source rows are packed without gaps. Going through scanLine for each row avoids
        // assuming the same of the bitmap.
        for (int y = 0; y < side; ++y) std::memcpy(idx.bitmap.scanLine(y), &indices[std::size_t(y) * side], side);
        ostra::ColorTable table(256);
        // Splits the index into 2, 3 and 3 bits and stretches each part to 0..255. Index 102 gives
        // 2 * 85 = 170, 1 * 255 / 7 = 36 and 3 * 255 / 7 = 109. All 256 entries differ, so a wrong
        // index cannot hide behind an equal colour in sameAsSource.
        for (int i = 0; i < 256; ++i)
            table[i] = {std::uint8_t((i & 3) * 85), std::uint8_t((i >> 2 & 7) * 255 / 7), std::uint8_t((i >> 5) * 255 / 7), 0};
        idx.bitmap.setColorTable(table);
        s.push_back(std::move(rgb));
        s.push_back(std::move(idx));
        // Encoded only once the sets are in the vector. The copy() gives Qt an image with its own
        // pixels instead of a view into the bitmap.
        for (auto& set : s) {
            set.files["none"] = encodeOurs(set.bitmap, ostra::ftNone, 6);
            set.files["paeth"] = encodeOurs(set.bitmap, ostra::ftPaeth, 6);
            set.files["qt"] = encodeQt(ostra::qimageView(set.bitmap).copy());
        }
        return s;
    }();
    return sets;
}

void finish(benchmark::State& state, const PictureSet& set, std::size_t size)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * set.rawBytes));
    state.counters["size"] = static_cast<double>(size);
}

void ourEncode(benchmark::State& state, const PictureSet& set, int filter, int level)
{
    Bytes file;
    for (auto _ : state) {
        file = encodeOurs(set.bitmap, filter, level);
        benchmark::DoNotOptimize(file.data());
    }
    finish(state, set, file.size());
}

void qtEncode(benchmark::State& state, const PictureSet& set)
{
    // Made before the loop, so only Qt's writer and its buffer are timed.
    const QImage image = ostra::qimageView(set.bitmap).copy();
    Bytes file;
    for (auto _ : state) {
        file = encodeQt(image);
        benchmark::DoNotOptimize(file.data());
    }
    finish(state, set, file.size());
}

// Both sides are converted to RGB32, so an indexed and a true-colour result are compared by colour
// and not by storage. Alpha plays no part.
bool sameAsSource(const QImage& decoded, const PictureSet& set)
{
    return decoded.convertToFormat(QImage::Format_RGB32) ==
           ostra::qimageView(set.bitmap).convertToFormat(QImage::Format_RGB32);
}

// One image object takes the decodes of all iterations, while qtDecode gets a new QImage from each
// call. `size` reports the encoded file, throughput the decoded pixels.
void ourDecode(benchmark::State& state, const PictureSet& set, const Bytes& file)
{
    SilentSink sink;
    ostra::TPngImage image;
    for (auto _ : state) {
        image.LoadFromPngStream(file, sink);
        benchmark::DoNotOptimize(image.bitmap().pixels().data());
    }
    // Checked once after the timing, on the last decode; a mismatch marks the case as failed.
    if (!sameAsSource(ostra::qimageView(image.bitmap()), set)) state.SkipWithError("our decode differs from the source");
    finish(state, set, file.size());
}

void qtDecode(benchmark::State& state, const PictureSet& set, const Bytes& file)
{
    QImage image;
    for (auto _ : state) {
        image = QImage::fromData(file.data(), static_cast<int>(file.size()), "png");
        benchmark::DoNotOptimize(image.constBits());
    }
    if (!sameAsSource(image, set)) state.SkipWithError("Qt's decode differs from the source");
    finish(state, set, file.size());
}

}  // namespace

void registerPngBenchmarks()
{
    struct Encoding {
        int filter, level;
    };
    // All five filters at level 6, then only None and Paeth at levels 1 and 9. `filter` also
    // indexes kFilterNames, so it must stay within 0..4.
    const Encoding encodings[] = {{0, 6}, {1, 6}, {2, 6}, {3, 6}, {4, 6}, {0, 1}, {4, 1}, {0, 9}, {4, 9}};
    static const char* const kFilterNames[] = {"None", "Sub", "Up", "Average", "Paeth"};
    for (const PictureSet& set : pictureSets()) {
        for (const Encoding e : encodings) {
            const std::string name = "PngEncode/" + set.name + "/" + kFilterNames[e.filter] + "/" + std::to_string(e.level);
            // `e` is captured by value because the encodings array is gone when the benchmark
            // runs; `set` may be a reference because pictureSets() is static.
            benchmark::RegisterBenchmark(name.c_str(), [&set, e](benchmark::State& s) { ourEncode(s, set, e.filter, e.level); })
                ->Unit(benchmark::kMillisecond);
        }
        benchmark::RegisterBenchmark(("QtPngEncode/" + set.name).c_str(), [&set](benchmark::State& s) { qtEncode(s, set); })
            ->Unit(benchmark::kMillisecond);
        // Each of the three files goes through both decoders, giving names such as
        // "PngDecode/rgb24/paeth". The captured reference to `file` points into the map, so
        // entries must not be erased or replaced after this.
        for (const auto& [fileName, file] : set.files) {
            benchmark::RegisterBenchmark(("PngDecode/" + set.name + "/" + fileName).c_str(),
                                         [&set, &file = file](benchmark::State& s) { ourDecode(s, set, file); })
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("QtPngDecode/" + set.name + "/" + fileName).c_str(),
                                         [&set, &file = file](benchmark::State& s) { qtDecode(s, set, file); })
                ->Unit(benchmark::kMillisecond);
        }
    }
}
