/*
 * Decodes a JPEG file into a JpegPicture by giving the shared row decoder its output settings and
 * two callbacks. One creates the bitmap from the size and component count, the other returns the
 * address of a scan line for the decoded row. The decoder's status then becomes either the picture
 * or an exception.
 */
#include "ostra/formats/core/jpeg.h"

#include <new>

#include "common/jpeg_rows.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/limit_texts.h"

namespace ostra {

namespace {

inline constexpr const char* kCorruptJpegText = "JPEG error: the file is not a valid JPEG image";
inline constexpr const char* kCmykJpegText = "JPEG error: CMYK pictures are not supported";

ColorTable greyRamp()
{
    ColorTable table(256);
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<std::uint8_t>(i);
        table[static_cast<std::size_t>(i)] = {v, v, v, 0};
    }
    return table;
}

}  // namespace

JpegPicture readJpeg(std::span<const std::uint8_t> file)
{
    using common::jpeg::DecodeStatus;
    JpegPicture picture;
    common::jpeg::RowSink sink{
        .context = &picture,
        .colourOut = JCS_EXT_BGR,
        .greyOut = JCS_GRAYSCALE,
        .dct = JDCT_FLOAT,
        .rowAlignBytes = 4,
        .make = [](void* context, JDIMENSION width, JDIMENSION height, int components) noexcept {
            auto& made = *static_cast<JpegPicture*>(context);
            const bool grey = components == 1;
            try {
                made.bitmap.create(static_cast<int>(width), static_cast<int>(height),
                                   grey ? PixelFormat::pf8 : PixelFormat::pf24);
                // The pixels of a pf8 bitmap are table indexes, so the ramp makes sample 128 show
                // as the grey 128, 128, 128.
                if (grey) made.bitmap.setColorTable(greyRamp());
            } catch (const std::bad_alloc&) {
                // An exception leaving this noexcept callback would end the program, so lack of
                // memory is told by the result.
                return false;
            }
            made.bitsPerPixel = grey ? 8 : 24;
            return true;
        },
        .row = [](void* context, JDIMENSION y) {
            Bitmap& bitmap = static_cast<JpegPicture*>(context)->bitmap;
            return static_cast<unsigned char*>(bitmap.scanLine(static_cast<int>(y)));
        },
    };
    switch (common::jpeg::decodeRows(file, sink)) {
    case DecodeStatus::Ok: return picture;
    case DecodeStatus::Corrupt:
    case DecodeStatus::CutShort: throw EInvalidGraphic(kCorruptJpegText);
    case DecodeStatus::Cmyk: throw EInvalidGraphic(kCmykJpegText);
    case DecodeStatus::TooLarge: break;
    }
    // The sink is read back here for the refused size; three components are reported as 24 bits
    // per pixel.
    throw OstraLimitError(limit_texts::pictureTooLarge(sink.width, sink.height, 8 * sink.components));
}

}  // namespace ostra
