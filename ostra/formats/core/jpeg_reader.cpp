#include "ostra/formats/core/jpeg.h"

#include <new>

#include "common/image_limits.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/jpeg_error_guard.h"
#include "ostra/formats/core/limit_texts.h"

namespace ostra {

namespace {

inline constexpr const char* kCorruptJpegText = "JPEG error: the file is not a valid JPEG image";
inline constexpr const char* kCmykJpegText = "JPEG error: CMYK pictures are not supported";

enum class DecodeStatus { Ok, Corrupt, Cmyk, TooLarge };

// Where the rows go: the caller makes the picture once the output size is known and
// hands out its rows. Plain C data only: this lives in the frame that longjmp may leave.
struct RowTarget {
    void* context;
    // False when the picture cannot be made.
    bool (*make)(void* context, JDIMENSION width, JDIMENSION height, int components);
    unsigned char* (*row)(void* context, JDIMENSION y);
    JDIMENSION width;
    JDIMENSION height;
    int components;
};

DecodeStatus decodeRows(const unsigned char* data, unsigned long size, RowTarget* target)
{
    jpeg_decompress_struct info;
    jpegguard::ErrorManager errors;
    info.err = jpegguard::install(errors);
    if (setjmp(errors.jump)) {
        const bool overLimit = errors.standard.msg_code == JERR_NO_BACKING_STORE;
        jpeg_destroy_decompress(&info);
        return overLimit ? DecodeStatus::TooLarge : DecodeStatus::Corrupt;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        jpeg_destroy_decompress(&info);
        return DecodeStatus::Cmyk;
    }
    const bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
    info.out_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
    info.dct_method = JDCT_FLOAT;
    info.do_fancy_upsampling = TRUE;
    target->width = info.image_width;
    target->height = info.image_height;
    target->components = grey ? 1 : 3;
    // The picture and libjpeg's own buffers (a progressive file keeps every
    // coefficient of the image) share the cap; the check comes before either is allocated.
    const auto pictureBytes = common::checkedImageBytes(info.image_width, info.image_height, 8 * target->components, 4);
    if (!pictureBytes) {
        jpeg_destroy_decompress(&info);
        return DecodeStatus::TooLarge;
    }
    info.mem->max_memory_to_use = static_cast<long>(common::kMaxImageBytes - *pictureBytes);
    jpeg_start_decompress(&info);
    if (!target->make(target->context, info.output_width, info.output_height, target->components)) {
        jpeg_destroy_decompress(&info);
        return DecodeStatus::TooLarge;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = target->row(target->context, info.output_scanline);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return DecodeStatus::Ok;
}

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
    if (file.empty()) throw EInvalidGraphic(kCorruptJpegText);
    JpegPicture picture;
    RowTarget target{};
    target.context = &picture;
    target.make = [](void* context, JDIMENSION width, JDIMENSION height, int components) noexcept {
        auto& made = *static_cast<JpegPicture*>(context);
        const bool grey = components == 1;
        try {
            made.bitmap.create(static_cast<int>(width), static_cast<int>(height), grey ? PixelFormat::pf8 : PixelFormat::pf24);
            if (grey) made.bitmap.setColorTable(greyRamp());
        } catch (const std::bad_alloc&) {
            return false;
        }
        made.bitsPerPixel = grey ? 8 : 24;
        return true;
    };
    target.row = [](void* context, JDIMENSION y) {
        return static_cast<unsigned char*>(static_cast<JpegPicture*>(context)->bitmap.scanLine(static_cast<int>(y)));
    };
    switch (decodeRows(file.data(), static_cast<unsigned long>(file.size()), &target)) {
    case DecodeStatus::Ok: return picture;
    case DecodeStatus::Corrupt: throw EInvalidGraphic(kCorruptJpegText);
    case DecodeStatus::Cmyk: throw EInvalidGraphic(kCmykJpegText);
    case DecodeStatus::TooLarge: break;
    }
    throw OstraLimitError(limit_texts::pictureTooLarge(target.width, target.height, 8 * target.components));
}

}  // namespace ostra
