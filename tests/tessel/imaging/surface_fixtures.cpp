#include "surface_fixtures.h"

#include <cstdio>

#include <jpeglib.h>

namespace fixtures {

Bytes encodeJpeg(const QImage& image, int quality, bool asCmyk)
{
    const bool grey = image.format() == QImage::Format_Grayscale8;
    const QImage source =
        grey ? image : image.convertToFormat(asCmyk ? QImage::Format_RGB32 : QImage::Format_RGB888);
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(source.width());
    info.image_height = static_cast<JDIMENSION>(source.height());
    info.input_components = grey ? 1 : (asCmyk ? 4 : 3);
    info.in_color_space = grey ? JCS_GRAYSCALE : (asCmyk ? JCS_CMYK : JCS_RGB);
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(source.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

}  // namespace fixtures
