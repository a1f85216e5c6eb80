#include "ostra/formats/core/png_row_stream.h"

#include <algorithm>
#include <utility>

namespace ostra {

namespace {

// uncompress's answer for an inflate that stopped short of Z_OK: a stream ending
// before it filled the rows is damaged (Z_BUF_ERROR with room left), as is one that
// asks for a dictionary.
int uncompressCode(int inflateCode, bool roomLeft)
{
    if (inflateCode == Z_STREAM_END) return Z_OK;
    if (inflateCode == Z_NEED_DICT || (inflateCode == Z_BUF_ERROR && roomLeft)) return Z_DATA_ERROR;
    return inflateCode;
}

}  // namespace

PngRowStream::PngRowStream(std::vector<std::span<const std::uint8_t>> chunks, Geometry geometry)
    : chunks_(std::move(chunks)), geometry_(geometry)
{
    geometry_.bytesPerPixel = std::max<std::size_t>(1, geometry_.bytesPerPixel);
    const std::span<const common::png::Pass> all =
        geometry_.interlaced ? std::span<const common::png::Pass>(common::png::kAdam7)
                             : std::span<const common::png::Pass>(&common::png::kWholeImage, 1);
    for (const common::png::Pass& pass : all) {
        if (common::png::passExtent(geometry_.width, pass.firstColumn, pass.columnStep) > 0 &&
            common::png::passExtent(geometry_.height, pass.firstRow, pass.rowStep) > 0)
            passes_.push_back(&pass);
    }
    const std::size_t longest = 1 + static_cast<std::size_t>(geometry_.width) * geometry_.bytesPerPixel;
    current_.assign(longest, 0);
    above_.assign(longest, 0);
    const int rc = inflateInit(&zlib_);
    if (rc != Z_OK) endWith(rc);
}

PngRowStream::~PngRowStream() { inflateEnd(&zlib_); }

bool PngRowStream::next()
{
    if (pass_ != nullptr && passRow_ + 1 < passRows_) {
        ++passRow_;
        std::swap(current_, above_);  // the row just made is the one above the next
    } else {
        if (passIndex_ == passes_.size()) return false;
        pass_ = passes_[passIndex_++];
        passRow_ = 0;
        passRows_ = common::png::passExtent(geometry_.height, pass_->firstRow, pass_->rowStep);
        pixels_ = common::png::passExtent(geometry_.width, pass_->firstColumn, pass_->columnStep);
        std::fill(above_.begin(), above_.end(), 0);  // a pass's first row has zeros above
    }
    const std::size_t length = 1 + static_cast<std::size_t>(pixels_) * geometry_.bytesPerPixel;
    const std::size_t got = inflateInto(current_.data(), length);
    std::fill(current_.begin() + static_cast<std::ptrdiff_t>(got), current_.begin() + static_cast<std::ptrdiff_t>(length), 0);
    rowWhole_ = got == length;
    common::png::unfilterRow(current_[0], current_.data() + 1, above_.data() + 1, length - 1, geometry_.bytesPerPixel);
    return true;
}

int PngRowStream::finish()
{
    while (next()) {
    }
    if (!ended_) {
        // Past the last row, as uncompress goes on with a full buffer: the stream ends
        // there, or holds more than the rows.
        std::uint8_t noRoom = 0;
        zlib_.next_out = &noRoom;
        zlib_.avail_out = 0;
        int rc = Z_OK;
        while (rc == Z_OK) {
            feed();
            rc = inflate(&zlib_, Z_NO_FLUSH);
        }
        endWith(uncompressCode(rc, false));
    }
    return code_;
}

void PngRowStream::feed()
{
    while (zlib_.avail_in == 0 && nextChunk_ < chunks_.size()) {
        const std::span<const std::uint8_t> chunk = chunks_[nextChunk_++];
        zlib_.next_in = const_cast<Bytef*>(chunk.data());
        zlib_.avail_in = static_cast<uInt>(chunk.size());
    }
}

std::size_t PngRowStream::inflateInto(std::uint8_t* out, std::size_t length)
{
    if (ended_) return 0;
    zlib_.next_out = out;
    zlib_.avail_out = static_cast<uInt>(length);
    while (zlib_.avail_out > 0) {
        feed();
        const int rc = inflate(&zlib_, Z_NO_FLUSH);
        if (rc != Z_OK) {
            endWith(uncompressCode(rc, true));
            break;
        }
    }
    return length - zlib_.avail_out;
}

void PngRowStream::endWith(int zlibCode)
{
    ended_ = true;
    code_ = zlibCode;
}

}  // namespace ostra
