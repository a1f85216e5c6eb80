#pragma once
// Palette BMPs that Qt's reader would misread, rewritten into an equivalent file it
// reads right: run-length data expanded (pixels the stream skips or never reaches
// take palette index 0), and a colour table cut short by the pixel data padded to
// its full size (Qt reads the full table and never seeks back to the pixels).

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <QImage>

namespace tessel::imaging {

// An uncompressed BMP with a 40-byte header and a full colour table; nothing for files
// that Qt reads as they are, and for files that are not palette BMPs.
std::optional<std::vector<std::uint8_t>> rewriteBmpForQt(std::span<const std::uint8_t> bmp);

// A BMP read by Qt within the shared cap (readCappedImage), rewritten first where needed.
QImage readCappedBmp(std::span<const std::uint8_t> bmp);

}  // namespace tessel::imaging
