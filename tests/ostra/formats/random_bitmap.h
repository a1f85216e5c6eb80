#pragma once
// Bitmaps of random pixels and, for indexed formats, a full random colour table.

#include <random>

#include "ostra/formats/core/bitmap.h"

namespace ostratest {

inline ostra::Bitmap randomBitmap(int width, int height, ostra::PixelFormat format, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    ostra::Bitmap bitmap(width, height, format);
    for (auto& byte : bitmap.pixels()) byte = static_cast<std::uint8_t>(rng());
    if (ostra::isIndexed(format)) {
        ostra::ColorTable table(std::size_t(1) << ostra::storageBits(format));
        for (auto& e : table) e = {std::uint8_t(rng()), std::uint8_t(rng()), std::uint8_t(rng()), std::uint8_t(rng())};
        bitmap.setColorTable(table);
    }
    return bitmap;
}

}  // namespace ostratest
