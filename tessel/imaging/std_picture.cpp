#include "tessel/imaging/std_picture.h"

#include <cmath>
#include <string_view>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include "common/image_limits.h"
#include "tessel/imaging/jpeg_decoder.h"

namespace tessel::imaging {

namespace {
bool startsWith(std::span<const std::uint8_t> bytes, std::string_view signature)
{
    if (bytes.size() < signature.size()) return false;
    for (std::size_t i = 0; i < signature.size(); ++i)
        if (bytes[i] != static_cast<std::uint8_t>(signature[i])) return false;
    return true;
}

QImage readWithQt(std::span<const std::uint8_t> bytes, const char* format)
{
    QByteArray data =
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoTransform(false);
    reader.setAllocationLimit(static_cast<int>(common::kMaxImageBytes >> 20));
    const QSize size = reader.size();
    if (size.isValid() && !common::checkedImageBytes(size.width(), size.height(), 32)) return {};
    QImage image = reader.read();
    // Hostile files can hold palette indices past a short colour table; Qt would
    // read past the table when it draws them.
    const int tableSize = image.format() == QImage::Format_Indexed8 ? 256
                          : (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB) ? 2
                                                                                                                : 0;
    if (tableSize != 0 && image.colorCount() < tableSize) {
        QList<QRgb> table = image.colorTable();
        table.resize(tableSize, qRgb(0, 0, 0));
        image.setColorTable(table);
    }
    return image;
}
}  // namespace

std::optional<StdPicture> ArrayToStdPicture(std::span<const std::uint8_t> bytes)
{
    using namespace std::string_view_literals;
    StdPicture picture;
    if (startsWith(bytes, "BM"sv)) {
        picture = {StdPicture::bitmap, readWithQt(bytes, "bmp"), {}};
    } else if (startsWith(bytes, "\xFF\xD8\xFF"sv)) {
        picture = {StdPicture::bitmap, decodeJpeg(bytes), {}};
    } else if (startsWith(bytes, "GIF87a"sv) || startsWith(bytes, "GIF89a"sv)) {
        picture = {StdPicture::bitmap, readWithQt(bytes, "gif"), {}};
    } else if (startsWith(bytes, "\0\0\1\0"sv)) {
        picture = {StdPicture::icon, readWithQt(bytes, "ico"), {}};
    } else {
        return std::nullopt;
    }
    if (picture.image.isNull() || !common::checkedImageBytes(picture.image.width(), picture.image.height(), 32))
        return std::nullopt;
    picture.px = picture.image.size();
    return picture;
}

int HiMetricToPixels(double hiMetric, double twipsPerPixel)
{
    return static_cast<int>(std::nearbyint(hiMetric * 1440.0 / 2540.0 / twipsPerPixel));
}

}  // namespace tessel::imaging
