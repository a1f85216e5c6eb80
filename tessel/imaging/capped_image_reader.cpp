#include "tessel/imaging/capped_image_reader.h"

#include <QBuffer>
#include <QImageReader>

#include "common/image_limits.h"

namespace tessel::imaging {

QImage readCappedImage(QIODevice& device, const QByteArray& format)
{
    QImageReader reader(&device, format);
    reader.setAutoTransform(false);
    reader.setAllocationLimit(static_cast<int>(common::kMaxImageBytes >> 20));
    const QSize size = reader.size();
    if (size.isValid() && !common::checkedImageBytes(size.width(), size.height(), 32)) return {};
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

QImage readCappedImage(std::span<const std::uint8_t> bytes, const QByteArray& format)
{
    QByteArray data =
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return readCappedImage(buffer, format);
}

}  // namespace tessel::imaging
