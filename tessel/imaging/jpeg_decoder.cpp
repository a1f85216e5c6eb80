#include "tessel/imaging/jpeg_decoder.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "common/image_limits.h"

namespace tessel::imaging {

namespace {
struct JpegErrorManager {
    jpeg_error_mgr standard;
    std::jmp_buf jump;
};

// Kept out of the frame that longjmp may leave; false when the image cannot be made.
bool makeImage(QImage* image, JDIMENSION width, JDIMENSION height)
{
    *image = QImage(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32);
    return !image->isNull();
}

extern "C" void leaveOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}
extern "C" void silenceMessage(j_common_ptr, int) {}
extern "C" void silenceOutput(j_common_ptr) {}

// Rows straight into `image`, made once the output size is known. Nothing with a
// destructor may live in this frame: longjmp leaves it.
bool decodeInto(const unsigned char* data, unsigned long size, QImage* image)
{
    jpeg_decompress_struct info;
    JpegErrorManager errors;
    info.err = jpeg_std_error(&errors.standard);
    errors.standard.error_exit = leaveOnError;
    errors.standard.emit_message = silenceMessage;
    errors.standard.output_message = silenceOutput;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    const auto pictureBytes = common::checkedImageBytes(info.image_width, info.image_height, 32);
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK || !pictureBytes) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // The picture and libjpeg's own buffers (a progressive file keeps every
    // coefficient of the image) share the cap, checked before either is allocated.
    info.mem->max_memory_to_use = static_cast<long>(common::kMaxImageBytes - *pictureBytes);
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    if (!makeImage(image, info.output_width, info.output_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image->scanLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}
}  // namespace

QImage decodeJpeg(std::span<const std::uint8_t> bytes)
{
    QImage image;
    if (bytes.empty() || !decodeInto(bytes.data(), static_cast<unsigned long>(bytes.size()), &image)) return {};
    return image;
}

}  // namespace tessel::imaging
