#pragma once
// The system clipboard as both programs use it: one picture, or a list of copied files.

#include <QImage>
#include <QList>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace platform {

class ClipboardPort {
public:
    virtual ~ClipboardPort() = default;

    virtual bool hasImage() const = 0;
    // The clipboard's picture; nothing when there is none or it exceeds the shared
    // picture size cap.
    virtual std::optional<QImage> image() const = 0;
    virtual void setImage(const QImage& image) = 0;
    // Local files copied to the clipboard, in their order; other addresses are skipped.
    virtual QStringList localFileNames() const = 0;
};

// Whether a picture is present and its size stays within the shared cap (32-bit pixels).
bool imageWithinCap(const QImage& image);
// The local file names among copied addresses, in order.
QStringList localFileNamesOf(const QList<QUrl>& urls);

}  // namespace platform
