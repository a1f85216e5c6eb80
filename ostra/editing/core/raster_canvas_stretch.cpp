// Stretching one bitmap into a box of another: pastes, floating blocks, resizes.

#include <cstring>

#include "ostra/editing/core/raster_canvas.h"
#include "ostra/formats/core/pixel_access.h"
#include "ostra/formats/core/picture_helpers.h"

namespace ostra::edit {

// Scales the whole source to the full box first and then walks the visible part, so a target
// hanging over the picture's edge keeps the proportions of the complete stretch.
void RasterCanvas::stretchDraw(const Bitmap& source, const QRect& target, std::optional<TColor> key)
{
    const QRect box = target.normalized();
    if (source.isEmpty() || box.isEmpty()) return;
    const QRect visible = box & pictureRect();
    if (visible.isEmpty()) return;
    const Bitmap scaled = scaleNearest(source, box.width(), box.height());
    const PixelFormat format = bitmap_.format();
    // A raw copy moves stored values without turning them into colours. A key needs the colour to
    // compare and Not needs the target's own bits, so both take the slower path.
    const bool rawCopy = scaled.format() == format && !key && pen.mode == PenMode::Copy;
    // Comes to 0 for formats under 8 bits, whose pixels share bytes; they are copied index by
    // index below.
    const int bytesPerPixel = storageBits(format) / 8;
    for (int y = visible.top(); y <= visible.bottom(); ++y) {
        const std::uint8_t* from = scaled.scanLine(y - box.top());
        std::uint8_t* to = bitmap_.scanLine(y);
        if (rawCopy && bytesPerPixel > 0) {
            // With box.left() at -3 the visible part starts at column 0, which reads from column 3
            // of the scaled row.
            std::memcpy(to + std::size_t(visible.left()) * bytesPerPixel,
                        from + std::size_t(visible.left() - box.left()) * bytesPerPixel,
                        std::size_t(visible.width()) * bytesPerPixel);
            continue;
        }
        for (int x = visible.left(); x <= visible.right(); ++x) {
            const int sx = x - box.left();
            if (rawCopy) {
                pixel::storeIndex(to, x, format, ostra::indexAt(from, sx, format));
                continue;
            }
            const pixel::Rgba c = pixel::readPixel(from, sx, scaled.format(), scaled.colorTable());
            const TColor color = rgb(c.r, c.g, c.b);
            if (key && color == *key) continue;
            if (pen.mode == PenMode::Not) invertPixel(x, y);
            else storeColor(x, y, color);
        }
    }
}

}  // namespace ostra::edit
