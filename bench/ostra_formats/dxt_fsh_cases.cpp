// DXT1 compression against the test-side bounding-box encoder, and reading every
// entry of a 48-entry FSH image against the same decoding kernels called directly.
// Targets, read from one run: Dxt1Compress_1024 at most 40x Dxt1BoundingBox_1024;
// FshReadAllEntries/0 at most 2x FshKernels.

#include "dxt_fsh_cases.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ostra/formats/core/core_globals.h"
#include "ostra/formats/core/dxt.h"
#include "ostra/formats/core/lzss.h"
#include "ostra/formats/core/shpi_data.h"
#include "ostra/formats/core/shpi_directory.h"
#include "ostra/formats/support/dxt_reference.h"
#include "ostra/formats/support/picture_generators.h"
#include "ostra/formats/support/shpi_oracle.h"

namespace {

using ostra::Bitmap;
using ostra::Block;
using ostra::PixelFormat;

// Measures DXT1 encoding and decoding, and the reading of FSH entries along three paths: from an
// image in memory, through bare decoding kernels, and from a file on disk. The in-memory image is
// assembled once from generated pictures, and the reader, kernel and plain-file cases all use it,
// so their rates refer to the same entries. The encoding, decoding, reader and kernel cases first
// make a reference result outside the timed loop and compare against it, which shows that repeated
// runs agree. The file cases load entry 1 first to learn how many entries to walk through.
class NoMessages : public ostra::MessageSink {
public:
    void show(const std::string&, ostra::MessageKind) override {}
};

Bitmap bgraPicture(int width, int height)
{
    const std::vector<std::uint8_t> bytes = ostratest::bgra32(width, height);
    Bitmap picture(width, height, PixelFormat::pf32);
    // Copies the generated pixels in one run; the picture's storage must be at least as large as
    // the generated data and use the same row layout.
    std::memcpy(picture.pixels().data(), bytes.data(), bytes.size());
    return picture;
}

const Bitmap& picture1024()
{
    static const Bitmap picture = bgraPicture(1024, 1024);
    return picture;
}

void setPictureRate(benchmark::State& state, const Bitmap& picture)
{
    const auto pixels = static_cast<double>(picture.width()) * picture.height();
    // Counts 4 bytes for each pixel, the size of the 32-bit source. The decoding case uses the
    // same measure although it writes 24-bit pixels, so its rate can be set beside the encoding
    // ones.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pixels * 4));
    state.counters["Mpix"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void dxt1Compress(benchmark::State& state)
{
    const Bitmap& picture = picture1024();
    Block reference;
    // This untimed call starts from an empty block, and the size it leaves is given to dest, so
    // the timed calls begin with a buffer of the final size.
    ostra::DxtCompress(picture, 1, reference);
    Block dest(reference.size());
    for (auto _ : state) {
        ostra::DxtCompress(picture, 1, dest);
        benchmark::DoNotOptimize(dest.data());
    }
    if (dest != reference) state.SkipWithError("DXT1 output differs from the reference");
    setPictureRate(state, picture);
}

void dxt1BoundingBox(benchmark::State& state)
{
    const Bitmap& picture = picture1024();
    const Block reference = ostratest::boundingBoxDxt1(picture);
    Block dest;
    for (auto _ : state) {
        // The encoder returns a new block each time, so its allocation counts in the measured
        // time.
        dest = ostratest::boundingBoxDxt1(picture);
        benchmark::DoNotOptimize(dest.data());
    }
    if (dest != reference) state.SkipWithError("bounding-box output differs from the reference");
    setPictureRate(state, picture);
}

void dxt1Decode(benchmark::State& state)
{
    const Bitmap& picture = picture1024();
    Block blocks;
    ostra::DxtCompress(picture, 1, blocks);
    Bitmap reference(1024, 1024, PixelFormat::pf24);
    ostra::decodeDxtLevel(blocks, 1024, 1024, ostra::S3tcPackKind::Dxt1, reference, 0, 0);
    Bitmap out(1024, 1024, PixelFormat::pf24);
    for (auto _ : state) {
        ostra::decodeDxtLevel(blocks, 1024, 1024, ostra::S3tcPackKind::Dxt1, out, 0, 0);
        // Makes the compiler treat the writes to out as visible, so it cannot drop the decoding.
        benchmark::ClobberMemory();
    }
    if (out != reference) state.SkipWithError("DXT1 decode differs from the reference");
    setPictureRate(state, picture);
}

// One entry as the writer makes it.
Block entryImage(const Bitmap& picture, std::uint8_t type, int dxt = 0, int mipmaps = 0, std::uint8_t palType = 0x2A)
{
    NoMessages sink;
    ostra::TSHPIData entry(sink);
    entry.Assign(picture);
    entry.DIBType = type;
    entry.S3TCPackType = static_cast<std::uint8_t>(dxt);
    // The top bit of the type marks a packed entry: 0xF8, 0xFD and 0xFB are packed, while 0x78,
    // 0x7D and 0x7B are not.
    entry.IsPacked = (type & 0x80) != 0;
    entry.Mipmaps = static_cast<std::uint8_t>(mipmaps);
    entry.PalType = palType;
    Block image;
    entry.SaveToShpiStream(image, ostra::WriterPlatform{});
    return image;
}

Bitmap indexedPicture(int width, int height)
{
    const std::vector<std::uint8_t> indices = ostratest::idx8(width, height);
    Bitmap picture(width, height, PixelFormat::pf8);
    // One index byte per pixel, copied as a single run, which needs rows that follow each other
    // without gaps.
    std::memcpy(picture.pixels().data(), indices.data(), indices.size());
    ostra::ColorTable table(256);
    // Splits the index into 2, 3 and 3 bits and spreads each part over the byte range, with maxima
    // of 255, 252 and 252. Index 182, binary 10110110, has the parts 2, 5 and 5 and gets the
    // values 170, 180 and 180.
    for (int i = 0; i < 256; ++i)
        table[i] = {std::uint8_t((i & 3) * 85), std::uint8_t(((i >> 2) & 7) * 36), std::uint8_t((i >> 5) * 36), 0};
    picture.setColorTable(table);
    return picture;
}

// About 16 MiB in 48 entries, each below 8 MiB.
const Block& fshImage()
{
    static const Block image = [] {
        std::vector<std::pair<std::string, Block>> entries;
        const auto add = [&](int count, const Block& entry) {
            // The name uses the running number of entries, so names stay distinct across the add
            // calls, from e0 to e47.
            for (int i = 0; i < count; ++i) entries.emplace_back("e" + std::to_string(entries.size()), entry);
        };
        // The mix covers raw 32-bit, 16-bit and 8-bit pixels, DXT1, DXT3 and LZSS: 16 + 8 + 8 + 8
        // + 4 + 4 = 48 entries. A type added here also needs a matching branch in fshKernels.
        add(16, entryImage(bgraPicture(256, 256), 0x7D, 0, 3));
        add(8, entryImage(bgraPicture(512, 512), 0x78));
        add(8, entryImage(indexedPicture(512, 512), 0x7B));
        add(8, entryImage(bgraPicture(512, 512), 0xF8, 1, 4));
        add(4, entryImage(bgraPicture(1024, 1024), 0xFD, 3));
        add(4, entryImage(indexedPicture(512, 512), 0xFB));
        return ostratest::assembleShpi(entries);
    }();
    return image;
}

void fshReadAllEntries(benchmark::State& state)
{
    const Block& image = fshImage();
    // Set before the reference pass, so that the reference and the timed reads decode under the
    // same setting.
    ostra::coreGlobals().shpiDisplayTransparent = state.range(0) != 0;
    NoMessages sink;
    ostra::TSHPIData entry(sink);
    const int count = static_cast<int>(ostra::Ostra_FshEntryCount(image));
    std::vector<Bitmap> reference;
    std::size_t decodedBytes = 0;
    // ReadEntry counts entries from 1, while fshKernels walks the directory from 0.
    for (int i = 1; i <= count; ++i) {
        entry.ReadEntry(image, i);
        reference.push_back(entry.picture());
        decodedBytes += entry.picture().pixels().size();
    }
    bool same = true;
    for (auto _ : state) {
        for (int i = 1; i <= count; ++i) {
            entry.ReadEntry(image, i);
            benchmark::DoNotOptimize(entry.picture().pixels().data());
        }
        // After a full pass the reader still holds the last entry, so this one picture is compared
        // per pass. The comparison is inside the timed loop and adds to its time.
        same = same && entry.picture() == reference.back();
    }
    // Puts the globals back to their defaults so that later cases do not inherit the display
    // setting.
    ostra::coreGlobals() = ostra::CoreGlobals{};
    if (!same) state.SkipWithError("entry decode differs from the reference");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * decodedBytes));
    state.counters["entries/s"] = benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate);
}

// The decoding work of the same entries without the entry reader around it.
void fshKernels(benchmark::State& state)
{
    const Block& image = fshImage();
    struct Work {
        std::span<const std::uint8_t> data;
        int width, height;
        std::uint8_t type;
        std::size_t rowBytes;
        Bitmap out;
        Block unpacked;
    };
    std::vector<Work> work;
    const int count = static_cast<int>(ostra::Ostra_FshEntryCount(image));
    std::size_t decodedBytes = 0;
    for (int i = 0; i < count; ++i) {
        // The directory follows a 16-byte header with 8 bytes per entry: a 4-byte name, then a
        // little-endian offset. For i = 2 the offset is in bytes 36 to 39. The last byte is cast
        // before shifting so that a set top bit does not land in the sign of an int.
        const std::uint32_t offset = image[20 + 8 * i] | image[21 + 8 * i] << 8 | image[22 + 8 * i] << 16 | std::uint32_t(image[23 + 8 * i]) << 24;
        const auto header = ostra::TShpiBlockHeader::parse(std::span(image).subspan(offset));
        // The data begins after the 16-byte block header and the span runs on to the end of the
        // whole image, so the kernels must stop by width and height. It views the static image,
        // which keeps it valid when the Work object is moved.
        Work w{std::span(image).subspan(offset + 16), header.width, header.height, header.blockType, 0, {}, {}};
        switch (w.type) {
        // In DXT entries 8 further bytes stand between the block header and the compressed blocks.
        case 0xF8: w.out.create(w.width, w.height, PixelFormat::pf24); w.data = w.data.subspan(8); break;
        case 0xFD: w.out.create(w.width, w.height, PixelFormat::pf32); w.data = w.data.subspan(8); break;
        case 0xFB:
            // Room for the unpacked pixels of the full-size picture, one byte each, allocated here
            // so that the timed runs reuse it.
            w.unpacked.resize(std::size_t(w.width) * w.height);
            w.out.create(w.width, w.height, PixelFormat::pf8);
            w.rowBytes = w.width;
            break;
        default:
            // Raw rows take 4, 2 or 1 bytes per pixel: a 512-pixel row of type 0x78 is 1024 bytes.
            w.rowBytes = std::size_t(w.width) * (w.type == 0x7D ? 4 : w.type == 0x78 ? 2 : 1);
            w.out.create(w.width, w.height, w.type == 0x7D ? PixelFormat::pf32 : w.type == 0x78 ? PixelFormat::pf16 : PixelFormat::pf8);
        }
        decodedBytes += w.out.pixels().size();
        work.push_back(std::move(w));
    }
    // Does one decoding pass over the prepared work list, writing into the outputs already
    // allocated there. Smaller mipmap levels are not touched, since each item covers just width x
    // height pixels from the start of its data.
    const auto run = [&] {
        for (Work& w : work) {
            if (w.type == 0xF8 || w.type == 0xFD) {
                ostra::decodeDxtLevel(w.data, w.width, w.height, w.type == 0xFD ? ostra::S3tcPackKind::Dxt3 : ostra::S3tcPackKind::Dxt1, w.out, 0, 0);
                continue;
            }
            std::span<const std::uint8_t> rows = w.data;
            if (w.type == 0xFB) {
                ostra::Ostra_LzssUnpack(w.data, w.unpacked);
                rows = w.unpacked;
            }
            // Copies row by row because source rows are tightly packed, while the picture decides
            // where its own rows start.
            for (int y = 0; y < w.height; ++y) std::memcpy(w.out.scanLine(y), rows.data() + w.rowBytes * y, w.rowBytes);
        }
    };
    run();
    std::vector<Bitmap> reference;
    // The outputs are copied because the timed passes write into the same pictures again.
    for (const Work& w : work) reference.push_back(w.out);
    for (auto _ : state) {
        run();
        benchmark::ClobberMemory();
    }
    for (std::size_t i = 0; i < work.size(); ++i)
        if (!(work[i].out == reference[i])) state.SkipWithError("kernel output differs from the reference");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * decodedBytes));
    state.counters["entries/s"] = benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate);
}

// The shell's per-entry path: every load reads or unpacks the whole image again.
class ImageFile {
public:
    // Writes the bytes to a file in the temporary directory and owns that file until destruction.
    // The random number in the name keeps benchmark processes running at the same time from
    // sharing a file.
    explicit ImageFile(const std::string& name, const Block& bytes)
        : path_(std::filesystem::temp_directory_path() / ("ostra_bench_" + std::to_string(std::random_device{}()) + "_" + name))
    {
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    ~ImageFile() { std::filesystem::remove(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

void fshLoadEntryFromFile(benchmark::State& state, bool packed)
{
    // Both files are made on the first call, whichever variant runs first, and are removed at
    // program exit. Building and packing them happens before the timed loop.
    static const ImageFile plain("plain.fsh", fshImage());
    static const ImageFile lzss("lzss.fsh", [] {
        // 24 entries, about 6 MiB unpacked: below the packer's 16 MiB.
        std::vector<std::pair<std::string, Block>> entries;
        const auto one = [&](std::uint8_t type, const Bitmap& picture, int dxt, int mipmaps) { return entryImage(picture, type, dxt, mipmaps); };
        for (int i = 0; i < 8; ++i) entries.emplace_back("p" + std::to_string(i), one(0x7D, bgraPicture(256, 256), 0, 3));
        for (int i = 0; i < 8; ++i) entries.emplace_back("q" + std::to_string(i), one(0x7B, indexedPicture(256, 256), 0, 0));
        for (int i = 0; i < 8; ++i) entries.emplace_back("r" + std::to_string(i), one(0xF8, bgraPicture(512, 512), 1, 4));
        Block packedImage;
        ostra::LzssCompressStream(ostratest::assembleShpi(entries), packedImage);
        return packedImage;
    }());
    const std::filesystem::path& path = packed ? lzss.path() : plain.path();
    NoMessages sink;
    ostra::TSHPIData entry(sink);
    // Loads entry 1 to prove that the file is readable and to fill NumObjects, which sets the
    // range of the loop below.
    if (!entry.LoadFromShpiFile(path, 0, 0, 1)) {
        state.SkipWithError("the image does not load");
        return;
    }
    const int count = entry.NumObjects;
    for (auto _ : state) {
        for (int i = 1; i <= count; ++i) benchmark::DoNotOptimize(entry.LoadFromShpiFile(path, 0, 0, i));
    }
    state.counters["entries/s"] = benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

void registerDxtAndFshBenchmarks()
{
    benchmark::RegisterBenchmark("Dxt1Compress_1024", dxt1Compress)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Dxt1BoundingBox_1024", dxt1BoundingBox)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Dxt1Decode_1024", dxt1Decode)->Unit(benchmark::kMillisecond);
    // The argument switches shpiDisplayTransparent: 0 is off, 1 is on.
    benchmark::RegisterBenchmark("FshReadAllEntries", fshReadAllEntries)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FshKernels", fshKernels)->Unit(benchmark::kMillisecond);
    // The lambdas supply the extra flag, because a registered function receives just the state.
    benchmark::RegisterBenchmark("FshLoadEntryFromFile/plain", [](benchmark::State& s) { fshLoadEntryFromFile(s, false); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FshLoadEntryFromFile/lzss", [](benchmark::State& s) { fshLoadEntryFromFile(s, true); })
        ->Unit(benchmark::kMillisecond);
}
