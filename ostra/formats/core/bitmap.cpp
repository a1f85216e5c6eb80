/*
 * Allocates, resizes and gives row access to the raster held in one buffer, with row y starting at
 * y * stride. The size, format, stride and buffer must always agree, so creating and resizing
 * compute the new byte count before they touch any member.
 */
#include "ostra/formats/core/bitmap.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "ostra/formats/core/image_size.h"

namespace ostra {

Bitmap::Bitmap(int width, int height, PixelFormat format) { create(width, height, format); }

void Bitmap::create(int width, int height, PixelFormat format)
{
    const std::size_t bytes = checkedImageSize(width, height, storageBits(format));
    // Starting from an empty buffer frees the old pixels first and makes every byte new, hence
    // zeroed. Resizing the old buffer would keep its contents.
    pixels_ = Pixels();
    pixels_.resize(bytes);  // zeroed by the allocator
    width_ = width;
    height_ = height;
    format_ = format;
    stride_ = dibStride(width, format);
    colorTable_ = isIndexed(format) ? defaultPalette(storageBits(format)) : ColorTable{};
}

void Bitmap::resize(int width, int height)
{
    const std::size_t bytes = checkedImageSize(width, height, storageBits(format_));
    const std::size_t newStride = dibStride(width, format_);
    // The rows need a second buffer because their stride may change with the width. The members
    // still describe the old one until the copy is done.
    Pixels resized(bytes);  // zeroed by the allocator
    const int rows = std::min(height, height_);
    const int columns = std::min(width, width_);
    const int bits = storageBits(format_);
    // For 13 columns at 1 bit this gives 1 whole byte and 5 spare bits. The mask 0xFF00 >> 5 then
    // ends in 0xF8, which keeps the five leading pixels and clears the rest.
    const std::size_t wholeBytes = static_cast<std::size_t>(columns) * bits / 8;
    const int spareBits = static_cast<int>(static_cast<std::size_t>(columns) * bits % 8);
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* from = pixels_.data() + static_cast<std::size_t>(y) * stride_;
        std::uint8_t* to = resized.data() + static_cast<std::size_t>(y) * newStride;
        if (wholeBytes > 0) std::memcpy(to, from, wholeBytes);
        // Sub-byte pixels: keep only the leading pixels of a shared byte.
        if (spareBits > 0) to[wholeBytes] = static_cast<std::uint8_t>(from[wholeBytes] & (0xFF00u >> spareBits));
    }
    pixels_ = std::move(resized);
    width_ = width;
    height_ = height;
    stride_ = newStride;
}

std::uint8_t* Bitmap::scanLine(int y)
{
    if (y < 0 || y >= height_) throw std::out_of_range("Bitmap::scanLine: row " + std::to_string(y));
    // Widened before multiplying, so a large picture does not overflow int.
    return pixels_.data() + static_cast<std::size_t>(y) * stride_;
}

const std::uint8_t* Bitmap::scanLine(int y) const
{
    if (y < 0 || y >= height_) throw std::out_of_range("Bitmap::scanLine: row " + std::to_string(y));
    return pixels_.data() + static_cast<std::size_t>(y) * stride_;
}

// Only the upper limit is checked, not the format, so a table may hold fewer entries than the
// pixels can index.
void Bitmap::setColorTable(ColorTable table)
{
    if (table.size() > kMaxColorTableEntries) throw std::invalid_argument("Bitmap: more than 256 colour-table entries");
    colorTable_ = std::move(table);
}

}  // namespace ostra
