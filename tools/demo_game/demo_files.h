#pragma once
// Builders of the game files that the demo installation holds: BIGF archives,
// the scene file, and pictures as FSH, TGA, DDS, PNG and JPEG.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <utility>
#include <vector>

namespace demo {

using ArchiveEntry = std::pair<QByteArray, QByteArray>;  // name, data

// A BIGF archive: big-endian header and directory, the data after the directory.
QByteArray bigArchive(const std::vector<ArchiveEntry>& entries);

// The scene file: 143,400 bytes, zero except for the game's own texture and model
// names at the offsets that the scene patch writes.
QByteArray sceneFile();
inline constexpr int kSceneFileSize = 143400;

// A labelled colour card; the label is drawn only when a QGuiApplication exists.
QImage colourCard(int width, int height, const QColor& colour, const QString& label);

// A one-entry SHPI file (32-bit blue, green, red, alpha pixels, entry name "0000").
QByteArray shpiImage(const QImage& image);
// An uncompressed 32-bit TGA 2.0 file, bottom-up rows.
QByteArray tgaImage(const QImage& image);
// An uncompressed 32-bit DDS (A8R8G8B8).
QByteArray ddsImage(const QImage& image);
// PNG or JPEG bytes through Qt's writers.
QByteArray encodedImage(const QImage& image, const char* format);

}  // namespace demo
