#pragma once
// BMPs that Qt's reader would misread, rewritten into an equivalent file it reads
// right: run-length data expanded (pixels the stream skips or never reaches take
// palette index 0), a colour table cut short by the pixel data padded to its full
// size (Qt reads the full table and never seeks back to the pixels), and a pixel
// array that ends early completed with zero bytes (Qt leaves missing rows unset).

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <QImage>

namespace tessel::imaging {

// For palette BMPs with run-length data or a short table: an uncompressed BMP with a
// 40-byte header and a full colour table. For other cut-short uncompressed BMPs: the
// file with its pixel array completed. Nothing for files that Qt reads as they are.
std::optional<std::vector<std::uint8_t>> rewriteBmpForQt(std::span<const std::uint8_t> bmp);

// A BMP read by Qt within the shared cap (readCappedImage), rewritten first where
// needed; null for a cut-short file whose data covers too little of its picture.
QImage readCappedBmp(std::span<const std::uint8_t> bmp);

}  // namespace tessel::imaging
