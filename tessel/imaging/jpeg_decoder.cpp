/*
 * Decodes JPEG bytes into a QImage through two callbacks: one allocates the picture from the
 * decoded size, the other hands out the scan line a row is written to.
 */
#include "tessel/imaging/jpeg_decoder.h"

#include "common/jpeg_rows.h"

namespace tessel::imaging {

QImage decodeJpeg(std::span<const std::uint8_t> bytes)
{
    QImage image;
    common::jpeg::RowSink sink{
        .context = &image,
        .colourOut = JCS_EXT_BGRA,
        .greyOut = JCS_EXT_BGRA,
        .dct = JDCT_ISLOW,
        .rowAlignBytes = 1,
        .make = [](void* context, JDIMENSION width, JDIMENSION height, int) {
            auto& made = *static_cast<QImage*>(context);
            made = QImage(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32);
            return !made.isNull();
        },
        .row = [](void* context, JDIMENSION y) { return static_cast<QImage*>(context)->scanLine(static_cast<int>(y)); },
    };
    // Rows may already be in the picture when decoding fails, so it is dropped here.
    if (common::jpeg::decodeRows(bytes, sink) != common::jpeg::DecodeStatus::Ok) return {};
    return image;
}

}  // namespace tessel::imaging
