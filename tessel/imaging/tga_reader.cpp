// cTGAparser: reading.
#include "tessel/imaging/tga_parser.h"

#include "common/byte_reader.h"
#include "common/image_limits.h"
#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/mod_parsers.h"
#include "tessel/imaging/tga_format.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace tessel::imaging {

namespace {

using namespace tga;

// 5-bit channels to 8 bits: v * 8 | (v & 7), so 16 -> 128, 31 -> 255, 1 -> 9.
constexpr std::array<std::uint8_t, 32> kFiveBit = [] {
    std::array<std::uint8_t, 32> table{};
    for (int v = 0; v < 32; ++v) table[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(v * 8 | (v & 7));
    return table;
}();

// The header's fields with the sizes and positions derived from them. mapAt and dataAt count from
// the start of the range offered, not of the whole stream.
struct Layout {
    int imageType = 0;
    int width = 0;
    int height = 0;
    int descriptor = 0;
    int pixelBits = 0;
    int pixelBytes = 0;
    int mapFirst = 0;
    int mapLength = 0;
    int mapEntryBits = 0;
    int mapEntryBytes = 0;
    std::size_t mapAt = 0;
    std::size_t dataAt = 0;

    // Masking out the run-length bit lets one test cover both forms: 1 and 9 are both
    // colour-mapped.
    bool colorMapped() const { return (imageType & ~RunLength) == ColorMapped; }
    bool runLength() const { return (imageType & RunLength) != 0; }
};

// Position of the signature within data[from, to), if any.
std::optional<std::size_t> findSignature(std::span<const std::uint8_t> data, std::size_t from, std::size_t to)
{
    for (std::size_t at = from; at + kSignature.size() <= to; ++at) {
        if (std::memcmp(data.data() + at, kSignature.data(), kSignature.size()) == 0) return at;
    }
    return std::nullopt;
}

// Bytes that one stored value takes; 0 marks a depth this reader does not take, and testHeader
// refuses on it.
int bytesForDepth(int bits)
{
    switch (bits) {
    case 8: return 1;
    case 15:
    case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    default: return 0;
    }
}

std::optional<Layout> testHeader(std::span<const std::uint8_t> data)
{
    const std::size_t n = data.size();
    // The window lets the signature start anywhere from n - 22 to n - 17, so a few bytes more or
    // less at the end do no harm. The size test keeps n - 22 from wrapping.
    const bool footer = n >= 24 && findSignature(data, n - 22, n).has_value();
    // LoadStream calls this function outside its try block, so the 18 header bytes read below must
    // be known to exist.
    if (n <= kHeaderSize) return std::nullopt;

    common::ByteReader in(data);
    Layout l;
    const int idLength = in.u8();
    const int mapType = in.u8();
    l.imageType = in.u8();
    l.mapFirst = in.u16le();
    l.mapLength = in.u16le();
    l.mapEntryBits = in.u8();
    in.skip(4);  // origin
    l.width = in.u16le();
    l.height = in.u16le();
    l.pixelBits = in.u8();
    l.descriptor = in.u8();

    switch (l.imageType) {
    case 1: case 2: case 3: case 9: case 10: case 11: break;
    default: return std::nullopt;
    }
    if (l.width == 0 || l.height == 0) return std::nullopt;
    l.pixelBytes = bytesForDepth(l.pixelBits);
    // A colour-mapped pixel must be one byte, because decode uses it directly as an index into 256
    // palette entries.
    if (l.pixelBytes == 0 || (l.colorMapped() && l.pixelBytes != 1)) return std::nullopt;
    if (l.colorMapped() && mapType != 1) return std::nullopt;

    std::int64_t mapBytes = 0;
    // A true colour or grey file may carry a map too. It goes unused, but its size must be known
    // to find the pixels behind it.
    if (mapType == 1) {
        l.mapEntryBytes = bytesForDepth(l.mapEntryBits);
        if (l.mapLength == 0 || l.mapEntryBytes == 0) return std::nullopt;
        mapBytes = std::int64_t(l.mapLength) * l.mapEntryBytes;
    }
    l.mapAt = kHeaderSize + static_cast<std::size_t>(idLength);
    l.dataAt = l.mapAt + static_cast<std::size_t>(mapBytes);

    // The least size the file can have. A file below it is refused before any surface is
    // allocated.
    std::int64_t required = static_cast<std::int64_t>(l.dataAt) + (footer ? std::int64_t(kFooterSize) : 0);
    if (l.runLength()) {
        // Packets never cross rows: every row takes at least one packet per 128 pixels.
        const std::int64_t packetsPerRow = (l.width + kMaxPacketPixels - 1) / kMaxPacketPixels;
        // At 300 pixels of 24 bits, a row needs (300 + 127) / 128 = 3 packets of at least 1 + 3
        // bytes, so 12 bytes.
        required += std::int64_t(l.height) * packetsPerRow * (1 + l.pixelBytes);
    } else {
        // The leading cast makes the whole product 64-bit; 65535 x 65535 x 4 would overflow an
        // int.
        required += std::int64_t(l.pixelBytes) * l.width * l.height;
    }
    if (static_cast<std::int64_t>(n) < required) return std::nullopt;
    if (!common::checkedImageBytes(l.width, l.height, 32)) return std::nullopt;
    return l;
}

// Whether 16-bit attribute bits and 32-bit map alpha carry alpha: yes unless an
// extension area says its attribute type is 0 to 2.
bool alphaInUse(std::span<const std::uint8_t> data)
{
    const std::size_t n = data.size();
    // With at least 44 bytes, neither the search start n - 21 nor the step back of 8 from a match
    // can wrap below zero.
    if (n <= 43) return true;
    const auto signatureAt = findSignature(data, n - 29 + 8, n);
    if (!signatureAt) return true;
    common::ByteReader in(data);
    // The footer holds two 4-byte offsets before its signature, and the first is that of the
    // extension area.
    in.seek(*signatureAt - 8);
    const std::uint64_t extension = in.u32le();
    // The 64-bit sum cannot wrap even for an offset of 0xFFFFFFFF, and passing this test keeps the
    // attribute byte read below within the data.
    if (extension == 0 || extension + kExtensionSize >= n) return true;
    in.seek(static_cast<std::size_t>(extension));
    if (in.u16le() != kExtensionSize) return true;
    return data[static_cast<std::size_t>(extension) + kExtensionAttributeAt] > 2;
}

// One stored value (pixel or map entry) as B, G, R, A before the alpha analysis.
class ValueConverter {
public:
    ValueConverter(int bits, bool takeAlpha) : bits_(bits), takeAlpha_(takeAlpha) {}

    // Depths without usable alpha get 0 here, not 255; LoadStream runs RepairAlpha over the
    // surface once all rows are in place.
    void operator()(const std::uint8_t* v, std::uint8_t* out) const
    {
        switch (bits_) {
        case 8:
            out[0] = out[1] = out[2] = v[0];
            out[3] = 0;
            break;
        case 15:
        case 16: {
            // The low byte comes first and blue sits in the low five bits: 0x7C00 gives red 255
            // with green and blue 0.
            const unsigned word = v[0] | unsigned(v[1]) << 8;
            out[0] = kFiveBit[word & 31];
            out[1] = kFiveBit[(word >> 5) & 31];
            out[2] = kFiveBit[(word >> 10) & 31];
            // A clear attribute bit is the opaque one.
            out[3] = (bits_ == 16 && takeAlpha_) ? ((word & 0x8000) ? 0 : 255) : 0;
            break;
        }
        case 24:
            std::memcpy(out, v, 3);
            out[3] = 0;
            break;
        default:
            std::memcpy(out, v, 4);
            if (!takeAlpha_) out[3] = 0;
            break;
        }
    }

private:
    int bits_;
    bool takeAlpha_;
};

// Reads rows of values (raw or run-length) and places them by the descriptor's
// orientation; `toPixel` turns a stored value into 4 bytes.
template <class ToPixel>
bool decodeRows(common::ByteReader& in, const Layout& l, const PixelView& view, int valueBytes, ToPixel toPixel)
{
    const bool topDown = (l.descriptor & TopToBottom) != 0;
    const bool rightToLeft = (l.descriptor & RightToLeft) != 0;
    const auto w = static_cast<std::size_t>(l.width);
    for (int fileRow = 0; fileRow < l.height; ++fileRow) {
        // Memory rows run bottom-up, as the file's do by default. With height 3, the first row of
        // a top-down file goes to memory row 2.
        std::uint8_t* row = view.memRow(topDown ? l.height - 1 - fileRow : fileRow);
        auto target = [&](std::size_t k) { return row + 4 * (rightToLeft ? w - 1 - k : k); };
        if (!l.runLength()) {
            const auto values = in.bytes(w * static_cast<std::size_t>(valueBytes));
            // Skipping toPixel is right only because decode keeps the alpha of 32-bit pixels, so
            // the converter would copy the same four bytes.
            if (valueBytes == 4 && !rightToLeft && l.pixelBits == 32) {
                std::memcpy(row, values.data(), 4 * w);
            } else {
                for (std::size_t k = 0; k < w; ++k) toPixel(values.data() + k * valueBytes, target(k));
            }
            continue;
        }
        for (std::size_t k = 0; k < w;) {
            const int header = in.u8();
            // The low seven bits hold the count less one: 0x82 is a run of (0x82 & 0x7F) + 1 = 3
            // pixels.
            const auto count = static_cast<std::size_t>((header & ~kRunFlag) + 1);
            if (count > w - k) return false;  // a packet never continues into the next row
            if (header & kRunFlag) {
                // A run stores its value once, so it is converted once and then copied to each
                // target.
                std::uint8_t pixel[4];
                toPixel(in.bytes(static_cast<std::size_t>(valueBytes)).data(), pixel);
                for (std::size_t i = 0; i < count; ++i) std::memcpy(target(k + i), pixel, 4);
            } else {
                const auto values = in.bytes(count * static_cast<std::size_t>(valueBytes));
                for (std::size_t i = 0; i < count; ++i) toPixel(values.data() + i * valueBytes, target(k + i));
            }
            // The count is at least 1, so the loop always moves on, and the check above keeps k
            // from passing w.
            k += count;
        }
    }
    return true;
}

// Can fail by returning false or by a ReadPastEnd from the reader, perhaps with some rows already
// written; LoadStream clears the surface in both cases.
bool decode(std::span<const std::uint8_t> data, const Layout& l, c32bppDIB& surface)
{
    common::ByteReader in(data);
    if (l.colorMapped()) {
        const bool mapAlpha = (l.mapEntryBits == 16 || l.mapEntryBits == 32) && alphaInUse(data);
        const ValueConverter entry(l.mapEntryBits, mapAlpha);
        // Indices that the map does not cover stay at four zero bytes.
        std::array<std::uint8_t, 256 * 4> palette{};
        in.seek(l.mapAt);
        for (int k = 0; k < l.mapLength; ++k) {
            const auto value = in.bytes(static_cast<std::size_t>(l.mapEntryBytes));
            const int index = l.mapFirst + k;
            // Entries past 255 are read but dropped, since no one-byte index reaches them. With
            // mapFirst 250 and mapLength 10, the first six fill slots 250 to 255.
            if (index < 256) entry(value.data(), palette.data() + 4 * index);
        }
        if (!surface.InitializeDIB(l.width, l.height)) return false;
        in.seek(l.dataAt);
        return decodeRows(in, l, surface.pixelView(), 1, [&](const std::uint8_t* v, std::uint8_t* out) {
            std::memcpy(out, palette.data() + 4 * v[0], 4);
        });
    }
    // 32-bit pixels keep their fourth byte whatever the descriptor or extension area says; 16-bit
    // ones need both to allow it.
    const bool pixelAlpha =
        l.pixelBits == 32 || (l.pixelBits == 16 && (l.descriptor & AlphaBitsMask) != 0 && alphaInUse(data));
    const ValueConverter pixel(l.pixelBits, pixelAlpha);
    if (!surface.InitializeDIB(l.width, l.height)) return false;
    in.seek(l.dataAt);
    return decodeRows(in, l, surface.pixelView(), l.pixelBytes, pixel);
}

}  // namespace

bool cTGAparser::LoadStream(std::span<const std::uint8_t> inStream, c32bppDIB& cHost, std::size_t streamOffset,
                            std::size_t streamLength)
{
    // Emptying the surface first means that the early returns below leave it empty, too.
    cHost.DestroyDIB();
    // Subtracting after the first test avoids the wrap that streamOffset + streamLength could
    // have.
    if (streamOffset > inStream.size() || streamLength > inStream.size() - streamOffset) return false;
    const auto data = inStream.subspan(streamOffset, streamLength);
    const auto layout = testHeader(data);
    if (!layout) return false;
    bool decoded = false;
    try {
        decoded = decode(data, *layout, cHost);
    } catch (const common::ReadPastEnd&) {
        decoded = false;
    }
    if (!decoded) {
        cHost.DestroyDIB();
        return false;
    }
    // Runs only on a fully decoded picture, since it works on the whole surface and not row by
    // row.
    modParsers::RepairAlpha(cHost);
    cHost.setImageType(c32bppDIB::imgTGA);
    return true;
}

// Damaged TGA data is also answered with NotMine, as LoadStream does not tell it from another
// format.
ReadResult readTgaSlot(const ReaderInput& input, c32bppDIB& surface)
{
    return cTGAparser().LoadStream(input.bytes, surface, input.start, input.length) ? ReadResult::Loaded
                                                                                     : ReadResult::NotMine;
}

}  // namespace tessel::imaging
