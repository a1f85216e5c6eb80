#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "common/png_header.h"
#include "common/png_rows.h"
#include "ostra/formats/core/byte_reader.h"
#include "ostra/formats/core/image_size.h"
#include "ostra/formats/core/in_file.h"
#include "ostra/formats/core/picture_helpers.h"
#include "ostra/formats/core/png.h"
#include "ostra/formats/core/png_chunks.h"

namespace ostra {

namespace {

int samplesOf(int colorType)
{
    switch (colorType) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1;
    }
}

bool chunkIs(std::span<const std::uint8_t> type, const char* name) { return std::memcmp(type.data(), name, 4) == 0; }

// Reads IHDR; false when the header is not one the standard defines (its depth
// decides the row sizes, so nothing else is read then).
bool readHeader(std::span<const std::uint8_t> payload, PngState& state)
{
    ByteReader in(payload);
    state.width = in.u32be();
    state.height = in.u32be();
    state.bitDepth = in.u8();
    state.colorType = in.u8();
    state.compression = in.u8();
    state.filter = in.u8();
    state.interlace = in.u8();
    state.bytesPerPixel = (state.bitDepth * samplesOf(state.colorType) + 7) / 8;
    state.headerRead = true;
    return common::png::isStandardPair(state.colorType, state.bitDepth) &&
           common::png::definedMethods(state.compression, state.filter, state.interlace);
}

void readBackground(std::span<const std::uint8_t> payload, PngState& state)
{
    std::array<std::uint8_t, 6> data{};  // a short chunk reads its missing bytes as 0
    std::copy_n(payload.begin(), std::min<std::size_t>(payload.size(), data.size()), data.begin());
    if (state.colorType == 2 || state.colorType == 6) {
        const std::uint32_t r = std::uint32_t(data[0]) << 8 | data[1];
        const std::uint32_t g = std::uint32_t(data[2]) << 8 | data[3];
        const std::uint32_t b = std::uint32_t(data[4]) << 8 | data[5];
        state.background = r + g * 256u + b * 65536u;
    } else if (state.colorType == 3) {
        const std::uint8_t* entry = &state.palette[3 * std::size_t(data[0])];
        state.background = entry[0] + entry[1] * 256u + entry[2] * 65536u;
    }
}

// Unfilters the rows in place; an interlaced picture is then scattered into a full
// image that replaces the data.
void unfilterImage(PngState& state)
{
    const auto bpp = static_cast<std::size_t>(std::max(1, state.bytesPerPixel));
    const std::size_t lineBytes = static_cast<std::size_t>(state.width) * bpp;
    const Block zeros(lineBytes, 0);
    std::uint8_t* data = state.imageData.data();

    if (state.interlace == 0) {
        const std::uint8_t* above = zeros.data();
        for (std::int64_t y = 0; y < state.height; ++y) {
            std::uint8_t* row = data + static_cast<std::size_t>(y) * (lineBytes + 1);
            common::png::unfilterRow(row[0], row + 1, above, lineBytes, bpp);
            above = row + 1;
        }
        state.rowStart = 1;
        state.rowStride = lineBytes + 1;
        return;
    }

    Block full(lineBytes * static_cast<std::size_t>(state.height), 0);
    std::size_t at = 0;
    for (const auto& pass : common::png::kAdam7) {
        const std::int64_t w = common::png::passExtent(state.width, pass.firstColumn, pass.columnStep);
        const std::int64_t h = common::png::passExtent(state.height, pass.firstRow, pass.rowStep);
        if (w == 0 || h == 0) continue;
        const std::size_t length = static_cast<std::size_t>(w) * bpp;
        const std::uint8_t* above = zeros.data();
        for (std::int64_t r = 0; r < h; ++r) {
            std::uint8_t* row = data + at;
            common::png::unfilterRow(row[0], row + 1, above, length, bpp);
            std::uint8_t* target = full.data() + static_cast<std::size_t>(pass.firstRow + r * pass.rowStep) * lineBytes;
            for (std::int64_t i = 0; i < w; ++i) {
                std::memcpy(target + static_cast<std::size_t>(pass.firstColumn + i * pass.columnStep) * bpp,
                            row + 1 + static_cast<std::size_t>(i) * bpp, bpp);
            }
            above = row + 1;
            at += length + 1;
        }
    }
    state.imageData = std::move(full);
    state.rowStart = 0;
    state.rowStride = lineBytes;
}

std::size_t expectedDataSize(const PngState& state)
{
    const std::int64_t bpp = std::max(1, state.bytesPerPixel);
    if (state.interlace == 0) return static_cast<std::size_t>(state.height * (1 + state.width * bpp));
    std::int64_t total = state.width * state.height * bpp;
    for (const auto& pass : common::png::kAdam7) {
        const std::int64_t w = common::png::passExtent(state.width, pass.firstColumn, pass.columnStep);
        const std::int64_t h = common::png::passExtent(state.height, pass.firstRow, pass.rowStep);
        if (w > 0 && h > 0) total += h;
    }
    return static_cast<std::size_t>(total);
}

// The first stored row, its filter byte included: of the image, or of Adam7's first pass.
std::size_t firstRowSize(const PngState& state)
{
    const auto& pass = state.interlace == 0 ? common::png::kWholeImage : common::png::kAdam7[0];
    const std::int64_t pixels = common::png::passExtent(state.width, pass.firstColumn, pass.columnStep);
    return static_cast<std::size_t>(1 + pixels * std::max(1, state.bytesPerPixel));
}

}  // namespace

bool PngReadImage(std::span<const std::uint8_t> file, PngState& state, MessageSink& sink)
{
    state = PngState{};
    if (file.size() < kPngSignature.size() || !std::equal(kPngSignature.begin(), kPngSignature.end(), file.begin()))
        return false;
    state.signature = true;
    state.background = 0xC0C0C0;
    state.alphaTable.fill(255);

    Block compressed;
    bool dataBeforeHeader = false;
    std::size_t offset = kPngSignature.size();
    while (file.size() - offset >= 8) {
        const std::uint32_t length = ByteReader(file.subspan(offset, 4)).u32be();
        const auto type = file.subspan(offset + 4, 4);
        if (length > file.size() - offset - 8) break;  // runs past the end: not used
        const auto payload = file.subspan(offset + 8, length);

        if (chunkIs(type, "IHDR")) {
            if (!state.headerRead) {
                if (payload.size() < 13 || !readHeader(payload, state)) return state.transparencyRead;  // no picture
            }
        } else if (chunkIs(type, "PLTE")) {
            if (payload.size() % 3 == 0) {
                const std::size_t used = std::min<std::size_t>(payload.size(), state.palette.size());
                std::copy_n(payload.begin(), used, state.palette.begin());
                state.paletteCount = static_cast<int>(used / 3);
            }
        } else if (chunkIs(type, "IDAT")) {
            if (!state.headerRead) dataBeforeHeader = true;
            compressed.insert(compressed.end(), payload.begin(), payload.end());
        } else if (chunkIs(type, "tRNS")) {
            state.alphaTable.fill(255);
            std::copy_n(payload.begin(), std::min<std::size_t>(payload.size(), state.alphaTable.size()),
                        state.alphaTable.begin());
            state.transparencyRead = true;
        } else if (chunkIs(type, "bKGD")) {
            readBackground(payload, state);
        } else if (chunkIs(type, "IEND")) {
            break;
        }
        if (file.size() - offset - 8 - length < 4) break;  // no room for the CRC: the file ends here
        offset += 12 + std::size_t(length);
    }

    if (!state.headerRead || dataBeforeHeader || compressed.empty() || state.width == 0 || state.height == 0)
        return state.transparencyRead;
    checkedImageSize(state.width, state.height, 8 * std::max(1, state.bytesPerPixel));
    const std::size_t expected = expectedDataSize(state);
    if (common::png::beyondDeflateRatio(static_cast<std::int64_t>(expected), static_cast<std::int64_t>(compressed.size())))
        return state.transparencyRead;  // refused before the rows are allocated

    state.imageData.assign(expected, 0);
    uLongf inflated = static_cast<uLongf>(state.imageData.size());
    const int rc = uncompress(state.imageData.data(), &inflated, compressed.data(), static_cast<uLong>(compressed.size()));
    if (rc != Z_OK) {
        const std::string message = deflateErrorText(rc);
        if (!message.empty()) sink.show(message, MessageKind::Plain);
    }
    compressed = Block();
    if (inflated < firstRowSize(state)) {  // not one row: nothing to show
        state.imageData = Block();
        return state.transparencyRead;
    }
    unfilterImage(state);
    state.usable = true;
    return state.transparencyRead;
}

bool TPngImage::LoadFromPngStream(std::span<const std::uint8_t> file, MessageSink& sink)
{
    PngState state;
    const bool transparency = PngReadImage(file, state, sink);
    Background = state.background;
    Compression = state.compression;
    Filter = state.filter;
    Interlace = state.interlace;
    HasAlpha = transparency || state.colorType == 4 || state.colorType == 6;
    AlphaTable = state.alphaTable;
    if (!state.usable || state.bitDepth != 8) return false;

    PixelFormat format;
    switch (state.colorType) {
    case 0:
    case 3: format = PixelFormat::pf8; break;
    case 2: format = PixelFormat::pf24; break;
    case 4:
    case 6: format = Convert32Bmp ? PixelFormat::pf32 : PixelFormat::pf24; break;
    default: sink.show("PngTrans Error: Bpp not supported", MessageKind::Plain); return false;
    }

    const auto bgR = static_cast<std::uint8_t>(Background);
    const auto bgG = static_cast<std::uint8_t>(Background >> 8);
    const auto bgB = static_cast<std::uint8_t>(Background >> 16);
    const int width = static_cast<int>(state.width);
    const int height = static_cast<int>(state.height);
    Bitmap picture(width, height, format);

    if (format == PixelFormat::pf8) {
        ColorTable table(256);
        const bool blend = transparency && ShowAlpha;
        for (int i = 0; i < 256; ++i) {
            std::uint8_t r, g, b;
            if (state.colorType == 0) {
                r = g = b = static_cast<std::uint8_t>(i);
            } else {
                const bool inPalette = i < state.paletteCount;
                r = inPalette ? state.palette[3 * i] : 0;
                g = inPalette ? state.palette[3 * i + 1] : 0;
                b = inPalette ? state.palette[3 * i + 2] : 0;
            }
            const std::uint8_t a = state.alphaTable[i];
            table[i] = blend ? ColorEntry{blendOver(b, a, bgB), blendOver(g, a, bgG), blendOver(r, a, bgR),
                                          std::uint8_t(a >= 128 ? 1 : 0)}
                             : ColorEntry{b, g, r, 255};
        }
        picture.setColorTable(std::move(table));
    }

    const bool blendRgba = state.colorType == 6 && ShowAlpha && !Convert32Bmp;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src = state.imageData.data() + state.rowStart + static_cast<std::size_t>(y) * state.rowStride;
        std::uint8_t* dst = picture.scanLine(y);
        switch (state.colorType) {
        case 0:
        case 3: std::memcpy(dst, src, static_cast<std::size_t>(width)); break;
        case 2:
            for (int x = 0; x < width; ++x, src += 3, dst += 3) {
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
            }
            break;
        case 4:
            for (int x = 0; x < width; ++x, src += 2) {
                *dst++ = src[0];
                *dst++ = src[0];
                *dst++ = src[0];
                if (Convert32Bmp) *dst++ = src[1];
            }
            break;
        default:  // 6
            if (blendRgba) {
                for (int x = 0; x < width; ++x, src += 4, dst += 3) {
                    dst[0] = blendOver(src[2], src[3], bgB);
                    dst[1] = blendOver(src[1], src[3], bgG);
                    dst[2] = blendOver(src[0], src[3], bgR);
                }
            } else {
                for (int x = 0; x < width; ++x, src += 4) {
                    *dst++ = src[2];
                    *dst++ = src[1];
                    *dst++ = src[0];
                    if (Convert32Bmp) *dst++ = src[3];
                }
            }
        }
    }
    bitmap_ = std::move(picture);
    return true;
}

bool TPngImage::LoadFromPngFile(const std::filesystem::path& path, MessageSink& sink)
{
    const InFile file(path);
    const Block bytes = file.readExact(0, file.size());
    return LoadFromPngStream(bytes, sink);
}

}  // namespace ostra
