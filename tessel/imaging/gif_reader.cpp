/*
 * Reads the first image of a GIF into a 32-bit surface and judges whether its data is large enough
 * for the screen it claims. Both entry points rest on one block walk, which fills a FirstImage
 * step by step and joins the image's sub-blocks. Loading goes on only if that walk succeeds: it
 * checks the size against the data, allocates the surface, decodes the indices and maps them
 * through the colour table. The screen check instead uses whatever fields were filled before the
 * walk stopped. Reads past the end arrive as an exception, which the walk turns into a result.
 */
#include <algorithm>
#include <cstring>

#include "common/byte_reader.h"
#include "common/gif_coverage.h"
#include "common/image_limits.h"
#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/gif_lzw.h"
#include "tessel/imaging/gif_parser.h"

namespace tessel::imaging {

namespace {
constexpr std::uint8_t kExtension = 0x21;
constexpr std::uint8_t kImage = 0x2C;
constexpr std::uint8_t kGraphicControl = 0xF9;
constexpr std::uint8_t kApplication = 0xFF;

// Letter case is ignored, with ASCII folding that does not depend on the locale.
bool hasGifSignature(std::span<const std::uint8_t> data)
{
    if (data.size() < 6) return false;
    auto lower = [](std::uint8_t c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
    char signature[6];
    for (int i = 0; i < 6; ++i) signature[i] = lower(data[std::size_t(i)]);
    return std::memcmp(signature, "gif87a", 6) == 0 || std::memcmp(signature, "gif89a", 6) == 0;
}

void skipSubBlocks(common::ByteReader& r)
{
    for (std::uint8_t length = r.u8(); length != 0; length = r.u8()) r.skip(length);
}

// Row order of an interlaced image: rows 0, 8, ...; 4, 12, ...; 2, 6, ...; 1, 3, ...
std::vector<int> interlacedRows(int height)
{
    // For height 10 the order is 0, 8, 4, 2, 6, 1, 3, 5, 7, 9: each row appears exactly once.
    std::vector<int> rows;
    rows.reserve(std::size_t(height));
    static constexpr int kStart[4] = {0, 4, 2, 1};
    static constexpr int kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < height; y += kStep[pass]) rows.push_back(y);
    return rows;
}

// The first image of a GIF: its colour table, transparency, size and joined data.
struct FirstImage {
    int screenWidth = 0;
    int screenHeight = 0;
    // Points into the file's bytes, which must outlive this struct; imageData is a copy of its
    // own.
    std::span<const std::uint8_t> table;
    bool transparent = false;
    int transparentIndex = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool interlaced = false;
    int codeSize = 0;
    std::vector<std::uint8_t> imageData;

    std::uint64_t mostPixels() const { return common::gifMostPixels(imageData.size(), codeSize); }
};

// NotMine without a GIF signature, an image or a colour table, or for sizes beyond
// the cap; Broken for blocks that run past the end; else Loaded with `image` filled.
ReadResult readFirstImage(std::span<const std::uint8_t> data, FirstImage& image)
{
    // Fields are stored as they are read, so a failed walk leaves the earlier ones valid for the
    // screen check.
    if (!hasGifSignature(data)) return ReadResult::NotMine;
    try {
        common::ByteReader r(data);
        r.seek(6);
        image.screenWidth = r.u16le();
        image.screenHeight = r.u16le();
        const std::uint8_t screenFlags = r.u8();
        r.seek(13);
        // The low three bits n give 2 << n entries of three bytes: n = 7 means 256 entries, 768
        // bytes.
        if (screenFlags & 0x80) image.table = r.bytes(3 * (std::size_t(2) << (screenFlags & 7)));

        for (;;) {
            const std::uint8_t block = r.u8();
            // Zero bytes between blocks are passed over as stray terminators.
            if (block == 0) continue;
            if (block != kExtension) {
                if (block != kImage) return ReadResult::NotMine;
                break;
            }
            const std::uint8_t label = r.u8();
            if (label == kGraphicControl) {
                // Offsets count from the extension's first byte: flags at 3, transparent index at
                // 6, next block at 8. The declared block length is not consulted. A later control
                // block replaces the values of an earlier one.
                const std::size_t start = r.pos() - 2;
                r.seek(start + 3);
                image.transparent = (r.u8() & 1) != 0;
                r.seek(start + 6);
                image.transparentIndex = r.u8();
                r.seek(start + 8);
            } else {
                if (label == kApplication) r.skip(r.u8());
                skipSubBlocks(r);
            }
        }
        image.left = r.u16le();
        image.top = r.u16le();
        image.width = r.u16le();
        image.height = r.u16le();
        const std::uint8_t imageFlags = r.u8();
        image.interlaced = (imageFlags & 0x40) != 0;
        // A table of the image's own replaces the screen's.
        if (imageFlags & 0x80) image.table = r.bytes(3 * (std::size_t(2) << (imageFlags & 7)));
        // Judged before the data is collected, so an oversized image leaves imageData empty.
        if (!common::checkedImageBytes(image.width, image.height, 32)) return ReadResult::NotMine;

        // The data is read without a colour table too, so that the screen check measures it.
        image.codeSize = r.u8();
        // The data sub-blocks up to their terminator (or the end of the data).
        while (r.remaining() > 0) {
            const std::uint8_t length = r.u8();
            if (length == 0) break;
            const auto block = r.bytes(length);
            image.imageData.insert(image.imageData.end(), block.begin(), block.end());
        }
    } catch (const common::ReadPastEnd&) {
        // If the size was read but no table was found, running out of data gives the same answer
        // as a complete file without a table.
        return image.width > 0 && image.table.empty() ? ReadResult::NotMine : ReadResult::Broken;
    }
    return image.table.empty() ? ReadResult::NotMine : ReadResult::Loaded;
}
}  // namespace

ReadResult cGIFparser::LoadStream(std::span<const std::uint8_t> inStream, c32bppDIB& cHost, std::size_t streamOffset,
                                  std::size_t streamLength)
{
    // Emptied first, so that each early return leaves no old picture behind.
    cHost.DestroyDIB();
    // The offset is tested first; only then can the subtraction not wrap below zero.
    if (streamOffset > inStream.size() || streamLength > inStream.size() - streamOffset) return ReadResult::NotMine;
    FirstImage image;
    const ReadResult read = readFirstImage(inStream.subspan(streamOffset, streamLength), image);
    if (read != ReadResult::Loaded) return read;
    const std::span<const std::uint8_t> table = image.table;
    const bool transparent = image.transparent;
    const int transparentIndex = image.transparentIndex;
    const int width = image.width;
    const int height = image.height;
    const bool interlaced = image.interlaced;

    // Refuse sizes the data cannot fill before allocating.
    if (std::uint64_t(width) * std::uint64_t(height) > image.mostPixels()) return ReadResult::Broken;
    // The surface first, counted with the indices decoded beside it.
    const std::size_t pixels = std::size_t(width) * std::size_t(height);
    if (!cHost.InitializeDIB(width, height, static_cast<std::int64_t>(pixels))) return ReadResult::Broken;
    std::vector<std::uint8_t> indices(pixels);
    // The surface already exists at this point, so a failed decode has to release it again.
    if (!giflzw::decode(image.imageData, image.codeSize, indices)) {
        cHost.DestroyDIB();
        return ReadResult::Broken;
    }

    const std::size_t tableEntries = table.size() / 3;
    const PixelView view = cHost.pixelView();
    const std::vector<int> rows = interlaced ? interlacedRows(height) : std::vector<int>();
    for (int i = 0; i < height; ++i) {
        // i counts rows in the order of the data, y is the row in the picture; they differ only
        // when interlaced.
        const int y = interlaced ? rows[std::size_t(i)] : i;
        const std::uint8_t* index = indices.data() + std::size_t(i) * width;
        std::uint8_t* p = view.pixel(0, y);
        for (int x = 0; x < width; ++x, p += 4) {
            const int k = index[x];
            if (transparent && k == transparentIndex) continue;  // stays 0, 0, 0, 0
            // An index past the end of the table keeps colour 0 but still gets alpha 255, so it
            // shows as opaque black.
            if (std::size_t(k) < tableEntries) {
                // The table holds red, green, blue and the pixel blue, green, red. Index 5 takes
                // bytes 17, 16 and 15.
                p[0] = table[3 * std::size_t(k) + 2];
                p[1] = table[3 * std::size_t(k) + 1];
                p[2] = table[3 * std::size_t(k)];
            }
            p[3] = 255;
        }
    }
    // The alpha kind follows the control block's flag, whether or not a pixel used the transparent
    // index.
    cHost.setAlpha(transparent ? c32bppDIB::AlphaSimple : c32bppDIB::AlphaNone);
    cHost.setImageType(c32bppDIB::imgGIF);
    return ReadResult::Loaded;
}

bool cGIFparser::DataCoversScreen(std::span<const std::uint8_t> gif)
{
    FirstImage image;
    // Width and height stay 0 if the walk stopped before them, so the maxima below then rest on
    // the screen size alone. For a screen 100 wide and an image of width 50 at left 80, the width
    // counted is 130.
    readFirstImage(gif, image);  // measured as far as it could be read, whatever the verdict
    // Qt's picture holds the screen and the image where it stands on it.
    const std::uint64_t screenPixels = std::uint64_t(std::max(image.screenWidth, image.left + image.width)) *
                                       std::uint64_t(std::max(image.screenHeight, image.top + image.height));
    return common::gifDataCoversPicture(image.imageData.size(), image.codeSize, screenPixels);
}

ReadResult readGifSlot(const ReaderInput& input, c32bppDIB& surface)
{
    return cGIFparser::LoadStream(input.bytes, surface, input.start, input.length);
}

}  // namespace tessel::imaging
