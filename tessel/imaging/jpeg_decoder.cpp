#include "tessel/imaging/jpeg_decoder.h"

#include "common/jpeg_rows.h"

namespace tessel::imaging {

QImage decodeJpeg(std::span<const std::uint8_t> bytes)
{
    QImage image;
    common::jpeg::RowSink sink{};
    sink.context = &image;
    sink.colourOut = JCS_EXT_BGRA;
    sink.greyOut = JCS_EXT_BGRA;
    sink.dct = JDCT_ISLOW;
    sink.rowAlignBytes = 1;
    sink.make = [](void* context, JDIMENSION width, JDIMENSION height, int) {
        auto& made = *static_cast<QImage*>(context);
        made = QImage(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32);
        return !made.isNull();
    };
    sink.row = [](void* context, JDIMENSION y) { return static_cast<QImage*>(context)->scanLine(static_cast<int>(y)); };
    if (common::jpeg::decodeRows(bytes, sink) != common::jpeg::DecodeStatus::Ok) return {};
    return image;
}

}  // namespace tessel::imaging
