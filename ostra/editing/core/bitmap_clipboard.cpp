/*
 * Moves pictures between Bitmap and the clipboard port. Reading checks the size cap first and
 * takes a missing or null image as no picture; writing hands over an opaque 32-bit copy, so the
 * caller's bitmap stays unchanged.
 */
#include "ostra/editing/core/bitmap_clipboard.h"

#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/limit_texts.h"
#include "ostra/formats/qt/qimage_view.h"
#include "platform/clipboard_port.h"

namespace ostra::edit {

void checkClipboardWithinCap(const platform::ClipboardPort& clipboard)
{
    // An image that is announced but not delivered counts as beyond the cap.
    if (clipboard.hasImage() && !clipboard.image())
        throw OstraLimitError(limit_texts::kClipboardPictureTooLarge);
}

std::optional<Bitmap> readClipboardBitmap(const platform::ClipboardPort& clipboard)
{
    checkClipboardWithinCap(clipboard);
    const std::optional<QImage> image = clipboard.image();
    if (!image || image->isNull()) return std::nullopt;
    return fromQImage(*image);
}

Bitmap clipboardCopy(const Bitmap& bitmap)
{
    Bitmap copy = bitmap;
    copy.convertTo(PixelFormat::pf32);
    for (int y = 0; y < copy.height(); ++y) {
        std::uint8_t* row = copy.scanLine(y);
        for (int x = 0; x < copy.width(); ++x) row[4 * x + 3] = 255;
    }
    return copy;
}

void writeClipboardBitmap(platform::ClipboardPort& clipboard, const Bitmap& bitmap)
{
    const Bitmap copy = clipboardCopy(bitmap);
    // copy() gives the image its own pixels, because the local bitmap dies on return.
    clipboard.setImage(qimageView(copy).copy());
}

}  // namespace ostra::edit
