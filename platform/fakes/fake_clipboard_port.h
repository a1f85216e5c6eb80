#pragma once
// In-memory clipboard: tests put a picture or copied addresses on it and read back what
// the code under test copied. The size cap and the local-file rule of the real port apply.

#include "platform/clipboard_port.h"

namespace platform {

class FakeClipboardPort : public ClipboardPort {
public:
    bool hasImage() const override { return !picture.isNull(); }
    std::optional<QImage> image() const override
    {
        if (!imageWithinCap(picture)) return std::nullopt;
        return picture;
    }
    void setImage(const QImage& image) override
    {
        picture = image;
        urls.clear();
    }
    QStringList localFileNames() const override { return localFileNamesOf(urls); }

    QImage picture;
    QList<QUrl> urls;
};

}  // namespace platform
