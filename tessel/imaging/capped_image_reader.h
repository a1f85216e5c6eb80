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

// Every picture read here becomes a surface of 4 bytes a pixel; one that Qt decodes to
// another depth is held beside that surface while it is converted (c32bppDIB::TakePicture),
// so both count against the cap before Qt allocates anything. Format_Invalid counts as 32 bits.
bool fitsBesideItsSurface(QSize size, QImage::Format decoded);

}  // namespace tessel::imaging
