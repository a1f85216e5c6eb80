#include "ostra/formats/core/jpeg.h"

#include <cstdlib>
#include <cstring>

#include "common/image_limits.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/image_size.h"
#include "ostra/formats/core/jpeg_error_guard.h"

namespace ostra {

namespace {

inline constexpr const char* kCorruptJpegText = "JPEG error: the file is not a valid JPEG image";
inline constexpr const char* kCmykJpegText = "JPEG error: CMYK pictures are not supported";

enum class DecodeStatus { Ok, Corrupt, Cmyk, TooLarge };

// Plain C data only: this frame may be left by longjmp.
struct DecodedRows {
    unsigned char* pixels;
    JDIMENSION width;
    JDIMENSION height;
    int components;
};

DecodeStatus decodeRows(const unsigned char* data, unsigned long size, DecodedRows* out)
{
    jpeg_decompress_struct info;
    jpegguard::ErrorManager errors;
    info.err = jpegguard::install(errors);
    out->pixels = nullptr;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        std::free(out->pixels);
        out->pixels = nullptr;
        return DecodeStatus::Corrupt;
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
    const int components = grey ? 1 : 3;
    out->width = info.image_width;
    out->height = info.image_height;
    out->components = components;
    // The cap is checked before anything is allocated.
    if (!common::checkedImageBytes(info.image_width, info.image_height, 8 * components, 4)) {
        jpeg_destroy_decompress(&info);
        return DecodeStatus::TooLarge;
    }
    jpeg_start_decompress(&info);
    out->width = info.output_width;
    out->height = info.output_height;
    out->components = components;
    const std::size_t rowBytes = std::size_t(components) * out->width;
    out->pixels = static_cast<unsigned char*>(std::malloc(rowBytes * out->height + 1));
    if (!out->pixels) {
        jpeg_destroy_decompress(&info);
        return DecodeStatus::TooLarge;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out->pixels + rowBytes * info.output_scanline;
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
    DecodedRows rows{};
    switch (decodeRows(file.data(), static_cast<unsigned long>(file.size()), &rows)) {
    case DecodeStatus::Ok: break;
    case DecodeStatus::Corrupt: throw EInvalidGraphic(kCorruptJpegText);
    case DecodeStatus::Cmyk: throw EInvalidGraphic(kCmykJpegText);
    case DecodeStatus::TooLarge:
        checkedImageSize(rows.width, rows.height, 8 * rows.components);  // throws with the cap's text
        throw OstraLimitError("Picture too large");
    }
    struct Freer {
        unsigned char* p;
        ~Freer() { std::free(p); }
    } freer{rows.pixels};

    const bool grey = rows.components == 1;
    const auto width = static_cast<int>(rows.width);
    const auto height = static_cast<int>(rows.height);
    checkedImageSize(width, height, grey ? 8 : 24);
    JpegPicture picture;
    picture.bitsPerPixel = grey ? 8 : 24;
    picture.bitmap.create(width, height, grey ? PixelFormat::pf8 : PixelFormat::pf24);
    if (grey) picture.bitmap.setColorTable(greyRamp());
    const std::size_t rowBytes = std::size_t(rows.components) * rows.width;
    for (int y = 0; y < height; ++y)
        std::memcpy(picture.bitmap.scanLine(y), rows.pixels + rowBytes * static_cast<std::size_t>(y), rowBytes);
    return picture;
}

}  // namespace ostra
