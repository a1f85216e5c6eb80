// JPEG and PNG encoding of two 1024 x 1024 pictures: the own writers beside
// libjpeg-turbo (with the own writer's choices and with its defaults) and Qt's PNG writer.
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <string>
#include <vector>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/jpeg_writer.h"
#include "tessel/imaging/mod_parsers.h"
#include "tessel/imaging/png_writer.h"

using namespace tessel::imaging;

namespace {

constexpr int kSide = 1024;
// Four bytes per pixel, 4,194,304 in all, for JPEG and PNG alike, so throughput has one basis even
// though the JPEG encoders see three channels.
constexpr std::int64_t kPictureBytes = std::int64_t(kSide) * kSide * 4;
// The background handed to the own JPEG writer. It must match the 255 fill in compositeRows, or
// the PSNR would compare pictures over different backgrounds.
constexpr std::uint32_t kWhite = 0xFFFFFF;

// Advances the state and returns it. The state must not be 0, since shifts and exclusive-ors of 0
// give 0 for ever.
std::uint32_t xorshift32(std::uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// Smooth colour waves, flat patches and noise; rgba fades out from the centre.
const c32bppDIB& picture(bool rgba)
{
    // One slot for the opaque and one for the rgba picture, each filled on first request.
    // hasPicture() tells a filled slot from an empty one, so later calls return the same pixels.
    static c32bppDIB pictures[2];
    c32bppDIB& s = pictures[rgba ? 1 : 0];
    if (s.hasPicture()) return s;
    s.InitializeDIB(kSide, kSide);
    // Restarted for each picture and drawn once per pixel, so both variants carry the same noise.
    std::uint32_t seed = 12345;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            double r = 128 + 90 * std::sin(x / 37.0 + y / 53.0) + 20 * std::sin(double(x) * y / 9000.0);
            double g = 128 + 80 * std::sin(x / 29.0 - y / 41.0 + 1);
            double b = 128 + 70 * std::cos((x + 2.0 * y) / 61.0);
            // Tiles of 128 x 96, picked where column plus row is a multiple of 5. At x = 130, y =
            // 400 the sum is 1 + 4 = 5, so the tile is chosen and g is 40 + 130 % 7 = 44. The
            // noise below is still added.
            if (((x / 128) + (y / 96)) % 5 == 0) {
                r = 230;
                g = 40 + x % 7;
                b = 30;
            }
            // Gives -12..12. The three channels share the value, so the noise changes brightness
            // rather than hue, apart from clamping.
            const int n = int(xorshift32(seed) % 25) - 12;
            const auto channel = [n](double v) { return std::clamp(int(v) + n, 0, 255); };
            int a = 255;
            if (rgba) {
                // Opaque up to a radius of 300, transparent from 500, linear between: d = 400
                // gives int(255 * 100 / 200) = 127. At 300 the slope yields 255 and at 500 it
                // yields 0, so there is no step at either end.
                const double d = std::hypot(x - 512.0, y - 512.0);
                a = d < 300 ? 255 : (d > 500 ? 0 : int(255 * (500 - d) / 200));
            }
            // The DIB stores its rows bottom-up, so picture row 0 goes into memory row 1023, at
            // byte 1023 * 1024 * 4 = 4,190,208.
            std::uint8_t* p = s.BitsPointer() + 4 * (std::size_t(kSide - 1 - y) * kSide + x);
            // Stored as B, G, R, A with the colours premultiplied and rounded down: 200 at alpha
            // 127 becomes 25400 / 255 = 99. At alpha 0 the colour is lost, which decodesToSource
            // has to allow for.
            p[0] = static_cast<std::uint8_t>(channel(b) * a / 255);
            p[1] = static_cast<std::uint8_t>(channel(g) * a / 255);
            p[2] = static_cast<std::uint8_t>(channel(r) * a / 255);
            p[3] = static_cast<std::uint8_t>(a);
        }
    // The pixels were written straight through BitsPointer(), so the alpha mode and image type are
    // set by hand and must agree with them: premultiplied for rgba, no alpha otherwise.
    s.setAlpha(rgba ? c32bppDIB::AlphaComplex : c32bppDIB::AlphaNone);
    s.setImageType(rgba ? c32bppDIB::imgBmpPARGB : c32bppDIB::imgBitmap);
    return s;
}

// The picture over white as top-down RGB rows, as the own JPEG writer composites it.
void compositeRows(const c32bppDIB& s, std::vector<std::uint8_t>& rgb)
{
    // Keeps its memory when the caller passes the same vector again, as the loop in jpegTurbo
    // does.
    rgb.resize(std::size_t(kSide) * kSide * 3);
    for (int y = 0; y < kSide; ++y) {
        // Reads from the bottom memory row upwards while writing from the top down; p[2 - c] below
        // turns B, G, R into R, G, B.
        const std::uint8_t* p = s.BitsPointer() + std::size_t(kSide - 1 - y) * kSide * 4;
        std::uint8_t* out = rgb.data() + std::size_t(y) * kSide * 3;
        for (int x = 0; x < kSide; ++x, p += 4, out += 3)
            for (int c = 0; c < 3; ++c) out[c] = modParsers::CompositeOverFill(p[2 - c], p[3], 255);
    }
}

// `base` must stay the first member: libjpeg hands back a pointer to it, and the error handler in
// psnr casts that to JpegErrors to reach `jump`.
struct JpegErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// With `partChoices` the encoder follows the own writer's settings, so the two can be compared on
// like terms; without it, libjpeg-turbo's defaults apply except for the quality.
std::vector<std::uint8_t> turboEncode(const std::vector<std::uint8_t>& rgb, int quality, bool partChoices)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // Starting from null makes jpeg_mem_dest allocate the buffer with malloc and enlarge it as
    // needed. Pointer and size are final only after jpeg_finish_compress, and the caller must
    // release the buffer with free.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = kSide;
    info.image_height = kSide;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Derives its settings from in_color_space, so that must be set first. The quality and the
    // choices below must come afterwards, or this call would overwrite them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (partChoices) {
        // Sampling factors of 1 in all components keep the chroma at full resolution; the defaults
        // halve it in both directions.
        for (int c = 0; c < info.num_components; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
        info.dct_method = JDCT_FLOAT;
        // Works out Huffman tables for this picture instead of using the standard ones, which
        // costs time and makes the file smaller.
        info.optimize_coding = TRUE;
    }
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline, so the loop needs no counter of its own.
    while (info.next_scanline < info.image_height) {
        // JSAMPROW is not const, but compression only reads the row.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + std::size_t(info.next_scanline) * kSide * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// PSNR of a JPEG against the RGB rows; negative when libjpeg-turbo fails or warns.
double psnr(const std::vector<std::uint8_t>& jpeg, const std::vector<std::uint8_t>& rgb)
{
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.base);
    // libjpeg does not expect error_exit to return, and the default one ends the process. The jump
    // leads to the setjmp branch below, which returns -1.
    errors.base.error_exit = [](j_common_ptr common) { std::longjmp(reinterpret_cast<JpegErrors*>(common->err)->jump, 1); };
    // Negative levels are warnings about damaged data. They are counted without being printed, and
    // trace messages are dropped.
    errors.base.emit_message = [](j_common_ptr common, int level) {
        if (level < 0) ++common->err->num_warnings;
    };
    jpeg_create_decompress(&info);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return -1;
    }
    jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    std::vector<std::uint8_t> decoded(std::size_t(kSide) * kSide * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = decoded.data() + std::size_t(info.output_scanline) * kSide * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    const long warnings = errors.base.num_warnings;
    jpeg_destroy_decompress(&info);
    // libjpeg carries on after a warning and can still deliver a full picture, so the count is
    // what reveals a damaged stream.
    if (warnings != 0 || info.output_width != kSide) return -1;
    double squares = 0;
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        const double d = double(decoded[i]) - rgb[i];
        squares += d * d;
    }
    // A mean squared error of 1 gives 10 * log10(65025), about 48.1 dB. Identical pixels divide by
    // 0 and give positive infinity, which callers do not mistake for the negative failure value.
    return 10 * std::log10(255.0 * 255.0 / (squares / double(rgb.size())));
}

void jpegOwn(benchmark::State& state, int quality)
{
    const c32bppDIB& s = picture(false);
    std::vector<std::uint8_t> jpeg;
    for (auto _ : state) {
        if (!cJPGWriter().SaveAsJPG(jpeg, s, static_cast<std::uint8_t>(quality), kWhite)) {
            state.SkipWithError("own JPEG writer failed");
            return;
        }
        benchmark::DoNotOptimize(jpeg.data());
    }
    // The reference rows are made after the loop: the own writer does its compositing inside
    // SaveAsJPG, and this copy serves only the PSNR.
    std::vector<std::uint8_t> rgb;
    compositeRows(s, rgb);
    const double quality_dB = psnr(jpeg, rgb);
    if (quality_dB < 0) state.SkipWithError("libjpeg-turbo did not decode the own JPEG cleanly");
    state.counters["size"] = double(jpeg.size());
    state.counters["psnr"] = quality_dB;
    state.SetBytesProcessed(state.iterations() * kPictureBytes);
}

void jpegTurbo(benchmark::State& state, int quality, bool partChoices)
{
    const c32bppDIB& s = picture(false);
    std::vector<std::uint8_t> rgb, jpeg;
    for (auto _ : state) {
        // Timed on purpose, because the own writer's time includes compositing too.
        compositeRows(s, rgb);
        jpeg = turboEncode(rgb, quality, partChoices);
        benchmark::DoNotOptimize(jpeg.data());
    }
    state.counters["size"] = double(jpeg.size());
    state.counters["psnr"] = psnr(jpeg, rgb);
    state.SetBytesProcessed(state.iterations() * kPictureBytes);
}

// The own PNG decodes in Qt to the straight colours of the source.
bool decodesToSource(const std::vector<std::uint8_t>& png, const c32bppDIB& s)
{
    const QImage image =
        QImage::fromData(png.data(), int(png.size()), "png").convertToFormat(QImage::Format_ARGB32);
    // Also catches a failed decode, whose null image has another size, before any row is read.
    if (image.size() != QSize(kSide, kSide)) return false;
    for (int y = 0; y < kSide; ++y) {
        const std::uint8_t* p = s.BitsPointer() + std::size_t(kSide - 1 - y) * kSide * 4;
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < kSide; ++x, p += 4) {
            const QRgb c = line[x];
            if (qAlpha(c) != p[3]) return false;
            // Colours count only where alpha is not 0, since premultiplying has wiped them
            // elsewhere. The expected value comes from Unpremultiply, so rounding lost in the
            // source is not held against the writer.
            if (p[3] != 0 && (qRed(c) != modParsers::Unpremultiply(p[2], p[3]) ||
                              qGreen(c) != modParsers::Unpremultiply(p[1], p[3]) ||
                              qBlue(c) != modParsers::Unpremultiply(p[0], p[3])))
                return false;
        }
    }
    return true;
}

void pngOwn(benchmark::State& state, bool rgba, int filterType)
{
    const c32bppDIB& s = picture(rgba);
    cPNGwriter writer;
    // Set once; the same writer object then serves all iterations. filterType is passed through
    // unchanged and appears in the benchmark's name.
    writer.PropertySet(pngFilterType, filterType, {});
    std::vector<std::uint8_t> png;
    for (auto _ : state) {
        if (!writer.SaveAsPNG(s, png)) {
            state.SkipWithError("own PNG writer failed");
            return;
        }
        benchmark::DoNotOptimize(png.data());
    }
    if (!decodesToSource(png, s)) state.SkipWithError("the own PNG does not decode to the source");
    state.counters["size"] = double(png.size());
    state.SetBytesProcessed(state.iterations() * kPictureBytes);
}

// The conversion to straight colours happens before the loop and is not timed, whereas the own
// writer gets the premultiplied DIB and does any conversion within its time.
void pngQt(benchmark::State& state, bool rgba)
{
    const c32bppDIB& s = picture(rgba);
    // RGB32 tells Qt that there is no alpha to write, matching the opaque picture.
    QImage image(kSide, kSide, rgba ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < kSide; ++y) {
        const std::uint8_t* p = s.BitsPointer() + std::size_t(kSide - 1 - y) * kSide * 4;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kSide; ++x, p += 4)
            line[x] = qRgba(modParsers::Unpremultiply(p[2], p[3]), modParsers::Unpremultiply(p[1], p[3]),
                            modParsers::Unpremultiply(p[0], p[3]), p[3]);
    }
    QByteArray bytes;
    for (auto _ : state) {
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (!writer.write(image)) {
            state.SkipWithError("Qt's PNG writer failed");
            return;
        }
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["size"] = double(bytes.size());
    state.SetBytesProcessed(state.iterations() * kPictureBytes);
}

// The initialiser runs during static initialisation, which registers the cases without a call from
// elsewhere; the bool only gives the lambda something to initialise. Pictures are not built until
// a case runs.
const bool registered = [] {
    for (int q : {75, 90}) {
        const std::string suffix = "/" + std::to_string(q);
        benchmark::RegisterBenchmark(("JpegEncode/own" + suffix).c_str(), jpegOwn, q)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("JpegEncode/turbo_part" + suffix).c_str(), jpegTurbo, q, true)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("JpegEncode/turbo_default" + suffix).c_str(), jpegTurbo, q, false)
            ->Unit(benchmark::kMillisecond);
    }
    for (bool rgba : {false, true}) {
        const std::string name = rgba ? "rgba" : "opaque";
        // Two filter settings for each picture, with names such as "PngEncode/own/rgba/6".
        for (int filter : {0, 6})
            benchmark::RegisterBenchmark(("PngEncode/own/" + name + "/" + std::to_string(filter)).c_str(), pngOwn,
                                         rgba, filter)
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("PngEncode/qt/" + name).c_str(), pngQt, rgba)->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
