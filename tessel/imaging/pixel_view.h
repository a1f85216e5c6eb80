#pragma once
// A view over 32-bit bottom-up premultiplied pixels owned elsewhere (a surface or
// an intermediate array): memory row 0 is the bottom picture row.

#include <cstdint>

namespace tessel::imaging {

struct PixelView {
    std::uint8_t* data = nullptr;
    int rows = 0;
    int rowBytes = 0;

    int width() const { return rowBytes / 4; }
    bool empty() const { return data == nullptr || rows <= 0 || rowBytes <= 0; }
    std::uint8_t* memRow(int r) const { return data + static_cast<std::ptrdiff_t>(r) * rowBytes; }
    // (x, y) counted from the picture's top left.
    std::uint8_t* pixel(int x, int y) const { return memRow(rows - 1 - y) + 4 * static_cast<std::ptrdiff_t>(x); }
};

}  // namespace tessel::imaging
