// One reader call per iteration on files of a few hundred bytes whose headers
// promise pictures near the size cap (the readers' fuzz reproducers), and on valid
// 8192 x 8192 pictures, which must still load. Hostile cases should take well under
// 0.2 s (GIF 0.5 s); the `loaded` counter is 1 when the reader gave a picture.

#include "hostile_inputs_bench.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "common/byte_writer.h"
#include "ostra/formats/core/bmp.h"
#include "ostra/formats/core/dds.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/gif.h"
#include "ostra/formats/core/jpeg.h"
#include "ostra/formats/core/message_sink.h"
#include "ostra/formats/core/metafile.h"
#include "ostra/formats/core/pcx.h"
#include "ostra/formats/core/png.h"
#include "ostra/formats/core/psd.h"
#include "ostra/formats/core/shpi_data.h"
#include "ostra/formats/core/tga.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Times picture readers on small files with huge declared sizes and on full-size valid pictures.
// Each format has a thin adapter that turns its reader into one common call on a byte vector,
// answering whether a picture came out. A registered case makes or loads its file first, then runs
// the adapter in the timed loop, where a library error counts as a refusal. A refusal is an
// accepted outcome for the small files but an error for the valid ones. One further case uses no
// reader and just fills fresh memory, as a yardstick.
class QuietSink : public ostra::MessageSink {
public:
    void show(const std::string&, ostra::MessageKind) override {}
};

Bytes corpusFile(const char* relative)
{
    // A file that cannot be opened yields an empty vector, which runReader reports as missing
    // input instead of timing a reader on nothing.
    std::ifstream in(std::filesystem::path(GT_CORPUS_DIR) / relative, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A reader call: true when it gave a picture.
using Reader = std::function<bool(const Bytes&)>;

bool jpeg(const Bytes& b) { return ostra::readJpeg(b).bitmap.width() > 0; }
bool gif(const Bytes& b) { return ostra::readGif(b).bitmap.width() > 0; }
bool bmp(const Bytes& b) { return ostra::loadBmp(b).width() > 0; }
// The load call's own result is not used; since the image object is new, a width above zero shows
// that a picture arrived.
bool tga(const Bytes& b)
{
    ostra::TTGAImage image;
    image.LoadFromStream(b);
    return image.bitmap().width() > 0;
}
bool png(const Bytes& b)
{
    QuietSink sink;
    ostra::TPngImage image;
    return image.LoadFromPngStream(b, sink);
}
// Reaching the end counts as success; a thrown OstraError is turned into "not loaded" by
// runReader.
bool fsh(const Bytes& b)
{
    QuietSink sink;
    ostra::TSHPIData entry(sink);
    entry.LoadFromStream(b);
    return true;  // a refusal throws
}
bool pcx(const Bytes& b)
{
    QuietSink sink;
    ostra::TPCXBitmap image;
    return image.LoadFromStream(b, sink);
}
bool dds(const Bytes& b)
{
    QuietSink sink;
    ostra::TDDSData data(sink);
    // Success is judged by a change of width, so the width before loading has to be noted first. A
    // file whose picture had that same width would count as not loaded.
    const int before = data.picture().width();
    data.LoadFromStream(b);
    return data.picture().width() != before;
}

bool psd(const Bytes& b)
{
    QuietSink sink;
    ostra::TPSDGraphic image;
    image.LoadFromStream(b, sink);
    return !image.bitmap().isEmpty();
}
bool metafile(const Bytes& b) { return ostra::readMetafile(b).bitmap.width() > 0; }

// A standard WMF whose window is side x side, then `records` META_STRETCHDIB records
// each stretching one 24-bit pixel over the whole window (106 bytes with one record).
Bytes stretchedPixelWmf(int side, int records)
{
    common::ByteWriter out;
    out.append(Bytes{1, 0, 9, 0, 0, 3});
    out.zeros(12);
    out.u32le(5);
    out.u16le(0x020C);  // SetWindowExt
    // The side is stored in 16 bits, so larger values would be cut off.
    out.u16le(static_cast<std::uint16_t>(side));
    out.u16le(static_cast<std::uint16_t>(side));
    for (int i = 0; i < records; ++i) {
        // Record sizes count 16-bit words: 36 words are 72 bytes, made up of 6 for size and
        // function, 22 of parameters, 40 of bitmap header and 4 of pixel data. With the 18-byte
        // file header, the 10-byte window record and the 6-byte end record this gives 106.
        out.u32le(36);
        out.u16le(0x0F43);  // StretchDIB
        // The first two words form 0x00CC0020, low word first. After the colour usage come the 1 x
        // 1 source size and its origin, then the side x side target and its origin, with height
        // before width and y before x.
        for (int word : {0x0020, 0x00CC, 0, 1, 1, 0, 0, side, side, 0, 0}) out.u16le(static_cast<std::uint16_t>(word));
        for (std::uint32_t field : {40u, 1u, 1u}) out.u32le(field);
        out.u16le(1);
        out.u16le(24);
        out.u32le(0);
        out.u32le(4);
        out.zeros(16);
        // Three colour bytes and one padding byte, since bitmap rows are filled up to 4 bytes;
        // this matches the image size of 4 written above.
        out.append(Bytes{0x40, 0x80, 0xC0, 0});
    }
    // The closing record: 3 words long, function 0.
    out.u32le(3);
    out.u16le(0);
    return out.bytes();
}

void runReader(benchmark::State& state, const Bytes& file, const Reader& read, bool mustLoad)
{
    if (file.empty()) {
        state.SkipWithError("input missing");
        return;
    }
    bool loaded = false;
    for (auto _ : state) {
        try {
            // Errors are caught inside the loop, so the cost of refusing a file is part of the
            // time. Exceptions of other types are not caught here and leave the benchmark.
            loaded = read(file);
        } catch (const ostra::OstraError&) {
            loaded = false;
        }
        benchmark::ClobberMemory();
    }
    // Reflects the last iteration, as loaded is overwritten each time.
    state.counters["loaded"] = loaded ? 1 : 0;
    if (mustLoad && !loaded) state.SkipWithError("the valid picture did not load");
    state.counters["file"] = static_cast<double>(file.size());
}

// Valid pictures: a smooth 8192 x 8192 gradient in the format's own depth.
constexpr int kSide = 8192;

ostra::Bitmap gradient(ostra::PixelFormat format)
{
    ostra::Bitmap picture(kSide, kSide, format);
    // Handles 24-bit pictures with 3 bytes per pixel and treats other formats as 1 byte, so it
    // suits just pf24 and pf8.
    const int bytes = format == ostra::PixelFormat::pf24 ? 3 : 1;
    // Values step every 32 pixels and wrap at 256. At x = 64, y = 32 the three channels get 3, 4
    // and 5, because the vertical step counts once, twice and three times.
    for (int y = 0; y < kSide; ++y) {
        std::uint8_t* row = picture.scanLine(y);
        for (int x = 0; x < kSide; ++x)
            for (int c = 0; c < bytes; ++c) row[bytes * x + c] = static_cast<std::uint8_t>((x >> 5) + (y >> 5) * (c + 1));
    }
    // A grey ramp in which each index stands for its own brightness, so the 8-bit picture shows
    // the gradient directly.
    if (format == ostra::PixelFormat::pf8) {
        ostra::ColorTable table(256);
        for (int i = 0; i < 256; ++i) table[std::size_t(i)] = {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 0};
        picture.setColorTable(std::move(table));
    }
    return picture;
}

Bytes validTga()
{
    const ostra::Bitmap picture = gradient(ostra::PixelFormat::pf24);
    common::ByteWriter out;
    out.append(Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    out.u16le(kSide);
    out.u16le(kSide);
    // 24 bits per pixel, and a descriptor with the top-left origin bit set, so rows are written
    // from the top down. Each row is 3 * 8192 = 24576 bytes without padding.
    out.append(Bytes{24, 0x20});
    for (int y = 0; y < kSide; ++y) out.append(std::span(picture.scanLine(y), std::size_t(3) * kSide));
    return out.bytes();
}

Bytes validPng()
{
    QuietSink sink;
    ostra::TPNG encoder(sink);
    // The filter and compression level have to be set before EncodeGraphic, which produces the
    // data.
    encoder.Filter = ostra::ftSub;
    encoder.CompressionLevel = 1;
    encoder.EncodeGraphic(gradient(ostra::PixelFormat::pf24));
    return encoder.data();
}

// One unpacked 8-bit entry (type 0x7B) without a palette.
Bytes validFsh()
{
    const ostra::Bitmap picture = gradient(ostra::PixelFormat::pf8);
    common::ByteWriter out;
    out.append(Bytes{'S', 'H', 'P', 'I'});
    // Holds the place of the total file size, which is patched in at the end when the length is
    // known.
    out.u32le(0);
    out.u32le(1);
    out.append(Bytes{'G', 'I', 'M', 'X', 'b', 'i', 'g', 0});
    // The entry starts at byte 24: 16 bytes of file header plus one 8-byte directory record. Its
    // own header takes 16 bytes, so pixels begin at byte 40 and the file is 40 + 67108864 bytes
    // long.
    out.u32le(24);
    out.append(Bytes{0x7B, 0, 0, 0});
    out.u16le(kSide);
    out.u16le(kSide);
    out.zeros(8);
    for (int y = 0; y < kSide; ++y) out.append(std::span(picture.scanLine(y), std::size_t(kSide)));
    out.patchU32le(4, static_cast<std::uint32_t>(out.size()));
    return out.bytes();
}

void registerCase(const std::string& name, std::function<Bytes()> make, Reader read, bool mustLoad = false)
{
    // The file is made when the case runs, not at registration, so the large pictures do not all
    // sit in memory together and filtered-out cases cost nothing. Making it stays outside the
    // timed loop.
    benchmark::RegisterBenchmark(name.c_str(), [make = std::move(make), read = std::move(read), mustLoad](benchmark::State& s) {
        const Bytes file = make();
        runReader(s, file, read, mustLoad);
    })->Unit(benchmark::kMillisecond);
}

}  // namespace

void registerHostileInputBenchmarks()
{
    struct CorpusCase {
        const char* name;
        const char* file;
        Reader read;
    };
    const CorpusCase corpus[] = {
        {"JpegProgressive17152x17142", "ostra_jpeg/progressive_17152x17142_no_scan_data.jpg", jpeg},
        {"JpegBaselineCutShort16384x16384", "ostra_jpeg/baseline_16384x16384_cut_16_bytes_into_scan.jpg", jpeg},
        {"JpegProgressiveCutShort8192x8192", "ostra_jpeg/progressive_8192x8192_cut_16_bytes_into_scan.jpg", jpeg},
        {"TgaHeaderOnly32768x10922", "ostra_tga/header_only_32768x10922_24bit.tga", tga},
        {"TgaOneRun32768x8192", "ostra_tga/run_length_32768x8192_one_packet.tga", tga},
        {"FshPaletteOnly32767x32767", "ostra_fsh/palette_only_entry_32767x32767.fsh", fsh},
        {"FshUnknownType32767x32767", "ostra_fsh/unknown_type_entry_32767x32767.fsh", fsh},
        {"FshRawCutShort32767x32767", "ostra_fsh/raw_8bit_entry_32767x32767_cut_short.fsh", fsh},
        {"FshDxt1NoBlocks16384x16384", "ostra_fsh/dxt1_entry_16384x16384_no_blocks.fsh", fsh},
        {"FshLzss16Bytes32767x32767", "ostra_fsh/lzss_entry_32767x32767_16_byte_stream.fsh", fsh},
        {"FshDxt1PackedBit8192x16384", "ostra_fsh/dxt1_packed_bit_entry_8192x16384_73_bytes.fsh", fsh},
        {"FshLzssDeclares16MiB8192x8192", "ostra_fsh/lzss_entry_8192x8192_declares_16_mib_unpacks_1032.fsh", fsh},
        {"BmpRunLength32512x5121", "ostra_bmp/run_length_32512x5121_end_of_bitmap.bmp", bmp},
        {"Pcx32768x32768", "ostra_pcx/header_32768x32768_8bit_one_run.pcx", pcx},
        {"DdsDxt1HeaderOnly32768x8192", "ostra_dds/dxt1_32768x8192_header_only.dds", dds},
        {"DdsDxt5HeaderOnly32768x8192", "ostra_dds/dxt5_32768x8192_header_only.dds", dds},
        {"PngIdatNotInflating31264x6400", "ostra_png/idat_not_inflating_31264x6400.png", png},
        {"GifScreen32768x32768", "ostra_gif/screen_32768x32768_800_bytes.gif", gif},
        {"GifScreen32768x32768Background1", "ostra_gif/screen_32768x32768_background_1_one_1x1_frame_799_bytes.gif", gif},
        {"PsdPackBitsRgba16384ZeroCounts", "ostra_psd/packbits_16384x16384_rgba_zero_row_counts.psd", psd},
        {"PsdPackBitsGrey16384ZeroCounts", "ostra_psd/packbits_16384x16384_grey_zero_row_counts.psd", psd},
        {"PsdRaw16384NoPlanes", "ostra_psd/raw_16384x16384_rgb_no_planes.psd", psd},
        {"EmfPixelOver8192Frame64Records", "ostra_metafile/stretch_dibits_1x1_over_8192x8192_frame_64_records.emf", metafile},
    };
    // The registered lambda runs after this function has returned, so it holds its own copy of the
    // path; a reference to c would dangle by then.
    for (const CorpusCase& c : corpus) {
        const std::string file = c.file;
        registerCase(std::string("HostileInput/") + c.name, [file] { return corpusFile(file.c_str()); }, c.read);
    }
    // Metafiles that stretch one pixel over a large window load in time in proportion
    // to the window's pixels.
    registerCase("HostileInput/WmfPixelOver8192Window1Record", [] { return stretchedPixelWmf(8192, 1); }, metafile);
    // Same window with eight records, so the pair shows how the time grows with the number of
    // full-window stretches.
    registerCase("HostileInput/WmfPixelOver8192Window8Records", [] { return stretchedPixelWmf(8192, 8); }, metafile);
    // The GIF's screen is 1 GiB of background that must be written: its floor is the
    // time this machine takes to fill that much fresh memory.
    benchmark::RegisterBenchmark("Reference/FillFreshGiB", [](benchmark::State& state) {
        // A new vector in each iteration makes the allocation, the writing of each byte and the
        // release all part of the time.
        for (auto _ : state) {
            std::vector<std::uint8_t> screen(std::size_t(1) << 30, 7);
            benchmark::DoNotOptimize(screen.data());
        }
    })->Unit(benchmark::kMillisecond);

    // The pictures below must load, hence the final true. They come from the library's own
    // writers, except the TGA and FSH files, which are put together byte by byte above.
    registerCase("ValidLoad8192/Jpeg", [] { return ostra::writeJpeg(gradient(ostra::PixelFormat::pf24), 90, false); }, jpeg,
                 true);
    registerCase("ValidLoad8192/JpegProgressive", [] { return ostra::writeJpeg(gradient(ostra::PixelFormat::pf24), 90, true); },
                 jpeg, true);
    registerCase("ValidLoad8192/Png", validPng, png, true);
    registerCase("ValidLoad8192/Tga", validTga, tga, true);
    // The GIF case takes the 8-bit gradient with its grey table, while the JPEG, PNG, TGA and
    // metafile cases use the 24-bit one.
    registerCase("ValidLoad8192/Gif", [] { return ostra::writeGif(gradient(ostra::PixelFormat::pf8)); }, gif, true);
    registerCase("ValidLoad8192/FshEntry", validFsh, fsh, true);
    registerCase("ValidLoad8192/Emf", [] { return ostra::writeMetafile(gradient(ostra::PixelFormat::pf24), true); }, metafile,
                 true);
    registerCase("ValidLoad8192/Wmf", [] { return ostra::writeMetafile(gradient(ostra::PixelFormat::pf24), false); }, metafile,
                 true);
}
