#include "tessel/imaging/capped_image_reader.h"

#include <algorithm>

#include <QBuffer>
#include <QImageReader>

#include "common/byte_reader.h"
#include "common/image_limits.h"
#include "tessel/imaging/png_chunks.h"

namespace tessel::imaging {

namespace {
// The PNG data that Qt's reader for `format` hands to its PNG decoder: the whole file,
// or an icon's first entry (the one it reads) when that entry is PNG.
std::span<const std::uint8_t> pngDataForQt(std::span<const std::uint8_t> bytes, const QByteArray& format)
{
    if (format == "png") return bytes;
    if (format != "ico" && format != "cur") return {};
    try {
        common::ByteReader directory(bytes);
        directory.seek(6 + 8);
        const std::uint32_t entryBytes = directory.u32le();
        const std::uint32_t offset = directory.u32le();
        if (offset >= bytes.size()) return {};
        const auto entry = bytes.subspan(offset, std::min<std::size_t>(entryBytes, bytes.size() - offset));
        const bool isPng = entry.size() >= png::kSignature.size() &&
                           std::equal(png::kSignature.begin(), png::kSignature.end(), entry.begin());
        return isPng ? entry : std::span<const std::uint8_t>();
    } catch (const common::ReadPastEnd&) {
        return {};
    }
}

QImage readFromDevice(QIODevice& device, const QByteArray& format)
{
    QImageReader reader(&device, format);
    reader.setAutoTransform(false);
    reader.setAllocationLimit(static_cast<int>(common::kMaxImageBytes >> 20));
    const QSize size = reader.size();
    if (size.isValid() && !fitsBesideItsSurface(size, reader.imageFormat())) return {};
    QImage image = reader.read();
    if (image.isNull() || !common::checkedImageBytes(image.width(), image.height(), 32)) return {};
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

bool fitsBesideItsSurface(QSize size, QImage::Format decoded)
{
    const auto surface = common::checkedImageBytes(size.width(), size.height(), 32);
    if (!surface) return false;
    const int bits = decoded == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(decoded).bitsPerPixel();
    if (bits == 32) return true;
    const auto picture = common::checkedImageBytes(size.width(), size.height(), bits);
    return picture && *picture <= common::kMaxImageBytes - *surface;
}

QImage readCappedImage(std::span<const std::uint8_t> bytes, const QByteArray& format)
{
    // Qt's PNG decoder allocates a chunk's stated length before it reads the chunk, and
    // the whole picture before it inflates anything, so a few bytes could make it hold
    // GiBs: PNG data with a chunk past its end, with a header the own decoder refuses
    // (rows past the cap among them), or with too little image data for its rows, is
    // refused, as the own decoder refuses it.
    if (png::promisesMoreThanItHolds(pngDataForQt(bytes, format))) return {};
    QByteArray data =
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return readFromDevice(buffer, format);
}

}  // namespace tessel::imaging
