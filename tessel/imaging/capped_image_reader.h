#pragma once
// Pictures read with one of Qt's image handlers, always named explicitly, within the
// shared dimension cap.

#include <cstdint>
#include <span>

#include <QByteArray>
#include <QImage>

namespace tessel::imaging {

// The first image in the given format, without EXIF rotation; a null image when it
// cannot be read or exceeds the cap, and for PNG data (also an icon's PNG entry) with
// a chunk that runs past its end. Indexed images get a full colour table, so indices
// past a short table read as black.
QImage readCappedImage(std::span<const std::uint8_t> bytes, const QByteArray& format);

}  // namespace tessel::imaging
