#pragma once
// The main window's avatars and the create dialogs' previews and avatars: decoded by
// the platform picture loader's stand-in, which takes BMP, JPEG, GIF and ICO by their signature.

#include <QPixmap>
#include <QString>
#include <optional>

namespace tessel {

// None for a file that cannot be read or does not decode.
std::optional<QPixmap> loadJpegPicture(const QString& path);

}  // namespace tessel
