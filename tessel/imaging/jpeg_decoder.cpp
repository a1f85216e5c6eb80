#include "tessel/imaging/jpeg_decoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include "common/image_limits.h"

namespace tessel::imaging {

namespace {
struct JpegErrorManager {
    jpeg_error_mgr standard;
    std::jmp_buf jump;
};

// Plain C data only: it lives in the frame that longjmp may leave.
struct DecodedRows {
    unsigned char* pixels;
    JDIMENSION width;
    JDIMENSION height;
};

extern "C" void leaveOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}
extern "C" void silenceMessage(j_common_ptr, int) {}
extern "C" void silenceOutput(j_common_ptr) {}

bool decodeRows(const unsigned char* data, unsigned long size, DecodedRows* out)
{
    jpeg_decompress_struct info;
    JpegErrorManager errors;
    info.err = jpeg_std_error(&errors.standard);
    errors.standard.error_exit = leaveOnError;
    errors.standard.emit_message = silenceMessage;
    errors.standard.output_message = silenceOutput;
    out->pixels = nullptr;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        std::free(out->pixels);
        out->pixels = nullptr;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK ||
        !common::checkedImageBytes(info.image_width, info.image_height, 32)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    out->width = info.output_width;
    out->height = info.output_height;
    const std::size_t rowBytes = std::size_t(4) * out->width;
    out->pixels = static_cast<unsigned char*>(std::malloc(rowBytes * out->height));
    if (!out->pixels) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out->pixels + rowBytes * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}
}  // namespace

QImage decodeJpeg(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty()) return {};
    DecodedRows rows{};
    if (!decodeRows(bytes.data(), static_cast<unsigned long>(bytes.size()), &rows)) return {};
    QImage image(static_cast<int>(rows.width), static_cast<int>(rows.height), QImage::Format_ARGB32);
    if (!image.isNull()) {
        const std::size_t rowBytes = std::size_t(4) * rows.width;
        for (JDIMENSION y = 0; y < rows.height; ++y)
            std::memcpy(image.scanLine(static_cast<int>(y)), rows.pixels + rowBytes * y, rowBytes);
    }
    std::free(rows.pixels);
    return image;
}

}  // namespace tessel::imaging
