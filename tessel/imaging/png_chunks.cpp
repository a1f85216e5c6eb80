/*
 * Splits a PNG into chunks and either collects what the decoder needs or estimates whether the
 * data can fill the picture at all. One walker checks the framing and passes chunks to a callback,
 * which may stop it. The reader depends on chunk order: palette and transparency are interpreted
 * by the last header accepted so far, and as grey until one arrives. The estimate shares the
 * header check but tests no checksums and copies no image data.
 */
#include "tessel/imaging/png_chunks.h"

#include "common/byte_reader.h"
#include "common/image_limits.h"
#include "tessel/imaging/zlib_api.h"

#include <algorithm>
#include <cstring>

namespace tessel::imaging::png {

namespace {

constexpr std::uint32_t kLargestChunk = 0x7FFFFFFF;
constexpr std::size_t kHeaderLength = 13;

bool isType(std::span<const std::uint8_t> type, const char* name) { return std::memcmp(type.data(), name, 4) == 0; }

bool parseHeader(std::span<const std::uint8_t> data, Header& header)
{
    if (data.size() < kHeaderLength) return false;
    common::ByteReader in(data);
    Header h;
    // Sizes of 2^31 and up turn negative here and fail the test for positive sizes below.
    h.width = static_cast<std::int32_t>(in.u32be());
    h.height = static_cast<std::int32_t>(in.u32be());
    h.bitDepth = in.u8();
    h.colorType = in.u8();
    const std::uint8_t compression = in.u8();
    const std::uint8_t filter = in.u8();
    h.interlace = in.u8();
    if (h.width <= 0 || h.height <= 0 || !common::png::definedMethods(compression, filter, h.interlace)) return false;
    if (!isStandardPair(h.colorType, h.bitDepth)) return false;
    // Both the filtered data and the surface must stay within the shared cap.
    if (!common::checkedImageBytes(h.width, h.height, 32) || expectedDataSize(h) > common::kMaxImageBytes)
        return false;
    // Written only on success, so a refused header leaves the caller's earlier one intact.
    header = h;
    return true;
}

void takeTransparency(std::span<const std::uint8_t> data, Document& doc)
{
    doc.transparency.assign(data.begin(), data.end());
    doc.transparencyKey = -1;
    switch (doc.header.colorType) {
    case Palette:
        doc.transparency.resize(256, 255);  // a longer table keeps its first 256 entries
        doc.transparencyKey = 0;
        break;
    case Rgb:
        // Samples are stored as 16 bits, high byte first, so the low bytes sit at 1, 3 and 5: 00
        // 10 00 20 00 30 gives 0x102030.
        if (data.size() >= 6) doc.transparencyKey = data[5] | data[3] << 8 | data[1] << 16;
        break;
    default:  // grey, also before any IHDR
        if (data.size() >= 2) doc.transparencyKey = data[1];
        break;
    }
}

struct Chunk {
    // Kept as one span because the CRC covers type and data but not the length. It points into the
    // file's bytes, which must outlive the chunk.
    std::span<const std::uint8_t> typeAndData;
    std::uint32_t storedCrc = 0;

    std::span<const std::uint8_t> type() const { return typeAndData.first(4); }
    std::span<const std::uint8_t> data() const { return typeAndData.subspan(4); }
};

enum class WalkEnd { Iend, ChunkPastEnd, Failed };

// Hands each chunk behind the signature up to IEND to `visit`, which answers whether
// to go on. Failed: the input ends before IEND, a length is out of range, or `visit` stopped.
template <class Visit>
WalkEnd walkChunks(std::span<const std::uint8_t> file, Visit visit)
{
    if (file.size() < kSignature.size()) return WalkEnd::Failed;
    common::ByteReader in(file);
    in.seek(kSignature.size());
    for (;;) {
        if (in.remaining() < 8) return WalkEnd::Failed;
        const std::uint32_t length = in.u32be();
        // Type, data and CRC must still fit. The sum is taken in 64 bits, since length 0xFFFFFFFF
        // plus 8 would wrap to 7 in 32.
        if (std::uint64_t(length) + 8 > in.remaining()) return WalkEnd::ChunkPastEnd;
        if (length > kLargestChunk) return WalkEnd::Failed;
        // Braced initialisers are evaluated left to right, so the data is read before the CRC that
        // follows it.
        const Chunk chunk{in.bytes(std::size_t(length) + 4), in.u32be()};
        if (isType(chunk.type(), "IEND")) return WalkEnd::Iend;
        if (!visit(chunk)) return WalkEnd::Failed;
    }
}

}  // namespace

std::optional<Document> readChunks(std::span<const std::uint8_t> file, ZlibApi* zlib)
{
    const bool testCrc = zlib != nullptr && zlib->exports("crc32");
    Document doc;
    doc.imageData.reserve(file.size());  // all IDAT data together is shorter than the file
    const auto takeChunk = [&](const Chunk& chunk) {
        const auto type = chunk.type();
        const auto data = chunk.data();
        auto crcMatches = [&] {
            return !testCrc || chunk.storedCrc == 0 || chunk.storedCrc == zlib->crc32(0, chunk.typeAndData);
        };
        // Empty chunks are passed over before any type test, so an empty IHDR or PLTE keeps the
        // earlier one.
        if (data.empty()) return true;
        if (isType(type, "IHDR")) {
            if (!crcMatches() || !parseHeader(data, doc.header)) return false;
            doc.hasHeader = true;
        } else if (isType(type, "PLTE")) {
            if (doc.header.colorType == Grey || doc.header.colorType == GreyAlpha) return true;
            if (!crcMatches() || data.size() % 3 != 0) return false;
            doc.palette.assign(data.begin(), data.end());
        } else if (isType(type, "tRNS")) {
            // A tRNS with a wrong CRC is dropped and the walk goes on, while a mismatch in the
            // other tested chunks ends the read.
            if (doc.header.colorType == GreyAlpha || doc.header.colorType == Rgba || !crcMatches()) return true;
            takeTransparency(data, doc);
        } else if (isType(type, "IDAT")) {
            if (!crcMatches()) return false;
            doc.imageData.insert(doc.imageData.end(), data.begin(), data.end());
        }
        return true;
    };
    // A document can come back without a header or image data, so the caller has to check both.
    if (walkChunks(file, takeChunk) != WalkEnd::Iend) return std::nullopt;
    return doc;
}

bool promisesMoreThanItHolds(std::span<const std::uint8_t> file)
{
    Header header;
    bool hasHeader = false;
    bool refusedHeader = false;
    std::int64_t imageData = 0;
    const auto measure = [&](const Chunk& chunk) {
        if (isType(chunk.type(), "IHDR")) {
            hasHeader = parseHeader(chunk.data(), header);
            // The last IHDR decides: an accepted one after a refused one clears the flag.
            refusedHeader = !hasHeader;
        }
        if (isType(chunk.type(), "IDAT")) imageData += static_cast<std::int64_t>(chunk.data().size());
        return true;
    };
    if (walkChunks(file, measure) == WalkEnd::ChunkPastEnd) return true;
    // A header refused here may still be one Qt takes, and then allocates up to the cap
    // for, whatever the data holds.
    if (refusedHeader) return true;
    // A walk that ended as Failed still gets here and is judged by the chunks seen before it
    // stopped. Without an IHDR the answer is false.
    return hasHeader && common::png::beyondDeflateRatio(expectedDataSize(header), imageData);
}

}  // namespace tessel::imaging::png
