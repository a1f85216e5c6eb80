#pragma once
// JPEG decoding shared by both programs' readers, on libjpeg-turbo (which both link).
// All a file makes libjpeg and the reader hold stays within the picture cap, and the
// picture is made only for data that is there: above the 4 MiB floor a file whose data
// runs out before an eighth of its rows is refused (`keepsCutShortPicture`).

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <span>

#include "common/image_limits.h"
#include "common/jpeg_error_guard.h"

namespace common::jpeg {

enum class DecodeStatus { Ok, Corrupt, Cmyk, TooLarge, CutShort };

// The reader's side: how it wants the rows and where they go. Plain C data only, since
// it is used in frames that longjmp may leave.
struct RowSink {
    void* context = nullptr;
    J_COLOR_SPACE colourOut = JCS_RGB;      // what colour files decode to
    J_COLOR_SPACE greyOut = JCS_GRAYSCALE;  // what grey files decode to
    J_DCT_METHOD dct = JDCT_ISLOW;
    int rowAlignBytes = 1;  // of the picture `make` makes
    // Makes the picture once the data is judged; false when it cannot be made.
    bool (*make)(void* context, JDIMENSION width, JDIMENSION height, int components) = nullptr;
    unsigned char* (*row)(void* context, JDIMENSION y) = nullptr;
    // Set from the header, for the reader's messages.
    JDIMENSION width = 0;
    JDIMENSION height = 0;
    int components = 0;
};

namespace detail {

// Bits a Huffman-coded scan spends at least on each 8 x 8 block: a sequential scan a DC
// difference and at least one AC symbol (the end of block, or the last coefficient), a
// progressive DC scan one difference or one refinement bit; every code takes a bit at
// least. A progressive AC scan covers up to 32767 blocks with one end-of-band run, and
// arithmetic coding has no least cost.
inline int leastBitsPerBlock(const jpeg_decompress_struct& info)
{
    if (info.arith_code) return 0;
    if (!info.progressive_mode) return 2;
    return info.Ss == 0 ? 1 : 0;
}

// Blocks the scan whose header was just read codes: a one-component scan its
// component's blocks, an interleaved one whole MCUs, the padding at the edges included.
inline std::int64_t blocksInScan(const jpeg_decompress_struct& info)
{
    if (info.comps_in_scan == 1)
        return std::int64_t(info.cur_comp_info[0]->width_in_blocks) * info.cur_comp_info[0]->height_in_blocks;
    const std::int64_t mcuWidth = std::int64_t(info.max_h_samp_factor) * DCTSIZE;
    const std::int64_t mcuHeight = std::int64_t(info.max_v_samp_factor) * DCTSIZE;
    const std::int64_t mcus =
        ((info.image_width + mcuWidth - 1) / mcuWidth) * ((info.image_height + mcuHeight - 1) / mcuHeight);
    std::int64_t blocksPerMcu = 0;
    for (int i = 0; i < info.comps_in_scan; ++i)
        blocksPerMcu += std::int64_t(info.cur_comp_info[i]->h_samp_factor) * info.cur_comp_info[i]->v_samp_factor;
    return mcus * blocksPerMcu;
}

// Entropy-coded bytes present for the scan whose header was just read: up to the next
// marker other than a restart marker, or the end of the file.
inline std::int64_t scanBytesPresent(const jpeg_decompress_struct& info)
{
    const JOCTET* data = info.src->next_input_byte;
    const std::size_t size = info.src->bytes_in_buffer;
    for (std::size_t n = 0; n + 1 < size; ++n) {
        if (data[n] != 0xFF) continue;
        const JOCTET next = data[n + 1];
        const bool inScan = next == 0x00 || next == 0xFF || (next >= JPEG_RST0 && next <= JPEG_RST0 + 7);
        if (!inScan) return static_cast<std::int64_t>(n);
    }
    return static_cast<std::int64_t>(size);
}

// The decode's error manager, which also notes where the data first ran out: a
// Huffman-coded scan needed bits past the end marker (the file's own, or the one
// libjpeg's memory source gives at the end of the bytes), or an arithmetic decoder
// read past the end of the bytes. Meeting the end marker is part of arithmetic
// coding, so there only the end of the bytes counts.
struct RunOutWatch {
    jpegguard::ErrorManager errors;  // first: libjpeg's err points here
    bool ranOut;
    int scan;                // the scan it ran out in, from 1
    JDIMENSION rowsReached;  // image rows whose data came before
};

extern "C" inline void noteRunOut(j_common_ptr common, int level)
{
    auto* watch = reinterpret_cast<RunOutWatch*>(common->err);
    if (level >= 0 || watch->ranOut || !common->is_decompressor) return;
    const auto* info = reinterpret_cast<j_decompress_ptr>(common);
    const int code = common->err->msg_code;
    const bool ranOut =
        info->arith_code ? code == JWRN_JPEG_EOF : code == JWRN_HIT_MARKER && info->unread_marker == JPEG_EOI;
    if (!ranOut) return;
    // A Huffman decoder reads bits as it needs them, so the iMCU row it stopped in lacks
    // data; an arithmetic decoder reads a byte or two ahead, so that row may be whole.
    const JDIMENSION iMCURows = info->input_iMCU_row + (info->arith_code ? 1 : 0);
    watch->ranOut = true;
    watch->scan = info->input_scan_number;
    watch->rowsReached = iMCURows * static_cast<JDIMENSION>(info->max_v_samp_factor * DCTSIZE);
}

// Rows with data: all unless the data ran out in the first scan, since later scans
// only add to rows the first one has given.
inline JDIMENSION rowsWithData(const jpeg_decompress_struct& info, const RunOutWatch& watch)
{
    if (!watch.ranOut || watch.scan > 1) return info.output_height;
    return std::min(watch.rowsReached, info.output_height);
}

enum class PassEnd { Decoded, ShareReached, Corrupt, Cmyk, TooLarge, CutShort };

inline PassEnd endPass(jpeg_decompress_struct& info, PassEnd end)
{
    jpeg_destroy_decompress(&info);
    return end;
}

// One pass over the file. With `skim`, a one-scan picture above the floor is only
// entropy-decoded (no pixels) until an eighth of its rows has shown data, so that the
// picture is made only for data that is there; a second pass then decodes it. A
// multi-scan file's scans are all read into libjpeg's coefficient buffers before any
// row comes out, so it is judged and decoded in one pass; the least cost of its first
// scan keeps those buffers in proportion to the data before they are made. Nothing
// with a destructor may live in this frame: longjmp leaves it.
inline PassEnd decodePass(const unsigned char* data, unsigned long size, RowSink* sink, bool skim)
{
    jpeg_decompress_struct info;
    RunOutWatch watch{};
    info.err = jpegguard::install(watch.errors);
    watch.errors.standard.emit_message = noteRunOut;
    if (setjmp(watch.errors.jump)) {
        const bool overLimit = watch.errors.standard.msg_code == JERR_NO_BACKING_STORE;
        return endPass(info, overLimit ? PassEnd::TooLarge : PassEnd::Corrupt);
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) return endPass(info, PassEnd::Cmyk);
    info.out_color_space = info.jpeg_color_space == JCS_GRAYSCALE ? sink->greyOut : sink->colourOut;
    info.dct_method = sink->dct;
    jpeg_calc_output_dimensions(&info);
    sink->width = info.output_width;
    sink->height = info.output_height;
    sink->components = info.out_color_components;
    const auto pictureBytes = checkedImageBytes(info.output_width, info.output_height, 8 * info.out_color_components,
                                                sink->rowAlignBytes);
    if (!pictureBytes) return endPass(info, PassEnd::TooLarge);
    // libjpeg's buffers get what the picture leaves of the cap, checked before they are
    // made (0 would mean no limit).
    info.mem->max_memory_to_use = std::max<long>(1, static_cast<long>(kMaxImageBytes - *pictureBytes));
    const bool aboveFloor = *pictureBytes > kCutShortFloorBytes;
    // The first scan's bytes must pay for an eighth of its blocks at the least cost.
    if (aboveFloor && !keepsCutShortPicture(8 * scanBytesPresent(info), leastBitsPerBlock(info) * blocksInScan(info),
                                            *pictureBytes))
        return endPass(info, PassEnd::CutShort);
    jpeg_start_decompress(&info);
    const bool skimFirst = skim && aboveFloor && !jpeg_has_multiple_scans(&info);
    if (skimFirst) jpeg_skip_scanlines(&info, (info.output_height + kCutShortShare - 1) / kCutShortShare);
    if (!keepsCutShortPicture(rowsWithData(info, watch), info.output_height, *pictureBytes))
        return endPass(info, PassEnd::CutShort);
    if (skimFirst) return endPass(info, PassEnd::ShareReached);
    if (!sink->make(sink->context, info.output_width, info.output_height, info.out_color_components))
        return endPass(info, PassEnd::TooLarge);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = sink->row(sink->context, info.output_scanline);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return endPass(info, PassEnd::Decoded);
}

}  // namespace detail

// Decodes the file into the sink's picture. CMYK and YCCK files are refused.
inline DecodeStatus decodeRows(std::span<const std::uint8_t> file, RowSink& sink)
{
    using detail::PassEnd;
    if (file.empty()) return DecodeStatus::Corrupt;
    const auto size = static_cast<unsigned long>(file.size());
    PassEnd end = detail::decodePass(file.data(), size, &sink, true);
    if (end == PassEnd::ShareReached) end = detail::decodePass(file.data(), size, &sink, false);
    switch (end) {
    case PassEnd::Decoded: return DecodeStatus::Ok;
    case PassEnd::Cmyk: return DecodeStatus::Cmyk;
    case PassEnd::TooLarge: return DecodeStatus::TooLarge;
    case PassEnd::CutShort: return DecodeStatus::CutShort;
    case PassEnd::ShareReached:
    case PassEnd::Corrupt: break;
    }
    return DecodeStatus::Corrupt;
}

}  // namespace common::jpeg
