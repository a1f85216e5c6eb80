#pragma once
// The editor's raster type: a device-independent bitmap held top-down in memory.
// A deep copy is a full snapshot (the editing surface uses it for undo).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "ostra/formats/core/color_entry.h"
#include "ostra/formats/core/pixel_format.h"
#include "ostra/formats/core/zeroed_allocator.h"

namespace ostra {

class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, PixelFormat format);

    // Zero-filled pixels; indexed formats get defaultPalette(bits), others no table.
    void create(int width, int height, PixelFormat format);
    // Keeps the top-left overlap, zeroes the rest; format and table stay.
    void resize(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    PixelFormat format() const { return format_; }
    bool isEmpty() const { return width_ == 0 || height_ == 0; }
    // Row length in bytes, ((width * bits + 31) / 32) * 4.
    std::size_t stride() const { return stride_; }

    // Row y, counted from the top. Throws std::out_of_range outside the picture.
    std::uint8_t* scanLine(int y);
    const std::uint8_t* scanLine(int y) const;
    std::span<std::uint8_t> pixels() { return pixels_; }
    std::span<const std::uint8_t> pixels() const { return pixels_; }

    const ColorTable& colorTable() const { return colorTable_; }
    // At most 256 entries, else std::invalid_argument.
    void setColorTable(ColorTable table);

    // Brings the picture to another format. Upward conversions are exact (5- and
    // 6-bit components expand by shifting); a picture without alpha gets alpha
    // 255 at 32 bits. Towards 15/16 bits components are truncated and bit 15 is
    // cleared. Towards 1/4/8 bits each pixel takes the nearest entry of the hint,
    // else of the own table, else of the default palette; the table used (cut to
    // the format's size) becomes the colour table.
    void convertTo(PixelFormat format, std::span<const ColorEntry> paletteHint = {});

    bool operator==(const Bitmap&) const = default;

private:
    int width_ = 0;
    int height_ = 0;
    PixelFormat format_ = PixelFormat::pf24;
    std::size_t stride_ = 0;
    using Pixels = std::vector<std::uint8_t, ZeroedAllocator<std::uint8_t>>;
    Pixels pixels_;
    ColorTable colorTable_;
};

}  // namespace ostra
