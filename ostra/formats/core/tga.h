#pragma once
// Truevision TGA reader: colour-mapped and true-colour pictures, raw or run-length
// coded; 32-bit pictures can be shown over a checkerboard.

#include <cstdint>
#include <filesystem>
#include <span>

#include "ostra/formats/core/bitmap.h"

namespace ostra {

class TTGAImage {
public:
    TTGAImage() : bitmap_(100, 100, PixelFormat::pf24) {}

    int BitsPerPixel = 8;
    bool HasPalette = false;
    int ImageType = 0;  // kept for callers; the reader does not set it
    int X_Origin = 0;
    int Y_Origin = 0;
    bool Transparent = false;  // blend 32-bit pixels over a checkerboard, keeping alpha

    Bitmap& bitmap() { return bitmap_; }
    const Bitmap& bitmap() const { return bitmap_; }

    // Raises EInvalidGraphic on a header it does not take; the bitmap is then unchanged.
    void LoadFromStream(std::span<const std::uint8_t> file);
    // Raises OstraIoError when the file cannot be read.
    void LoadFromFile(const std::filesystem::path& path);

private:
    Bitmap bitmap_;
};

}  // namespace ostra
