/*
 * Turns the first image of a GIF into an indexed bitmap the size of the logical screen. readGif
 * walks the file front to back with one ByteReader: signature, screen fields, optional global
 * colour table, then blocks, stepping over extensions until an image arrives. The image's
 * sub-blocks are joined, the sizes are checked before the bitmap is created, and decodeLzw hands
 * each index to a callback that works out its row and column and stores it. Reads consume bytes,
 * so their order must follow the file's layout. Nothing after the first image is read.
 */
#include "ostra/formats/core/gif.h"

#include <array>
#include <cstring>
#include <vector>

#include "common/gif_coverage.h"
#include "ostra/formats/core/byte_reader.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/image_size.h"
#include "ostra/formats/core/lsb_bit_reader.h"

namespace ostra {

namespace {

inline constexpr const char* kInvalidGifText = "GIF error: the file is not a valid GIF image";
inline constexpr int kMaxCodeBits = 12;

// The three-bit field holds the table's size as a power of two less one: 0 gives 2 entries, 3
// gives 16, 7 gives 256.
ColorTable readColorTable(ByteReader& in, int sizeField)
{
    ColorTable table(std::size_t(1) << (sizeField + 1));
    for (auto& entry : table) {
        entry.r = in.u8();
        entry.g = in.u8();
        entry.b = in.u8();
    }
    return table;
}

// The data sub-blocks of an image joined into one buffer.
std::vector<std::uint8_t> readSubBlocks(ByteReader& in)
{
    std::vector<std::uint8_t> data;
    for (;;) {
        const std::uint8_t length = in.u8();
        if (length == 0) break;
        const auto block = in.bytes(length);
        data.insert(data.end(), block.begin(), block.end());
    }
    return data;
}

// Must stop just past the zero length byte, because the caller takes the next byte as a block
// introducer.
void skipSubBlocks(ByteReader& in)
{
    for (std::uint8_t length = in.u8(); length != 0; length = in.u8()) in.skip(length);
}

// Decodes LZW codes into at most `count` indexes, handing each to `emit` as it comes,
// so that nothing is held for a frame the data does not fill; stops early on an
// invalid code.
template <class Emit>
void decodeLzw(std::span<const std::uint8_t> data, int minCodeSize, std::size_t count, Emit emit)
{
    std::size_t produced = 0;
    // The two codes after the literals are reserved, so strings start at endCode + 1. With
    // minCodeSize 2 the literals are 0 to 3, clear is 4, end is 5 and the first string is 6.
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    std::array<std::uint16_t, 1 << kMaxCodeBits> prefix{};
    std::array<std::uint8_t, 1 << kMaxCodeBits> suffix{};
    std::array<std::uint8_t, 1 << kMaxCodeBits> firstByte{};
    std::array<std::uint8_t, 1 << kMaxCodeBits> stack{};
    for (int i = 0; i < clearCode; ++i) {
        suffix[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
        firstByte[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    }
    LsbBitReader bits(data);
    int codeSize = minCodeSize + 1;
    int nextCode = endCode + 1;
    // -1 means no string precedes the next code, as at the start and after a clear code.
    int previous = -1;
    while (produced < count) {
        const int code = static_cast<int>(bits.read(static_cast<unsigned>(codeSize)));
        if (bits.exhausted() || code == endCode) break;
        if (code == clearCode) {
            codeSize = minCodeSize + 1;
            nextCode = endCode + 1;
            previous = -1;
            continue;
        }
        // The first code after a clear must be a literal and adds no entry, since there is no
        // previous string to extend. This keeps the table one entry behind the encoder's.
        if (previous < 0) {
            if (code >= clearCode) break;
            emit(static_cast<std::uint8_t>(code));
            ++produced;
            previous = code;
            continue;
        }
        // A code may be at most the entry about to be made. With minCodeSize 2, the codes 1, 6 are
        // valid: 6 is built here as string 1 plus its own first byte, so the output is 1, 1, 1.
        if (code > nextCode || (code == nextCode && nextCode >= (1 << kMaxCodeBits))) break;
        // A full table is frozen: codes stay 12 bits wide and keep decoding against the existing
        // entries until a clear code comes.
        if (nextCode < (1 << kMaxCodeBits)) {
            // The new entry is the previous string plus the first byte of this one
            // (of the previous one when the code is the entry being made).
            const auto at = static_cast<std::size_t>(nextCode);
            prefix[at] = static_cast<std::uint16_t>(previous);
            suffix[at] = firstByte[static_cast<std::size_t>(code < nextCode ? code : previous)];
            firstByte[at] = firstByte[static_cast<std::size_t>(previous)];
            ++nextCode;
            // Widening happens as soon as the next free number no longer fits. With 3-bit codes,
            // adding entry 7 makes nextCode 8, so the following code is read with 4 bits.
            if (nextCode == (1 << codeSize) && codeSize < kMaxCodeBits) ++codeSize;
        }
        // The chain yields the string last byte first, so it is stacked and then emitted in
        // reverse. A prefix is numbered below its entry, so the walk ends at a literal and the
        // depth stays under the stack's 4096 places.
        std::size_t depth = 0;
        int walk = code;
        while (walk > endCode) {
            stack[depth++] = suffix[static_cast<std::size_t>(walk)];
            walk = prefix[static_cast<std::size_t>(walk)];
        }
        stack[depth++] = static_cast<std::uint8_t>(walk);
        // The count is tested for each byte because a string may run past the end of the frame.
        for (; depth > 0 && produced < count; ++produced) emit(stack[--depth]);
        previous = code;
    }
}

}  // namespace

GifPicture readGif(std::span<const std::uint8_t> file)
{
    try {
        ByteReader in(file);
        const auto signature = in.bytes(6);
        if (signature[0] != 'G' || signature[1] != 'I' || signature[2] != 'F' || signature[3] != '8' ||
            (signature[4] != '7' && signature[4] != '9') || signature[5] != 'a')
            throw EInvalidGraphic(kInvalidGifText);
        const int screenWidth = in.u16le();
        const int screenHeight = in.u16le();
        const std::uint8_t flags = in.u8();
        const std::uint8_t background = in.u8();
        in.skip(1);  // aspect ratio
        ColorTable globalTable;
        int globalSizeField = -1;
        if (flags & 0x80) {
            globalSizeField = flags & 7;
            globalTable = readColorTable(in, globalSizeField);
        }
        for (;;) {
            const std::uint8_t introducer = in.u8();
            if (introducer == 0x21) {  // extension
                // The label byte is passed over unread, so settings held in extensions, such as
                // transparency, have no effect on the picture.
                in.skip(1);
                skipSubBlocks(in);
                continue;
            }
            if (introducer != 0x2C) throw EInvalidGraphic(kInvalidGifText);
            const int left = in.u16le();
            const int top = in.u16le();
            const int frameWidth = in.u16le();
            const int frameHeight = in.u16le();
            const std::uint8_t frameFlags = in.u8();
            ColorTable table = globalTable;
            int sizeField = globalSizeField;
            if (frameFlags & 0x80) {
                sizeField = frameFlags & 7;
                table = readColorTable(in, sizeField);
            }
            // Still -1 when the file has neither a global nor a local table, which leaves the
            // indexes without colours.
            if (sizeField < 0) throw EInvalidGraphic(kInvalidGifText);
            const int minCodeSize = in.u8();
            if (minCodeSize < 2 || minCodeSize > 8) throw EInvalidGraphic(kInvalidGifText);
            const auto data = readSubBlocks(in);

            const PixelFormat format =
                table.size() <= 2 ? PixelFormat::pf1 : table.size() <= 16 ? PixelFormat::pf4 : PixelFormat::pf8;
            // Both calls are made for their checks alone. A frame side of 0 is passed as 1, so an
            // empty frame is judged as if it had one pixel on that side.
            checkedImageSize(screenWidth, screenHeight, storageBits(format));
            checkedImageSize(frameWidth == 0 ? 1 : frameWidth, frameHeight == 0 ? 1 : frameHeight, 8);
            if (!common::gifDataCoversPicture(data.size(), minCodeSize, std::uint64_t(screenWidth) * std::uint64_t(screenHeight)))
                throw EInvalidGraphic(kInvalidGifText);
            GifPicture picture;
            // Keeps the depth of the table, which can be less than that of the storage: 8 colours
            // give 3 here while the bitmap is pf4.
            picture.bitsPerPixel = sizeField + 1;
            Bitmap& bitmap = picture.bitmap;
            bitmap.create(screenWidth, screenHeight, format);
            bitmap.setColorTable(table);
            const unsigned mask = (1u << storageBits(format)) - 1;
            auto put = [&](int x, int y, unsigned index) {
                // A frame may reach beyond the screen; those pixels are dropped, yet the decoder
                // still counts them, so later ones keep their places.
                if (x < 0 || y < 0 || x >= screenWidth || y >= screenHeight) return;
                // Without the cut, an index too large for the format would spill into neighbouring
                // pixels of the same byte.
                index &= mask;
                std::uint8_t* row = bitmap.scanLine(y);
                switch (format) {
                case PixelFormat::pf1: {
                    // The leftmost pixel is the highest bit: x = 10 goes to byte 1 with shift 5.
                    const int shift = 7 - (x & 7);
                    row[x >> 3] = static_cast<std::uint8_t>((row[x >> 3] & ~(1 << shift)) | (index << shift));
                    break;
                }
                case PixelFormat::pf4: {
                    const int shift = (x & 1) ? 0 : 4;
                    row[x >> 1] = static_cast<std::uint8_t>((row[x >> 1] & ~(0xF << shift)) | (index << shift));
                    break;
                }
                default: row[x] = static_cast<std::uint8_t>(index);
                }
            };
            // The background: one row drawn, then copied (the screen may be far larger than the frame).
            if ((background & mask) != 0 && screenWidth > 0 && screenHeight > 0) {
                for (int x = 0; x < screenWidth; ++x) put(x, 0, background);
                for (int y = 1; y < screenHeight; ++y) std::memcpy(bitmap.scanLine(y), bitmap.scanLine(0), bitmap.stride());
            }

            // Row order of an interlaced frame: every 8th from 0, every 8th from 4,
            // every 4th from 2, every 2nd from 1.
            std::vector<int> rowOrder;
            rowOrder.reserve(static_cast<std::size_t>(frameHeight));
            if (frameFlags & 0x40) {
                static constexpr int kStart[] = {0, 4, 2, 1};
                static constexpr int kStep[] = {8, 8, 4, 2};
                // A frame of 10 rows gives 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
                for (int pass = 0; pass < 4; ++pass)
                    for (int y = kStart[pass]; y < frameHeight; y += kStep[pass]) rowOrder.push_back(y);
            } else {
                for (int y = 0; y < frameHeight; ++y) rowOrder.push_back(y);
            }
            std::size_t i = 0;
            decodeLzw(data, minCodeSize, std::size_t(frameWidth) * std::size_t(frameHeight), [&](std::uint8_t index) {
                // The decoder emits at most width times height indexes, so this lookup stays
                // inside rowOrder. A frame of zero width emits none, so the division by it is not
                // reached.
                const int row = rowOrder[i / static_cast<std::size_t>(frameWidth)];
                const int column = static_cast<int>(i % static_cast<std::size_t>(frameWidth));
                put(left + column, top + row, index);
                ++i;
            });
            return picture;
        }
    } catch (const OstraFormatError&) {
        // A format error raised at any depth of the parsing reaches the caller as the one GIF
        // message.
        throw EInvalidGraphic(kInvalidGifText);
    }
}

}  // namespace ostra
