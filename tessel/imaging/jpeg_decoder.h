#pragma once
// JPEG decoding straight through libjpeg-turbo, independent of Qt's JPEG plugin.

#include <cstdint>
#include <span>

#include <QImage>

namespace tessel::imaging {

// Grey and YCbCr JPEGs as an opaque Format_ARGB32 picture; a null image for
// CMYK/YCCK, oversized or undecodable data. A file whose data ends early still gives
// a picture while its data reaches an eighth of its rows or the picture is at most 4 MiB.
QImage decodeJpeg(std::span<const std::uint8_t> bytes);

}  // namespace tessel::imaging
