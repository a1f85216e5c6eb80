#pragma once
// In-test JPEG files made with libjpeg-turbo: rows from the caller in any coding the
// readers take, and made-up pictures for the size and cut-short cases.

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <vector>

#include <jpeglib.h>

namespace testsupport {

// How a file is coded; the defaults are libjpeg's (baseline, standard tables).
struct JpegCoding {
    int quality = 90;
    bool progressive = false;
    bool arithmetic = false;
    bool optimizedTables = false;
    bool restartEachMcuRow = false;
};

// Rows given by `row(y)`, `components` bytes a pixel in `space`.
inline std::vector<std::uint8_t> encodeJpegRows(int width, int height, J_COLOR_SPACE space, int components,
                                                const JpegCoding& coding,
                                                const std::function<const std::uint8_t*(int y)>& row)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, coding.quality, TRUE);
    if (coding.progressive) jpeg_simple_progression(&info);
    info.arith_code = coding.arithmetic ? TRUE : FALSE;
    info.optimize_coding = coding.optimizedTables ? TRUE : FALSE;
    if (coding.restartEachMcuRow) info.restart_in_rows = 1;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW line = const_cast<JSAMPROW>(row(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<std::uint8_t> file(out, out + size);
    std::free(out);
    jpeg_destroy_compress(&info);
    return file;
}

struct JpegRecipe {
    int width = 16;
    int height = 16;
    bool grey = false;
    bool solid = false;  // one colour (B 210, G 150, R 90; grey 90), else rows that differ
    JpegCoding coding{};
};

inline void PrintTo(const JpegRecipe& r, std::ostream* os)
{
    *os << r.width << "x" << r.height << (r.grey ? " grey" : " colour")
        << (r.coding.progressive ? " progressive" : " sequential")
        << (r.coding.arithmetic ? " arithmetic" : " Huffman");
}

inline std::vector<std::uint8_t> encodeJpeg(const JpegRecipe& recipe)
{
    const int components = recipe.grey ? 1 : 3;
    std::vector<std::uint8_t> line(static_cast<std::size_t>(recipe.width) * components);
    const auto fill = [&](int y) {
        for (std::size_t i = 0; i < line.size(); ++i) {
            const std::size_t x = i / components;
            const std::size_t channel = i % components;
            line[i] = static_cast<std::uint8_t>(recipe.solid ? 90 + 60 * channel : x / 16 + 5 * y + 70 * channel);
        }
    };
    fill(0);
    return encodeJpegRows(recipe.width, recipe.height, recipe.grey ? JCS_GRAYSCALE : JCS_RGB, components, recipe.coding,
                          [&](int y) {
                              if (y > 0 && !recipe.solid) fill(y);
                              return line.data();
                          });
}

// Solid 8192 x 8192 pictures in every coding the readers take: Huffman-coded with
// optimized tables they cost the least their codes can (a bit for each DC difference and
// each end of block), arithmetic-coded a few hundred bytes.
inline std::vector<JpegRecipe> largeSolidJpegs()
{
    std::vector<JpegRecipe> all;
    for (const JpegRecipe& base : {JpegRecipe{}, JpegRecipe{.grey = true}, JpegRecipe{.coding = {.progressive = true}},
                                   JpegRecipe{.coding = {.arithmetic = true}},
                                   JpegRecipe{.coding = {.progressive = true, .arithmetic = true}}}) {
        JpegRecipe recipe = base;
        recipe.width = recipe.height = 8192;
        recipe.solid = true;
        recipe.coding.optimizedTables = !recipe.coding.arithmetic;
        all.push_back(recipe);
    }
    return all;
}

// 2048 x 1024 colour pictures in 64 MCU rows with a restart marker after each, in the
// codings whose ends are found differently: sequential Huffman, arithmetic, progressive.
inline std::vector<JpegRecipe> restartMarkedJpegs()
{
    std::vector<JpegRecipe> all;
    for (const JpegCoding& coding : {JpegCoding{}, JpegCoding{.arithmetic = true}, JpegCoding{.progressive = true}}) {
        JpegRecipe recipe{.width = 2048, .height = 1024, .coding = coding};
        recipe.coding.restartEachMcuRow = true;
        all.push_back(recipe);
    }
    return all;
}

// The file cut before the restart marker that follows its first `mcuRows` MCU rows.
inline std::vector<std::uint8_t> firstMcuRows(const std::vector<std::uint8_t>& file, std::size_t mcuRows)
{
    std::size_t at = 2;
    while (at + 4 <= file.size() && !(file[at] == 0xFF && file[at + 1] == 0xDA))
        at += 2 + (std::size_t(file[at + 2]) << 8 | file[at + 3]);
    std::size_t markers = 0;
    for (; at + 1 < file.size(); ++at)
        if (file[at] == 0xFF && file[at + 1] >= 0xD0 && file[at + 1] <= 0xD7 && ++markers == mcuRows) break;
    return std::vector<std::uint8_t>(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace testsupport
