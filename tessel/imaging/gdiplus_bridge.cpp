/*
 * Loads pictures into a c32bppDIB and encodes surfaces as PNG or JPEG, with tokens standing for a
 * started GDI+. Loads and saves pass tokenForUse before they touch pixels; it accepts the caller's
 * token or starts one that stays in ownToken_ until destruction. Loading picks the decoder from
 * the leading bytes, never from the file name. Saving turns the bottom-up surface into a top-down
 * QImage and ends in encode, and a failed save leaves the output empty.
 */
#include "tessel/imaging/gdiplus_bridge.h"

#include <atomic>
#include <fstream>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/capped_image_reader.h"
#include "tessel/imaging/gif_parser.h"
#include "tessel/imaging/imaging_environment.h"
#include "tessel/imaging/jpeg_decoder.h"
#include "tessel/imaging/mod_parsers.h"
#include "tessel/imaging/png_chunks.h"
#include "tessel/imaging/png_parser.h"
#include "tessel/imaging/qt_bmp_input.h"
#include "tessel/imaging/zlib_api.h"

namespace tessel::imaging {

namespace {
// Zero means "no token" throughout, so it is skipped when the counter wraps round. The atomic
// counter keeps threads from drawing the same value at once.
std::int32_t nextToken()
{
    static std::atomic<std::int32_t> counter{0};
    std::int32_t token = ++counter;
    while (token == 0) token = ++counter;
    return token;
}

// Compares as unsigned bytes, since a signed char '\xFF' would be -1 and never equal 255.
bool startsWith(std::span<const std::uint8_t> bytes, std::string_view signature)
{
    return bytes.size() >= signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin(),
                                                          [](char s, std::uint8_t b) { return std::uint8_t(s) == b; });
}

// Only the formats the platform's GDI+ decodes; Qt's extra plugins never take data here.
QByteArray acceptedFormat(std::span<const std::uint8_t> head)
{
    using namespace std::string_view_literals;
    if (startsWith(head, "BM"sv)) return "bmp";
    if (startsWith(head, "GIF87a"sv) || startsWith(head, "GIF89a"sv)) return "gif";
    if (startsWith(head, "\xFF\xD8\xFF"sv)) return "jpeg";
    if (startsWith(head, "\x89PNG\r\n\x1A\n"sv)) return "png";
    // The sv suffix keeps the embedded zeros, so this signature is four bytes long; as a plain C
    // string it would end after "II*".
    if (startsWith(head, "II*\0"sv) || startsWith(head, "MM\0*"sv)) return "tiff";
    if (startsWith(head, "\0\0\1\0"sv)) return "ico";
    return {};
}

// A short file gives a shorter head and an unreadable one an empty head, which then matches no
// signature.
std::vector<std::uint8_t> fileHead(const std::filesystem::path& path)
{
    std::vector<std::uint8_t> head(8, 0);
    std::ifstream file(path, std::ios::binary);
    file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    return head;
}

bool readWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > 0x7FFFFFFF) return false;  // the load sequence's largest file
    std::ifstream file(path, std::ios::binary);
    bytes.resize(static_cast<std::size_t>(size));
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    // Fails when the file became shorter after its size was taken.
    return file.gcount() == static_cast<std::streamsize>(size);
}

// Qt's PNG reader leaves part of its buffer unset for 16-bit grey and RGB pictures
// with a transparent colour; the own decoder reads them.
bool qtLeavesPixelsUnset(std::span<const std::uint8_t> png)
{
    // IHDR comes first: its bit depth and colour type stand at 24 and 25.
    if (png.size() < 26 || png[24] != 16 || (png[25] != png::Grey && png[25] != png::Rgb)) return false;
    // The two header bytes are a cheap filter that spares other PNGs this chunk walk; the parsed
    // header and a non-empty transparency entry decide.
    const auto doc = png::readChunks(png, nullptr);
    return doc && doc->hasHeader && doc->header.bitDepth == 16 &&
           (doc->header.colorType == png::Grey || doc->header.colorType == png::Rgb) && !doc->transparency.empty();
}

// The same truncating premultiply as the own readers, so both give the same bytes.
void premultiplyRow(std::uint8_t* row, int width)
{
    for (int x = 0; x < width; ++x, row += 4)
        for (int c = 0; c < 3; ++c) row[c] = modParsers::Premultiply(row[c], row[3]);
}

QImage uprightCopy(const c32bppDIB& host)
{
    // This image only borrows the host's pixels. The mirrored copy owns its own, so it stays valid
    // when the host changes.
    const QImage view(host.BitsPointer(), host.Width(), host.Height(), host.scanWidth(),
                      QImage::Format_ARGB32_Premultiplied);
    return view.mirrored(false, true);
}

bool encode(const QImage& image, const QByteArray& format, int quality, std::vector<std::uint8_t>& out)
{
    out.clear();
    if (!QImageWriter::supportedImageFormats().contains(format)) return false;  // encoder not found
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // A negative quality keeps the writer's default, which is what the PNG path asks for with -1.
    if (quality >= 0) writer.setQuality(quality);
    if (!writer.write(image) || encoded.isEmpty()) return false;
    out.assign(encoded.begin(), encoded.end());
    return true;
}
}  // namespace

cGDIPlus::~cGDIPlus()
{
    if (ownToken_ != 0) InitializeGDIplus(ownToken_, true);
}

bool cGDIPlus::InitializeGDIplus(std::int32_t& token, bool shutDown)
{
    // False is the normal answer to a shut-down and no sign of failure, so the callers here ignore
    // it.
    if (shutDown) {
        token = 0;
        return false;
    }
    token = ImagingEnvironment::bridgeAvailable() ? nextToken() : 0;
    return token != 0;
}

bool cGDIPlus::isGDIplusOk(std::int32_t& gdiToken, bool KeepToken)
{
    if (!ImagingEnvironment::bridgeAvailable()) return false;
    // A token this object already holds settles the question: no second one is started, and
    // gdiToken keeps its value.
    if (ownToken_ != 0) return true;
    if (!modParsers::DllFunctionExists("gdiplus.dll", "GdiplusStartup")) return false;
    std::int32_t started = 0;
    if (!InitializeGDIplus(started, false)) return false;
    if (KeepToken)
        gdiToken = started;
    else
        InitializeGDIplus(started, true);
    return true;
}

bool cGDIPlus::tokenForUse(std::int32_t callerToken)
{
    // The switch comes first, so turning the bridge off also stops work with tokens handed out
    // earlier.
    if (!ImagingEnvironment::bridgeAvailable()) return false;
    if (callerToken != 0 || ownToken_ != 0) return true;
    // Started on first need and kept, so later calls return at the line above.
    return modParsers::DllFunctionExists("gdiplus.dll", "GdiplusStartup") && InitializeGDIplus(ownToken_, false);
}

bool cGDIPlus::LoadPictureGDIplus(const std::filesystem::path* fileName, std::span<const std::uint8_t> bytes,
                                  c32bppDIB& surface, std::int32_t token)
{
    if (!tokenForUse(token)) return false;
    std::vector<std::uint8_t> fileBytes;
    if (fileName && !fileName->empty()) {
        // Eight bytes are enough for the longest signature, PNG's, so a file of another kind is
        // refused without being read whole.
        if (acceptedFormat(fileHead(*fileName)).isEmpty() || !readWholeFile(*fileName, fileBytes)) return false;
        // From here bytes views fileBytes, which therefore has to live until the function returns.
        bytes = fileBytes;
    }
    // Tested again on the data that will be decoded, as the file may have changed since its head
    // was read.
    const QByteArray format = acceptedFormat(bytes);
    if (format.isEmpty()) return false;
    if (format == "png" && qtLeavesPixelsUnset(bytes)) {
        // Decoded aside, so that a failure leaves the surface untouched; the pixels move over.
        auto zlib = ZlibApi::find("uncompress");
        c32bppDIB own;
        if (!cPNGparser::decode(bytes, own, zlib ? &*zlib : nullptr)) return false;
        surface.DestroyDIB();
        surface.SwapDIBs(&own);
        surface.setImageType(c32bppDIB::imgPNG);
        return true;
    }
    // Qt pictures a GIF's whole logical screen, so a cut-short one is measured first.
    if (format == "gif" && !cGIFparser::DataCoversScreen(bytes)) return false;
    // JPEG goes through the own decoder, which holds libjpeg's buffers within the cap.
    QImage image = format == "bmp"    ? readCappedBmp(bytes)
                   : format == "jpeg" ? decodeJpeg(bytes)
                                      : readCappedImage(bytes, format);
    if (image.isNull() || !surface.TakePicture(std::move(image), QImage::Format_ARGB32, &premultiplyRow)) return false;
    int kind = 0;
    // Runs after the pixels have moved in, because the alpha setting is worked out from the
    // surface itself.
    surface.setAlpha(modParsers::AnalyseAlpha(surface, kind));
    // Set whatever the source was, so a BMP or JPEG loaded here carries this type too.
    surface.setImageType(c32bppDIB::imgPNG);
    return true;
}

bool cGDIPlus::SaveToPNG(std::vector<std::uint8_t>& outStream, const c32bppDIB& host, std::int32_t token)
{
    outStream.clear();
    // Checked here as well as in the overload below, so a refused save does not pay for the
    // upright copy.
    if (!host.hasPicture() || !tokenForUse(token)) return false;
    return SaveToPNG(outStream, uprightCopy(host), token);
}

bool cGDIPlus::SaveToPNG(std::vector<std::uint8_t>& outStream, const QImage& upright, std::int32_t token)
{
    outStream.clear();
    if (upright.isNull() || !tokenForUse(token)) return false;
    return encode(upright, "png", -1, outStream);
}

bool cGDIPlus::SaveToJPG(std::vector<std::uint8_t>& outStream, const c32bppDIB& host, int quality,
                         std::uint32_t transFillColor, std::int32_t token)
{
    outStream.clear();
    if (!host.hasPicture() || !tokenForUse(token)) return false;
    int kind = 0;
    const bool hasAlpha = modParsers::AnalyseAlpha(host, kind) != 0;
    const int w = host.Width();
    const int h = host.Height();
    // Declared outside the branch because pixels may point into it until the copy loop ends.
    std::vector<std::uint8_t> flattened;
    const std::uint8_t* pixels = host.BitsPointer();
    // JPEG has no alpha channel, so transparent pictures are laid over the fill colour first;
    // opaque ones are read straight from the host.
    if (hasAlpha) {
        modParsers::FlattenOnColor(host, transFillColor, flattened, false);
        pixels = flattened.data();
    }
    QImage rgb(w, h, QImage::Format_RGB32);
    if (rgb.isNull()) return false;
    for (int y = 0; y < h; ++y) {
        // The source is bottom-up: with h = 3, output row 0 comes from source row 2. Starting with
        // a std::size_t keeps the whole product from overflowing int.
        const std::uint8_t* src = pixels + std::size_t(4) * w * (h - 1 - y);
        auto* dst = reinterpret_cast<QRgb*>(rgb.scanLine(y));
        // Source pixels are stored B, G, R, while qRgb takes red first.
        for (int x = 0; x < w; ++x, src += 4) dst[x] = qRgb(src[2], src[1], src[0]);
    }
    // A quality of 10 becomes 30 and 250 becomes 100, so the negative "default" value never
    // reaches encode from here.
    return encode(rgb, "jpeg", std::clamp(quality, 30, 100), outStream);
}

}  // namespace tessel::imaging
