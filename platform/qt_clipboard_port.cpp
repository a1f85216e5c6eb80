/*
 * Carries pictures to and from the application's clipboard and reads local file names from it,
 * fetching the mime data afresh on each read and answering nothing when there is none.
 */
#include "platform/qt_clipboard_port.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace platform {

bool QtClipboardPort::hasImage() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasImage();
}

std::optional<QImage> QtClipboardPort::image() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasImage()) return std::nullopt;
    QImage picture = qvariant_cast<QImage>(data->imageData());
    // A picture over the cap is answered like no picture, so hasImage() can be true while image()
    // returns nothing.
    if (!imageWithinCap(picture)) return std::nullopt;
    return picture;
}

void QtClipboardPort::setImage(const QImage& image)
{
    QGuiApplication::clipboard()->setImage(image);
}

QStringList QtClipboardPort::localFileNames() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasUrls()) return {};
    return localFileNamesOf(data->urls());
}

}  // namespace platform
