/*
 * Screens clipboard content: pictures are measured at 32 bits per pixel whatever their own depth,
 * and only local files are kept from copied addresses.
 */
#include "platform/clipboard_port.h"

#include "common/image_limits.h"

namespace platform {

bool imageWithinCap(const QImage& image)
{
    return !image.isNull() && common::checkedImageBytes(image.width(), image.height(), 32).has_value();
}

QStringList localFileNamesOf(const QList<QUrl>& urls)
{
    QStringList names;
    for (const QUrl& url : urls)
        if (url.isLocalFile()) names << url.toLocalFile();
    return names;
}

}  // namespace platform
