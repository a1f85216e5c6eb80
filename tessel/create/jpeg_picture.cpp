/*
 * Reads a picture file whole and decodes it from memory, so its content and not its extension
 * decides the outcome.
 */
#include "tessel/create/jpeg_picture.h"

#include "tessel/imaging/std_picture.h"

#include <QFile>

namespace tessel {

std::optional<QPixmap> loadJpegPicture(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    const auto picture = imaging::ArrayToStdPicture(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())));
    // A decoded result can still hold a null image.
    if (!picture || picture->image.isNull()) return std::nullopt;
    return QPixmap::fromImage(picture->image);
}

}  // namespace tessel
