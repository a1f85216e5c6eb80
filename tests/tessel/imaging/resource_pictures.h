#pragma once
// The pictures behind the generated test resources, shared by the generator and the tests.

#include <QImage>

namespace resourcepictures {

inline QImage bitmap()
{
    QImage image(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) image.setPixel(x, y, qRgb(50 * x, 100 * y, 200));
    return image;
}

// A classic icon: only transparent and opaque pixels.
inline QImage icon()
{
    QImage image(16, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) image.setPixel(x, y, qRgba(15 * x, 255 - 15 * y, 90, (x + y) % 4 == 0 ? 0 : 255));
    return image;
}

inline QImage custom()
{
    QImage image(6, 4, QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) image.setPixel(x, y, qRgba(40 * x, 60 * y, 10, 255 - 40 * x));
    return image;
}

}  // namespace resourcepictures
