/*
 * Turns picture bytes into a typed picture by matching the leading signature and handing the data
 * to one decoder per format; a null image from any of them becomes an empty result. Separately, it
 * splits an image into the colour and mask pair of an icon, and converts HiMetric lengths to
 * pixels.
 */
#include "tessel/imaging/std_picture.h"

#include <cmath>
#include <string_view>
#include <utility>

#include "tessel/imaging/capped_image_reader.h"
#include "tessel/imaging/gif_parser.h"
#include "tessel/imaging/jpeg_decoder.h"
#include "tessel/imaging/qt_bmp_input.h"

namespace tessel::imaging {

namespace {
// The length comes from the view, so zero bytes inside a signature, as in the ICO one, are
// compared like any others.
bool startsWith(std::span<const std::uint8_t> bytes, std::string_view signature)
{
    if (bytes.size() < signature.size()) return false;
    for (std::size_t i = 0; i < signature.size(); ++i)
        if (bytes[i] != static_cast<std::uint8_t>(signature[i])) return false;
    return true;
}
}  // namespace

std::optional<StdPicture> ArrayToStdPicture(std::span<const std::uint8_t> bytes)
{
    using namespace std::string_view_literals;
    StdPicture picture;
    if (startsWith(bytes, "BM"sv)) {
        // A bitmap picture object renders its colours as they are, never blended by
        // an alpha channel: the conversion makes it opaque afterwards (in place).
        QImage image = readCappedBmp(bytes);
        if (image.hasAlphaChannel()) image.convertTo(QImage::Format_RGB32);
        picture = {StdPicture::bitmap, std::move(image), {}};
    } else if (startsWith(bytes, "\xFF\xD8\xFF"sv)) {
        picture = {StdPicture::bitmap, decodeJpeg(bytes), {}};
    } else if (startsWith(bytes, "GIF87a"sv) || startsWith(bytes, "GIF89a"sv)) {
        // This test comes before the decoder, so a GIF that fails it is never decoded.
        if (!cGIFparser::DataCoversScreen(bytes)) return std::nullopt;
        picture = {StdPicture::bitmap, readCappedImage(bytes, "gif"), {}};
    } else if (startsWith(bytes, "\0\0\1\0"sv)) {
        picture = {StdPicture::icon, readCappedImage(bytes, "ico"), {}};
    } else {
        return std::nullopt;
    }
    // Both decoders refuse pictures beyond the shared cap.
    if (picture.image.isNull()) return std::nullopt;
    picture.px = picture.image.size();
    return picture;
}

PlatformIcon PlatformIcon::fromImage(const QImage& image, bool isCursor)
{
    PlatformIcon icon;
    icon.isCursor = isCursor;
    if (image.isNull()) return icon;
    icon.colour = image.convertToFormat(QImage::Format_ARGB32);
    icon.mask = QImage(image.size(), QImage::Format_Mono);
    icon.mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    bool partialAlpha = false;
    for (int y = 0; y < icon.colour.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(icon.colour.constScanLine(y));
        for (int x = 0; x < icon.colour.width(); ++x) {
            const int alpha = qAlpha(row[x]);
            icon.mask.setPixel(x, y, alpha == 0 ? 1 : 0);
            if (alpha != 0 && alpha != 255) partialAlpha = true;
        }
    }
    // Whether any alpha is partial is known only after the whole image has been scanned, hence the
    // second pass. A fully opaque image also ends up with alpha bytes of 0, and its all-zero mask
    // is what shows it.
    if (!partialAlpha) {
        for (int y = 0; y < icon.colour.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(icon.colour.scanLine(y));
            for (int x = 0; x < icon.colour.width(); ++x) row[x] &= 0x00FFFFFFu;
        }
    }
    return icon;
}

// An inch is 2540 HiMetric units or 1440 twips. At 15 twips per pixel, 2540 units give 1440 / 15 =
// 96 pixels.
int HiMetricToPixels(double hiMetric, double twipsPerPixel)
{
    return static_cast<int>(std::nearbyint(hiMetric * 1440.0 / 2540.0 / twipsPerPixel));
}

}  // namespace tessel::imaging
