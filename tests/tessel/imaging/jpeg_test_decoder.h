/*
 * Decodes a JPEG from memory with libjpeg and returns size, pixels and warning count in one
 * struct. The library reports a fatal error through a callback, which jumps back into
 * decodeJpegStrictly so that the caller sees ok as false. Warnings don't stop the decode.
 */
#pragma once
// libjpeg-turbo as the oracle of the own JPEG writer: decodes to RGB (or grey) rows and
// counts the decoder's warnings, which catch bad stuffing, padding and tables.

#include <csetjmp>
#include <cstdint>
#include <vector>

#include <jpeglib.h>

namespace fixtures {

struct DecodedJpeg {
    bool ok = false;
    int width = 0;
    int height = 0;
    int components = 0;
    long warnings = 0;
    std::vector<std::uint8_t> pixels;  // top row first, `components` bytes a pixel
};

namespace detail {
struct ErrorManager {
    // This has to stay the first member, since failJump casts the library's pointer to it back to
    // the whole ErrorManager.
    jpeg_error_mgr base;
    std::jmp_buf jump;
};
// libjpeg doesn't expect error_exit to return, and its default ends the process.
inline void failJump(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }
inline void quietMessage(j_common_ptr, int) {}
}  // namespace detail

inline DecodedJpeg decodeJpegStrictly(const std::vector<std::uint8_t>& bytes)
{
    DecodedJpeg out;
    jpeg_decompress_struct info;
    detail::ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = detail::failJump;
    errors.base.emit_message = [](j_common_ptr common, int level) {
        // Negative levels are warnings. Replacing the handler also replaces the library's
        // counting, so it's done here.
        if (level < 0) ++common->err->num_warnings;
    };
    jpeg_create_decompress(&info);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        out.ok = false;
        return out;
    }
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // One component stays grey; otherwise rows come out as R, G, B.
    info.out_color_space = info.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&info);
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.components = info.output_components;
    out.pixels.resize(std::size_t(out.width) * out.height * out.components);
    while (info.output_scanline < info.output_height) {
        // The library advances output_scanline, which moves the row pointer along.
        JSAMPROW row = out.pixels.data() + std::size_t(info.output_scanline) * out.width * out.components;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    // Read after the finish call, which can still add warnings while it reads up to the end
    // marker.
    out.warnings = errors.base.num_warnings;
    jpeg_destroy_decompress(&info);
    out.ok = true;
    return out;
}

}  // namespace fixtures
