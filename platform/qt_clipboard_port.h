#pragma once

#include "platform/clipboard_port.h"

namespace platform {

// The clipboard of the running QGuiApplication.
class QtClipboardPort : public ClipboardPort {
public:
    bool hasImage() const override;
    std::optional<QImage> image() const override;
    void setImage(const QImage& image) override;
    QStringList localFileNames() const override;
};

}  // namespace platform
