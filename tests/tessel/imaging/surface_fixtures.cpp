/*
 * Encodes a QImage as JPEG by handing its scan lines to the test encoder.
 */
#include "surface_fixtures.h"

#include "support/jpeg_test_files.h"

namespace fixtures {

Bytes encodeJpeg(const QImage& image, int quality, bool asCmyk)
{
    const bool grey = image.format() == QImage::Format_Grayscale8;
    // Each format's bytes per pixel must equal the channel count passed below: 1 for grey, 4 for
    // RGB32, 3 for RGB888.
    const QImage source =
        grey ? image : image.convertToFormat(asCmyk ? QImage::Format_RGB32 : QImage::Format_RGB888);
    const J_COLOR_SPACE space = grey ? JCS_GRAYSCALE : (asCmyk ? JCS_CMYK : JCS_RGB);
    return testsupport::encodeJpegRows(source.width(), source.height(), space, grey ? 1 : (asCmyk ? 4 : 3),
                                       {.quality = quality}, [&](int y) { return source.constScanLine(y); });
}

}  // namespace fixtures
