// Pixel row transfer: the surface's pixels out to and in from callers' rows.
#include <cstring>
#include <optional>

#include <QRect>

#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/mod_parsers.h"

namespace tessel::imaging {

namespace {
// Cuts a requested rectangle down to the picture. A size of 0 asks for the whole side, so width 0
// at x 30 in a picture 100 wide gives 70. Negative input, or a start beyond the edge, gives no
// rectangle.
std::optional<QRect> clippedRect(int x, int y, int width, int height, int pictureWidth, int pictureHeight)
{
    if (x < 0 || y < 0 || width < 0 || height < 0) return std::nullopt;
    if (width == 0) width = pictureWidth;
    if (height == 0) height = pictureHeight;
    width = std::min<std::int64_t>(width, std::int64_t(pictureWidth) - x);
    height = std::min<std::int64_t>(height, std::int64_t(pictureHeight) - y);
    if (width < 1 || height < 1) return std::nullopt;
    return QRect(x, y, width, height);
}

std::size_t colourRowBytes(bool is32bpp, bool wordAligned, int width)
{
    // A 32-bit row is a multiple of four bytes already, so the alignment flag matters only for
    // 24-bit rows: width 5 takes 20 bytes here, but 15 unaligned.
    if (is32bpp) return std::size_t(4) * width;
    return wordAligned ? static_cast<std::size_t>(modParsers::AlignedRowBytes(24, width)) : std::size_t(3) * width;
}
}  // namespace

// Copies a rectangle out, converting channel order, depth, row order and alpha form as asked. When
// there is nothing to copy it returns false and leaves outStream as it was.
bool c32bppDIB::GetDIBbits(std::vector<std::uint8_t>& outStream, [[maybe_unused]] bool as2dArray, bool asBGRformat,
                           bool as32bpp, bool asWordAligned, bool asBottomUp, int x, int y, int width, int height,
                           bool asPreMultiplied) const
{
    if (!hasPicture()) return false;
    const auto rect = clippedRect(x, y, width, height, width_, height_);
    if (!rect) return false;
    const std::size_t rowBytes = colourRowBytes(as32bpp, asWordAligned, rect->width());
    // Sized and zeroed first, so padding bytes at the row ends are 0.
    outStream.assign(rowBytes * rect->height(), 0);
    // The whole picture in exactly the surface's own layout can be copied as one block.
    if (rect->size() == QSize(width_, height_) && as32bpp && asBGRformat && asBottomUp && asPreMultiplied) {
        std::memcpy(outStream.data(), pixels_.constBits(), std::size_t(pixels_.sizeInBytes()));
        return true;
    }
    const int pixelBytes = as32bpp ? 4 : 3;
    for (int i = 0; i < rect->height(); ++i) {
        // Row i counts from the top of the rectangle, while the surface keeps its bottom row
        // first: in a picture 10 high, picture row 0 is memory row 9.
        const std::uint8_t* src = pixels_.constBits() + std::size_t(scanWidth()) * (height_ - 1 - (rect->y() + i)) +
                                  std::size_t(4) * rect->x();
        const int arrayRow = asBottomUp ? rect->height() - 1 - i : i;
        std::uint8_t* dst = outStream.data() + rowBytes * arrayRow;
        for (int j = 0; j < rect->width(); ++j, src += 4, dst += pixelBytes) {
            const std::uint8_t a = src[3];
            std::uint8_t bgr[3] = {src[0], src[1], src[2]};
            // At alpha 255 premultiplied and plain colours are equal, so the division is skipped.
            if (!asPreMultiplied && a != 255)
                for (std::uint8_t& c : bgr) c = modParsers::Unpremultiply(c, a);
            dst[0] = asBGRformat ? bgr[0] : bgr[2];
            dst[1] = bgr[1];
            dst[2] = asBGRformat ? bgr[2] : bgr[0];
            if (as32bpp) dst[3] = a;
        }
    }
    return true;
}

// The counterpart of GetDIBbits. Colours are stored as given, without premultiplying them on the
// way in.
bool c32bppDIB::SetDIBbits(std::span<const std::uint8_t> inStream, bool isBGRformat, bool is32bpp,
                           bool isWordAligned, bool isBottomUp, int dstX, int dstY, int dstWidth, int dstHeight)
{
    if (!hasPicture()) return false;
    const auto rect = clippedRect(dstX, dstY, dstWidth, dstHeight, width_, height_);
    if (!rect) return false;
    // Follows the clipped rectangle's width, so the caller's rows must be laid out for that width,
    // not for the one asked for. It is at least 3, which makes the divisions below valid.
    const std::size_t rowBytes = colourRowBytes(is32bpp, isWordAligned, rect->width());
    // The array must cover the whole surface's height, whatever the rectangle.
    if (inStream.size() / rowBytes < static_cast<std::size_t>(height_)) return false;
    const std::size_t arrayRows = inStream.size() / rowBytes;
    const int pixelBytes = is32bpp ? 4 : 3;
    for (int i = 0; i < rect->height(); ++i) {
        // Bottom-up input is read from the array's last row backwards: with 10 rows and a
        // rectangle 4 high, rows 9 to 6 are used. The height check above keeps the index from
        // going below 0.
        const std::size_t arrayRow = isBottomUp ? arrayRows - 1 - i : static_cast<std::size_t>(i);
        const std::uint8_t* src = inStream.data() + rowBytes * arrayRow;
        std::uint8_t* dst = pixels_.bits() + std::size_t(scanWidth()) * (height_ - 1 - (rect->y() + i)) +
                            std::size_t(4) * rect->x();
        for (int j = 0; j < rect->width(); ++j, src += pixelBytes, dst += 4) {
            dst[0] = isBGRformat ? src[0] : src[2];
            dst[1] = src[1];
            dst[2] = isBGRformat ? src[2] : src[0];
            // Input of 24 bits has no alpha, so the surface's old alpha byte stays under the new
            // colour.
            if (is32bpp) dst[3] = src[3];
        }
    }
    // Runs after all rows are stored, so that it sees the finished surface rather than a mix of
    // old and new rows.
    modParsers::RepairAlpha(*this);
    return true;
}

// Copies the alpha alone, one byte per pixel, with the same clipping and row order rules as
// GetDIBbits.
bool c32bppDIB::GetAlphaMask(std::vector<std::uint8_t>& outStream, [[maybe_unused]] bool as2dArray,
                             bool asWordAligned, bool asBottomUp, int x, int y, int width, int height) const
{
    if (!hasPicture()) return false;
    const auto rect = clippedRect(x, y, width, height, width_, height_);
    if (!rect) return false;
    const std::size_t rowBytes = asWordAligned ? static_cast<std::size_t>(modParsers::AlignedRowBytes(8, rect->width()))
                                               : static_cast<std::size_t>(rect->width());
    // Zeroing covers the padding of aligned rows, which the loop does not write.
    outStream.assign(rowBytes * rect->height(), 0);
    for (int i = 0; i < rect->height(); ++i) {
        const std::uint8_t* src = pixels_.constBits() + std::size_t(scanWidth()) * (height_ - 1 - (rect->y() + i)) +
                                  std::size_t(4) * rect->x();
        std::uint8_t* dst = outStream.data() + rowBytes * (asBottomUp ? rect->height() - 1 - i : i);
        for (int j = 0; j < rect->width(); ++j) dst[j] = src[4 * j + 3];
    }
    return true;
}

}  // namespace tessel::imaging
