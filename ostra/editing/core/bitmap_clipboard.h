#pragma once
// The clipboard as the editing surface sees it: Bitmaps in, 32-bit copies out.

#include <optional>

#include "ostra/formats/core/bitmap.h"

namespace platform {
class ClipboardPort;
}

namespace ostra::edit {

// Throws OstraLimitError when the clipboard holds a picture beyond the shared cap.
void checkClipboardWithinCap(const platform::ClipboardPort& clipboard);
// The clipboard's picture in the nearest bitmap format; none when it holds none.
// Throws OstraLimitError beyond the cap.
std::optional<Bitmap> readClipboardBitmap(const platform::ClipboardPort& clipboard);
// Puts a 32-bit copy (alpha 255) on the clipboard.
void writeClipboardBitmap(platform::ClipboardPort& clipboard, const Bitmap& bitmap);
// The 32-bit copy that writeClipboardBitmap hands over.
Bitmap clipboardCopy(const Bitmap& bitmap);

}  // namespace ostra::edit
