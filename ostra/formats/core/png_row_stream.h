#pragma once
// A PNG's image data inflated one stored row at a time and unfiltered, so that the
// reader holds two rows of it rather than the whole inflated data. Rows come in the
// file's order: top to bottom, pass after pass for Adam7. Where the data ends early,
// the rest reads as zero bytes (filter None), as when the whole data is inflated into
// a zero-filled buffer.

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "common/png_rows.h"
#include "ostra/formats/core/block.h"

namespace ostra {

class PngRowStream {
public:
    struct Geometry {
        std::int64_t width = 0;
        std::int64_t height = 0;
        std::size_t bytesPerPixel = 1;
        bool interlaced = false;
    };

    // `chunks`: every IDAT's data in order, held by the caller while the stream lives.
    PngRowStream(std::vector<std::span<const std::uint8_t>> chunks, Geometry geometry);
    ~PngRowStream();
    PngRowStream(const PngRowStream&) = delete;
    PngRowStream& operator=(const PngRowStream&) = delete;

    // Moves to the next stored row; false after the last one.
    bool next();
    // The current row: its pass, its index within the pass, its pixel count and its
    // unfiltered bytes (pixels x bytes per pixel).
    const common::png::Pass& pass() const { return *pass_; }
    std::int64_t passRow() const { return passRow_; }
    std::int64_t pixels() const { return pixels_; }
    const std::uint8_t* bytes() const { return current_.data() + 1; }
    // Whether the data held the current row whole, filter byte included.
    bool rowWhole() const { return rowWhole_; }

    // Reads the rows not yet read, then what the data holds beyond the last row; answers
    // the code zlib's uncompress gives for the whole data inflated into the rows: Z_OK,
    // Z_BUF_ERROR when it holds more, Z_DATA_ERROR when damaged or cut short.
    int finish();

private:
    void feed();
    std::size_t inflateInto(std::uint8_t* out, std::size_t length);
    void endWith(int zlibCode);

    std::vector<std::span<const std::uint8_t>> chunks_;
    std::size_t nextChunk_ = 0;
    Geometry geometry_;
    z_stream zlib_{};
    bool ended_ = false;
    int code_ = Z_OK;

    std::size_t passIndex_ = 0;  // within the passes the picture has
    std::vector<const common::png::Pass*> passes_;  // those with pixels and rows
    const common::png::Pass* pass_ = nullptr;
    std::int64_t passRow_ = -1;
    std::int64_t passRows_ = 0;
    std::int64_t pixels_ = 0;
    bool rowWhole_ = false;
    Block current_;
    Block above_;
};

}  // namespace ostra
