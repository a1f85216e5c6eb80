#include "ostra/formats/core/gif.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "common/byte_writer.h"
#include "ostra/formats/core/lsb_bit_writer.h"
#include "ostra/formats/core/picture_helpers.h"

namespace ostra {

namespace {

constexpr unsigned kMaxCodeBits = 12;
constexpr unsigned kCodeLimit = 1u << kMaxCodeBits;

// The strings of the LZW table as (prefix code, next index) -> code, open addressing.
class LzwTable {
public:
    void clear() { slots_.fill(kEmpty); }
    // The code of (prefix, index), or -1.
    int find(unsigned prefix, unsigned index) const
    {
        const std::uint32_t key = keyOf(prefix, index);
        for (std::size_t at = hash(key);; at = (at + 1) % kSlots) {
            if (slots_[at] == kEmpty) return -1;
            if ((slots_[at] >> 12) == key) return int(slots_[at] & 0xFFF);
        }
    }
    void add(unsigned prefix, unsigned index, unsigned code)
    {
        const std::uint32_t key = keyOf(prefix, index);
        std::size_t at = hash(key);
        while (slots_[at] != kEmpty) at = (at + 1) % kSlots;
        slots_[at] = (key << 12) | code;
    }

private:
    // Twice the largest table, so probes stay short.
    static constexpr std::size_t kSlots = 8209;
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    static std::uint32_t keyOf(unsigned prefix, unsigned index) { return (prefix << 8) | index; }
    static std::size_t hash(std::uint32_t key) { return (std::size_t(key) * 2654435761u) % kSlots; }
    std::array<std::uint32_t, kSlots> slots_{};
};

// LZW codes of the indices, LSB first. The encoder adds each entry one code
// before the decoder does, so it widens once the entry just added is numbered
// 2^width: the decoder then reaches that width for the next code.
std::vector<std::uint8_t> lzwEncode(const std::vector<std::uint8_t>& indices, unsigned minCodeSize)
{
    const unsigned clearCode = 1u << minCodeSize;
    const unsigned endCode = clearCode + 1;
    LsbBitWriter out;
    LzwTable table;
    unsigned width = minCodeSize + 1;
    unsigned nextCode = endCode + 1;
    auto restart = [&] {
        table.clear();
        width = minCodeSize + 1;
        nextCode = endCode + 1;
    };
    // A code is followed by an entry of its own in the decoder, the last one included.
    auto emit = [&](unsigned code) {
        out.write(code, width);
        if (nextCode == (1u << width) && width < kMaxCodeBits) ++width;
    };
    restart();
    out.write(clearCode, width);
    unsigned prefix = indices.front();
    for (std::size_t i = 1; i < indices.size(); ++i) {
        const unsigned index = indices[i];
        const int found = table.find(prefix, index);
        if (found >= 0) {
            prefix = unsigned(found);
            continue;
        }
        emit(prefix);
        table.add(prefix, index, nextCode++);
        if (nextCode == kCodeLimit) {
            out.write(clearCode, width);
            restart();
        }
        prefix = index;
    }
    emit(prefix);
    out.write(endCode, width);
    return out.finish();
}

}  // namespace

Block writeGif(const Bitmap& picture)
{
    const PixelFormat format = picture.format();
    if (!isIndexed(format)) throw std::invalid_argument("writeGif: the picture must have 1, 4 or 8 bits per pixel");
    if (picture.isEmpty()) throw std::invalid_argument("writeGif: the picture is empty");

    std::vector<std::uint8_t> indices;
    indices.reserve(std::size_t(picture.width()) * std::size_t(picture.height()));
    unsigned largest = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const std::uint8_t* row = picture.scanLine(y);
        for (int x = 0; x < picture.width(); ++x) {
            const auto index = static_cast<std::uint8_t>(indexAt(row, x, format));
            largest = std::max<unsigned>(largest, index);
            indices.push_back(index);
        }
    }
    const std::size_t needed = std::max<std::size_t>(picture.colorTable().size(), largest + 1);
    unsigned tableBits = 1;
    while ((std::size_t(1) << tableBits) < needed) ++tableBits;

    common::ByteWriter file;
    for (const char c : {'G', 'I', 'F', '8', '7', 'a'}) file.u8(std::uint8_t(c));
    file.u16le(std::uint16_t(picture.width()));
    file.u16le(std::uint16_t(picture.height()));
    file.u8(std::uint8_t(0x80 | ((tableBits - 1) << 4) | (tableBits - 1)));
    file.u8(0);  // background index
    file.u8(0);  // aspect ratio
    for (std::size_t i = 0; i < (std::size_t(1) << tableBits); ++i) {
        const ColorEntry entry = i < picture.colorTable().size() ? picture.colorTable()[i] : ColorEntry{};
        file.u8(entry.r);
        file.u8(entry.g);
        file.u8(entry.b);
    }
    file.u8(0x2C);
    file.u16le(0);
    file.u16le(0);
    file.u16le(std::uint16_t(picture.width()));
    file.u16le(std::uint16_t(picture.height()));
    file.u8(0);  // no local table, not interlaced

    const unsigned minCodeSize = std::max(2u, tableBits);
    file.u8(std::uint8_t(minCodeSize));
    const std::vector<std::uint8_t> codes = lzwEncode(indices, minCodeSize);
    for (std::size_t at = 0; at < codes.size(); at += 255) {
        const std::size_t length = std::min<std::size_t>(255, codes.size() - at);
        file.u8(std::uint8_t(length));
        file.append(std::span(codes).subspan(at, length));
    }
    file.u8(0);
    file.u8(0x3B);
    return std::move(file.bytes());
}

}  // namespace ostra
