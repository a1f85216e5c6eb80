#pragma once
// Windows icon codec: reads one image of an icon file composed on a background
// colour through its mask; writes a 1-, 4- or 8-bit picture as a one-image icon
// of 16, 32 or 64 pixels square.

#include <cstdint>
#include <filesystem>
#include <span>

#include "ostra/formats/core/bitmap.h"

namespace ostra {

enum class TIconSize { is16x16, is32x32, is64x64 };

class TWinIcon {
public:
    TWinIcon();

    int BitsPerPixel = 0;
    TIconSize IconDimensions = TIconSize::is16x16;
    int IconNo = 0;                   // which image of the file to read, from 0
    std::uint32_t BackGroundColor = 0;  // red in the low byte

    Bitmap& bitmap() { return bitmap_; }
    const Bitmap& bitmap() const { return bitmap_; }
    // 1-bit, (black, white); a set bit is transparent.
    const Bitmap& IconMask() const { return mask_; }

    // Whether image IconNo was read. False leaves the object unchanged (no such
    // image, a bit count it does not take, a PNG entry); data outside the file
    // raises OstraFormatError, also leaving it unchanged.
    bool LoadFromIconBytes(std::span<const std::uint8_t> file);
    // Raises OstraIoError when the file cannot be read.
    bool LoadFromIconFile(const std::filesystem::path& path);
    // Pictures of 1, 4 and 8 bits only; others give false and no file. A failed
    // write raises OstraIoError and leaves any old file whole.
    bool SaveToIconFile(const std::filesystem::path& path) const;

private:
    Bitmap bitmap_;
    Bitmap mask_;
};

}  // namespace ostra
