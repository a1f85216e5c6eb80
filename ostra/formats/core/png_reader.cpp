/*
 * Decodes a PNG file held in memory into a Bitmap in two stages. PngReadImage walks the chunks
 * into a PngState and hands over the IDAT spans only if a picture can come of them.
 * LoadFromPngStream then publishes the header and transparency values, feeds the spans to a
 * PngRowStream and converts each unfiltered row straight into its place in the bitmap. The spans
 * point into the caller's bytes, which must stay alive until the last row is made.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/png_header.h"
#include "common/png_rows.h"
#include "ostra/formats/core/byte_reader.h"
#include "ostra/formats/core/image_size.h"
#include "ostra/formats/core/in_file.h"
#include "ostra/formats/core/picture_helpers.h"
#include "ostra/formats/core/png.h"
#include "ostra/formats/core/png_chunks.h"
#include "ostra/formats/core/png_row_stream.h"

namespace ostra {

namespace {

// Grey and palette pictures store one sample per pixel. An undefined type also answers 1 here and
// is left for readHeader's final check to reject.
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
    // The fields are read in file order and take 13 bytes, which the caller has checked are there.
    ByteReader in(payload);
    state.width = in.u32be();
    state.height = in.u32be();
    state.bitDepth = in.u8();
    state.colorType = in.u8();
    state.compression = in.u8();
    state.filter = in.u8();
    state.interlace = in.u8();
    // Rounded up to whole bytes, the unit row filters work in: 16-bit RGB gives (48 + 7) / 8 = 6,
    // 1-bit grey gives 1.
    state.bytesPerPixel = (state.bitDepth * samplesOf(state.colorType) + 7) / 8;
    state.headerRead = true;
    return common::png::isStandardPair(state.colorType, state.bitDepth) &&
           common::png::definedMethods(state.compression, state.filter, state.interlace);
}

// Colour types 0 and 4 match neither branch and keep the default background that PngReadImage has
// set.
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
        // The index is one byte, so the entry ends at byte 3 * 255 + 2 = 767 at most, inside the
        // table. The palette must have been read by now; entries not yet filled are black.
        const std::uint8_t* entry = &state.palette[3 * std::size_t(data[0])];
        state.background = entry[0] + entry[1] * 256u + entry[2] * 65536u;
    }
}

// Counts the inflated bytes, one filter byte per row included. Interlaced passes together hold
// each pixel once, so only their filter bytes differ: 8 x 8 at one byte per pixel takes 64 + 15 =
// 79 bytes, against 72 without interlacing.
std::int64_t expectedDataSize(const PngState& state)
{
    const std::int64_t bpp = std::max(1, state.bytesPerPixel);
    if (state.interlace == 0) return state.height * (1 + state.width * bpp);
    std::int64_t total = state.width * state.height * bpp;
    for (const auto& pass : common::png::kAdam7) {
        const std::int64_t w = common::png::passExtent(state.width, pass.firstColumn, pass.columnStep);
        const std::int64_t h = common::png::passExtent(state.height, pass.firstRow, pass.rowStep);
        // A pass without columns has no rows in the stream either, so it adds no filter bytes.
        if (w > 0 && h > 0) total += h;
    }
    return total;
}

// Writes `count` stored pixels of an 8-bit-per-sample colour type to `dst`, one
// every `step` bytes, in the bitmap's layout.
struct PixelConverter {
    std::uint8_t colorType = 0;
    bool blendRgba = false;
    // May be set for a 24-bit target only with colour types whose branch ignores it, since the
    // fourth byte would land in the next pixel.
    bool keepAlpha = false;
    std::uint8_t bgR = 0, bgG = 0, bgB = 0;

    // The step spreads an interlaced row over the picture's columns: the first Adam7 pass into a
    // 24-bit bitmap has a step of 8 * 3 = 24 bytes.
    void operator()(const std::uint8_t* src, std::uint8_t* dst, std::int64_t count, std::size_t step) const
    {
        switch (colorType) {
        case 0:
        case 3:
            // A step of 1 means neighbouring target pixels, so the row can be copied in one go.
            if (step == 1) {
                std::memcpy(dst, src, static_cast<std::size_t>(count));
                return;
            }
            for (std::int64_t x = 0; x < count; ++x, ++src, dst += step) *dst = *src;
            return;
        case 2:
            for (std::int64_t x = 0; x < count; ++x, src += 3, dst += step) {
                // PNG stores red first, the bitmap blue first.
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
            }
            return;
        case 4:
            for (std::int64_t x = 0; x < count; ++x, src += 2, dst += step) {
                dst[0] = dst[1] = dst[2] = src[0];
                if (keepAlpha) dst[3] = src[1];
            }
            return;
        default:  // 6
            if (blendRgba) {
                for (std::int64_t x = 0; x < count; ++x, src += 4, dst += step) {
                    dst[0] = blendOver(src[2], src[3], bgB);
                    dst[1] = blendOver(src[1], src[3], bgG);
                    dst[2] = blendOver(src[0], src[3], bgR);
                }
                return;
            }
            for (std::int64_t x = 0; x < count; ++x, src += 4, dst += step) {
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
                if (keepAlpha) dst[3] = src[3];
            }
        }
    }
};

// Success and a damaged stream both have an empty text, so neither shows anything.
void showInflateMessage(int zlibCode, MessageSink& sink)
{
    const std::string message = deflateErrorText(zlibCode);
    if (!message.empty()) sink.show(message, MessageKind::Plain);
}

}  // namespace

bool PngReadImage(std::span<const std::uint8_t> file, PngState& state)
{
    // Clears what an earlier file left. A wrong signature returns with this blank state, before
    // the defaults below are set.
    state = PngState{};
    if (file.size() < kPngSignature.size() || !std::equal(kPngSignature.begin(), kPngSignature.end(), file.begin()))
        return false;
    state.signature = true;
    state.background = 0xC0C0C0;
    state.alphaTable.fill(255);

    // Collected locally and moved into the state only after the final checks, because a non-empty
    // state.imageData is what tells the caller to go on.
    std::vector<std::span<const std::uint8_t>> imageData;
    std::int64_t compressed = 0;
    bool dataBeforeHeader = false;
    std::size_t offset = kPngSignature.size();
    // The offset never passes the file's end, so the unsigned subtraction cannot wrap. Eight bytes
    // are the length and the type.
    while (file.size() - offset >= 8) {
        const std::uint32_t length = ByteReader(file.subspan(offset, 4)).u32be();
        const auto type = file.subspan(offset + 4, 4);
        if (length > file.size() - offset - 8) break;  // runs past the end: not used
        const auto payload = file.subspan(offset + 8, length);

        if (chunkIs(type, "IHDR")) {
            // Only the first IHDR counts; later ones are skipped.
            if (!state.headerRead) {
                if (payload.size() < 13 || !readHeader(payload, state)) return state.transparencyRead;  // no picture
            }
        } else if (chunkIs(type, "PLTE")) {
            // A palette that is not whole triples is ignored, and one longer than 256 entries is
            // cut to the table's 768 bytes.
            if (payload.size() % 3 == 0) {
                const std::size_t used = std::min<std::size_t>(payload.size(), state.palette.size());
                std::copy_n(payload.begin(), used, state.palette.begin());
                state.paletteCount = static_cast<int>(used / 3);
            }
        } else if (chunkIs(type, "IDAT")) {
            // Image data ahead of the header rules out a picture, but the walk goes on to collect
            // the other chunks.
            if (!state.headerRead) dataBeforeHeader = true;
            if (!payload.empty()) imageData.push_back(payload);
            compressed += static_cast<std::int64_t>(payload.size());
        } else if (chunkIs(type, "tRNS")) {
            // Refilled so that entries past a short chunk stay opaque and nothing of an earlier
            // tRNS remains.
            state.alphaTable.fill(255);
            std::copy_n(payload.begin(), std::min<std::size_t>(payload.size(), state.alphaTable.size()),
                        state.alphaTable.begin());
            state.transparencyRead = true;
        } else if (chunkIs(type, "bKGD")) {
            readBackground(payload, state);
        } else if (chunkIs(type, "IEND")) {
            break;
        }
        // The chunk has already been used at this point, even if its CRC is cut off; the CRC is
        // not compared.
        if (file.size() - offset - 8 - length < 4) break;  // no room for the CRC: the file ends here
        offset += 12 + std::size_t(length);
    }

    if (!state.headerRead || dataBeforeHeader || compressed == 0 || state.width == 0 || state.height == 0)
        return state.transparencyRead;
    // Throws for an oversized picture, so it must come before expectedDataSize multiplies the
    // dimensions.
    checkedImageSize(state.width, state.height, 8 * std::max(1, state.bytesPerPixel));
    if (common::png::beyondDeflateRatio(expectedDataSize(state), compressed))
        return state.transparencyRead;  // refused before the rows are allocated
    state.imageData = std::move(imageData);
    return state.transparencyRead;
}

bool TPngImage::LoadFromPngStream(std::span<const std::uint8_t> file, MessageSink& sink)
{
    PngState state;
    const bool transparency = PngReadImage(file, state);
    // These members are set even when no picture follows, so after a failed load they describe the
    // new file while the bitmap is still the old one.
    Background = state.background;
    Compression = state.compression;
    Filter = state.filter;
    Interlace = state.interlace;
    HasAlpha = transparency || state.colorType == 4 || state.colorType == 6;
    AlphaTable = state.alphaTable;
    if (state.imageData.empty()) return false;

    // Rows are made one at a time straight into the picture, so the inflated data is
    // never held whole beside it.
    PngRowStream rows(std::move(state.imageData),
                      {state.width, state.height, static_cast<std::size_t>(std::max(1, state.bytesPerPixel)),
                       state.interlace != 0});
    // Without one whole row there is nothing to show; other depths are only inflated.
    if (!rows.next() || !rows.rowWhole() || state.bitDepth != 8) {
        // Running the stream to its end yields the zlib code to report.
        showInflateMessage(rows.finish(), sink);
        return false;
    }

    PixelFormat format;
    switch (state.colorType) {
    case 0:
    case 3: format = PixelFormat::pf8; break;
    case 2: format = PixelFormat::pf24; break;
    case 4:
    case 6: format = Convert32Bmp ? PixelFormat::pf32 : PixelFormat::pf24; break;
    default:
        showInflateMessage(rows.finish(), sink);
        sink.show("PngTrans Error: Bpp not supported", MessageKind::Plain);
        return false;
    }

    const auto bgR = static_cast<std::uint8_t>(Background);
    const auto bgG = static_cast<std::uint8_t>(Background >> 8);
    const auto bgB = static_cast<std::uint8_t>(Background >> 16);
    // Allocated only once a whole first row has been inflated, so an unusable stream does not cost
    // a full picture.
    Bitmap picture(static_cast<int>(state.width), static_cast<int>(state.height), format);

    if (format == PixelFormat::pf8) {
        ColorTable table(256);
        const bool blend = transparency && ShowAlpha;
        for (int i = 0; i < 256; ++i) {
            std::uint8_t r, g, b;
            if (state.colorType == 0) {
                r = g = b = static_cast<std::uint8_t>(i);
            } else {
                // Indexes beyond the stored palette become black.
                const bool inPalette = i < state.paletteCount;
                r = inPalette ? state.palette[3 * i] : 0;
                g = inPalette ? state.palette[3 * i + 1] : 0;
                b = inPalette ? state.palette[3 * i + 2] : 0;
            }
            const std::uint8_t a = state.alphaTable[i];
            // Blending bakes the opacity into the colour: black with alpha 64 over white becomes
            // 191. The fourth value is then a 0 or 1 threshold at 128, not an alpha.
            table[i] = blend ? ColorEntry{blendOver(b, a, bgB), blendOver(g, a, bgG), blendOver(r, a, bgR),
                                          std::uint8_t(a >= 128 ? 1 : 0)}
                             : ColorEntry{b, g, r, 255};
        }
        picture.setColorTable(std::move(table));
    }

    // Type 6 is blended only into 24-bit pixels; with Convert32Bmp the alpha is stored instead.
    const PixelConverter convert{state.colorType, state.colorType == 6 && ShowAlpha && !Convert32Bmp, Convert32Bmp,
                                 bgR, bgG, bgB};
    const std::size_t pixelBytes = format == PixelFormat::pf8 ? 1 : format == PixelFormat::pf24 ? 3 : 4;
    // The check above has already made the first row, so it is converted before next() is called
    // again.
    do {
        const common::png::Pass& pass = rows.pass();
        // Maps a pass row to its picture row: with first row 4 and row step 8, pass row 2 goes to
        // row 20.
        std::uint8_t* dst = picture.scanLine(static_cast<int>(pass.firstRow + rows.passRow() * pass.rowStep)) +
                            static_cast<std::size_t>(pass.firstColumn) * pixelBytes;
        convert(rows.bytes(), dst, rows.pixels(), static_cast<std::size_t>(pass.columnStep) * pixelBytes);
    } while (rows.next());
    // A stream that ends early still gets here, as PngRowStream fills missing bytes with zeros
    // before unfiltering.
    showInflateMessage(rows.finish(), sink);
    // Replaced last, so an exception during decoding leaves the old picture in place.
    bitmap_ = std::move(picture);
    return true;
}

bool TPngImage::LoadFromPngFile(const std::filesystem::path& path, MessageSink& sink)
{
    const InFile file(path);
    // Must outlive the call below, which reads image data directly from this block.
    const Block bytes = file.readExact(0, file.size());
    return LoadFromPngStream(bytes, sink);
}

}  // namespace ostra
