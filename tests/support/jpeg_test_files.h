#pragma once
// In-test JPEG files made with libjpeg-turbo: any coding the readers take, optimized
// Huffman tables (a solid picture then costs the least its codes can), restart markers
// after each MCU row to cut a file between rows.

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <vector>

#include <jpeglib.h>

namespace testsupport {

struct JpegRecipe {
    int width = 16;
    int height = 16;
    bool grey = false;
    bool progressive = false;
    bool arithmetic = false;
    bool solid = false;  // one colour, else a picture that differs row by row
    bool restartEachMcuRow = false;
};

inline void PrintTo(const JpegRecipe& r, std::ostream* os)
{
    *os << (r.grey ? "grey" : "colour") << (r.progressive ? " progressive" : " sequential")
        << (r.arithmetic ? " arithmetic" : " Huffman");
}

inline std::vector<std::uint8_t> encodeJpeg(const JpegRecipe& recipe)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    const int components = recipe.grey ? 1 : 3;
    info.image_width = static_cast<JDIMENSION>(recipe.width);
    info.image_height = static_cast<JDIMENSION>(recipe.height);
    info.input_components = components;
    info.in_color_space = recipe.grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    if (recipe.progressive) jpeg_simple_progression(&info);
    info.arith_code = recipe.arithmetic ? TRUE : FALSE;
    info.optimize_coding = recipe.arithmetic ? FALSE : TRUE;
    if (recipe.restartEachMcuRow) info.restart_in_rows = 1;
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(recipe.width) * components);
    while (info.next_scanline < info.image_height) {
        const unsigned y = info.next_scanline;
        for (std::size_t i = 0; i < row.size() && (y == 0 || !recipe.solid); ++i) {
            const std::size_t x = i / components;
            const std::size_t channel = i % components;
            row[i] = static_cast<std::uint8_t>(recipe.solid ? 90 + 60 * channel : x / 16 + 5 * y + 70 * channel);
        }
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<std::uint8_t> file(out, out + size);
    std::free(out);
    jpeg_destroy_compress(&info);
    return file;
}

// Offsets of the restart markers after the first scan header, in file order.
inline std::vector<std::size_t> restartMarkers(const std::vector<std::uint8_t>& file)
{
    std::size_t at = 2;
    while (at + 4 <= file.size() && !(file[at] == 0xFF && file[at + 1] == 0xDA))
        at += 2 + (std::size_t(file[at + 2]) << 8 | file[at + 3]);
    std::vector<std::size_t> markers;
    for (; at + 1 < file.size(); ++at)
        if (file[at] == 0xFF && file[at + 1] >= 0xD0 && file[at + 1] <= 0xD7) markers.push_back(at);
    return markers;
}

}  // namespace testsupport
