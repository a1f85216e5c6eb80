/*
 * Compresses a bitmap into a JPEG held in memory. writeJpeg makes a pf24 copy, reorders it into a
 * packed RGB buffer and passes plain pointers to encodeRows, which alone drives libjpeg. A libjpeg
 * error jumps back inside encodeRows and comes out as false, so the exception is thrown from a
 * frame that longjmp never crosses.
 */
#include "ostra/formats/core/jpeg.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "common/jpeg_error_guard.h"
#include "ostra/formats/core/errors.h"

namespace ostra {

namespace {

inline constexpr const char* kJpegWriteText = "JPEG error: the picture could not be compressed";

// Plain C data only: this frame may be left by longjmp. On success *out holds a
// buffer of libjpeg's that the caller frees with free().
bool encodeRows(const unsigned char* rgb, JDIMENSION width, JDIMENSION height, int quality, bool progressive,
                unsigned char** out, unsigned long* size)
{
    jpeg_compress_struct info;
    common::jpegguard::ErrorManager errors;
    info.err = common::jpegguard::install(errors);
    *out = nullptr;
    *size = 0;
    // setjmp gives 0 when first called and non-zero when a libjpeg error jumps back, so this
    // branch is the failure path of every call below.
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::free(*out);
        *out = nullptr;
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; they also reset the
    // tables and scan settings, so quality and progression must follow.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    const std::size_t rowBytes = std::size_t(3) * width;
    while (info.next_scanline < info.image_height) {
        // libjpeg's row type is not const, though the compressor only reads the samples.
        JSAMPROW row = const_cast<unsigned char*>(rgb + rowBytes * info.next_scanline);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

Block writeJpeg(const Bitmap& picture, int quality, bool progressive)
{
    if (picture.isEmpty()) throw EInvalidGraphic(kJpegWriteText);
    Bitmap copy = picture;
    copy.convertTo(PixelFormat::pf24);
    // libjpeg takes R, G, B; the bitmap holds B, G, R.
    const std::size_t rowBytes = std::size_t(3) * std::size_t(copy.width());
    // Rows are packed without padding, as encodeRows steps by 3 * width: a row 5 pixels wide takes
    // 15 bytes here.
    std::vector<unsigned char> rgb(rowBytes * std::size_t(copy.height()));
    for (int y = 0; y < copy.height(); ++y) {
        const std::uint8_t* from = copy.scanLine(y);
        unsigned char* to = rgb.data() + rowBytes * std::size_t(y);
        for (int x = 0; x < copy.width(); ++x) {
            to[3 * x] = from[3 * x + 2];
            to[3 * x + 1] = from[3 * x + 1];
            to[3 * x + 2] = from[3 * x];
        }
    }
    unsigned char* encoded = nullptr;
    unsigned long size = 0;
    if (!encodeRows(rgb.data(), JDIMENSION(copy.width()), JDIMENSION(copy.height()), std::clamp(quality, 1, 100),
                    progressive, &encoded, &size))
        throw EInvalidGraphic(kJpegWriteText);
    // Takes over libjpeg's buffer before the copy, so it is freed even if allocating the Block
    // throws.
    const std::unique_ptr<unsigned char, void (*)(void*)> owner(encoded, std::free);
    return Block(encoded, encoded + size);
}

}  // namespace ostra
