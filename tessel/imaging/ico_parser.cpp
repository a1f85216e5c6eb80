/*
 * Reads an icon or cursor directory, picks the entry nearest a wanted size and depth, and decodes
 * it into a 32-bit surface. Loading first validates every directory entry and fills in the offsets
 * that choosing and decoding rely on, so a single bad entry rejects the data. A bitmap entry is
 * decoded here and gets its transparency from its own alpha or its AND mask, while a PNG entry
 * goes to the PNG reader. Icons that arrive as platform images skip the directory and leave one
 * blank entry behind.
 */
#include "tessel/imaging/ico_parser.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/byte_reader.h"
#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/dib_row_decoder.h"
#include "tessel/imaging/mod_parsers.h"
#include "tessel/imaging/png_parser.h"

namespace tessel::imaging {

namespace {
constexpr std::uint8_t kPngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr int kTypeIcon = 1;
constexpr int kTypeCursor = 2;
constexpr int kBadScore = 10000;

int sideOf(std::uint8_t b) { return b == 0 ? 256 : b; }

// An entry smaller than wanted scores negative and double: for 32 wanted, 16 gives -32 and 48
// gives 16. The sign later separates enlarging from shrinking.
int sideScore(int have, int wanted) { return have < wanted ? (have - wanted) * 2 : have - wanted; }

// The AND mask decides: a set bit makes the pixel transparent, a clear one opaque.
// Mask rows are bottom-up like the surface's.
void applyAndMask(const PixelView& view, const std::uint8_t* mask, std::size_t maskStride)
{
    for (int r = 0; r < view.rows; ++r) {
        const std::uint8_t* bits = mask + maskStride * std::size_t(r);
        std::uint8_t* px = view.memRow(r);
        for (int x = 0; x < view.width(); ++x, px += 4) {
            if ((bits[x >> 3] >> (7 - (x & 7))) & 1u) std::memset(px, 0, 4);
            else px[3] = 255;
        }
    }
}

// The entry's own alpha: 0 clears the pixel, partial alpha premultiplies.
void applyOwnAlpha(const PixelView& view)
{
    for (int r = 0; r < view.rows; ++r) {
        std::uint8_t* px = view.memRow(r);
        for (int x = 0; x < view.width(); ++x, px += 4) {
            const std::uint8_t a = px[3];
            if (a == 0) std::memset(px, 0, 4);
            else if (a != 255)
                for (int c = 0; c < 3; ++c) px[c] = modParsers::Premultiply(px[c], a);
        }
    }
}

bool anyAlpha(const PixelView& view)
{
    for (int r = 0; r < view.rows; ++r)
        for (int x = 0; x < view.width(); ++x)
            if (view.memRow(r)[4 * x + 3] != 0) return true;
    return false;
}

void finishAlpha(c32bppDIB& host)
{
    int kind = 0;
    host.setAlpha(modParsers::AnalyseAlpha(host, kind));
}
}  // namespace

const cICOparser::Entry* cICOparser::entry(int index) const
{
    // Callers count from 1, and the null for an index outside the list is what makes the accessors
    // below return 0 or false.
    if (index < 1 || index > IconCount()) return nullptr;
    return &entries_[std::size_t(index - 1)];
}

int cICOparser::Width(int index) const { return entry(index) ? sideOf(entry(index)->width) : 0; }
int cICOparser::Height(int index) const { return entry(index) ? sideOf(entry(index)->height) : 0; }
int cICOparser::bitDepth(int index) const { return entry(index) ? entry(index)->bitCount : 0; }
// The value 255 in planes is a marker set by checkPngEntry, not a plane count; readDirectory gives
// bitmap entries 1.
bool cICOparser::IsIconPNG(int index) const { return entry(index) && entry(index)->planes == 255; }
int cICOparser::ColorCount(int index) const { return entry(index) ? entry(index)->colorCount : 0; }
std::int64_t cICOparser::ColorByteOffset(int index) const
{
    return entry(index) ? entry(index)->colorByteOffset : 0;
}

bool cICOparser::checkPngEntry(std::span<const std::uint8_t> data, Entry& e) const
{
    e.planes = 255;
    // The 26 bytes are the signature (8), chunk length (4), chunk name (4), width and height (4
    // each), bit depth and colour type (1 each).
    if (std::int64_t(e.offset) + 26 > std::int64_t(data.size())) return false;
    const std::uint8_t* p = data.data() + e.offset;
    if (std::memcmp(p, kPngSignature, 8) != 0 || std::memcmp(p + 12, "IHDR", 4) != 0) return false;
    common::ByteReader ihdr(data.subspan(e.offset + 16, 10));
    // A side of 256 is stored as 0, as in the directory. A side outside 1 to 256 keeps the
    // directory's byte and zeroes the bit count, which makes the code below derive it from the PNG
    // header.
    const auto takeSide = [&](std::uint8_t& side, std::uint32_t value) {
        if (value == 256) side = 0;
        else if (value >= 1 && value <= 255) side = static_cast<std::uint8_t>(value);
        else e.bitCount = 0;
    };
    takeSide(e.width, ihdr.u32be());
    takeSide(e.height, ihdr.u32be());
    const int depth = ihdr.u8();
    const int colourType = ihdr.u8();
    if (e.bitCount == 0 && depth != 0) {
        if (depth == 16) e.bitCount = 32;
        else if (colourType == 2) e.bitCount = 24;
        else if (colourType == 4 || colourType == 6) e.bitCount = 32;
        else e.bitCount = depth;
    }
    return e.bitCount > 0;
}

// Works out where the parts lie, taking the sides from the directory entry. The mask is located
// from the entry's end and the colour rows from its start. For 32 x 32 at 4 bits with 744 bytes:
// header 40, table 64, rows 512 and mask 128, so the rows begin at 104 and the mask at 616.
bool cICOparser::checkBitmapEntry(std::span<const std::uint8_t> data, Entry& e) const
{
    const std::int64_t o = e.offset;
    const std::int64_t bytes = e.bytesInRes;
    e.headerSize = common::ByteReader(data.subspan(e.offset, 4)).u32le();
    if (e.headerSize < 40 || e.headerSize > bytes) return false;
    const std::int64_t w = sideOf(e.width);
    const std::int64_t h = sideOf(e.height);
    const int b = e.bitCount;
    const std::int64_t maskSize = modParsers::AlignedRowBytes(1, w) * h;
    const std::int64_t colourSize = modParsers::AlignedRowBytes(b, w) * h;
    e.maskOffset = o + bytes - maskSize;
    e.colorByteOffset = o + e.headerSize + (b < 16 ? (std::int64_t(1) << b) * 4 : 0);
    if (b <= 8) {
        const std::int64_t count = (bytes - colourSize - maskSize - e.headerSize) / 4;
        e.colorCount = static_cast<int>(std::clamp<std::int64_t>(count, 0, std::int64_t(1) << b));
    }
    // Header, colour table, colour rows and mask must follow each other inside the entry.
    return e.maskOffset >= o + e.headerSize && e.colorByteOffset + colourSize <= e.maskOffset;
}

bool cICOparser::readDirectory(std::span<const std::uint8_t> data)
{
    entries_.clear();
    const std::int64_t n = static_cast<std::int64_t>(data.size());
    if (n < 6) return false;
    common::ByteReader header(data);
    const std::uint16_t reserved = header.u16le();
    directoryType_ = header.u16le();
    // Read as signed, so a count above 32767 turns negative and is refused.
    const auto count = static_cast<std::int16_t>(header.u16le());
    if (reserved != 0 || (directoryType_ != kTypeIcon && directoryType_ != kTypeCursor) || count < 1) return false;
    if (n < 6 + 16 * std::int64_t(count)) return false;

    std::vector<Entry> entries(static_cast<std::size_t>(count));
    std::int64_t totalBytes = 0;
    for (Entry& e : entries) {
        e.width = header.u8();
        e.height = header.u8();
        header.skip(4);  // colour count, reserved, planes
        e.bitCount = header.u16le();
        e.bytesInRes = header.u32le();
        e.offset = header.u32le();
        totalBytes += e.bytesInRes;
    }
    if (n < 6 + 16 * std::int64_t(count) + totalBytes) return false;

    for (Entry& e : entries) {
        e.planes = 1;
        if (std::int64_t(e.offset) + 16 > n || std::int64_t(e.offset) + e.bytesInRes > n) return false;
        // Bytes 14 and 15 are the bit count in a bitmap header but the last two letters of IHDR in
        // a PNG, so one look tells them apart.
        const std::uint8_t* at14 = data.data() + e.offset + 14;
        if (at14[0] == 'D' && at14[1] == 'R') {
            if (!checkPngEntry(data, e)) return false;
            continue;
        }
        const int headerBits = at14[0] | (at14[1] << 8);
        // The bitmap's own depth wins over the directory's, a field that holds a hotspot
        // coordinate in cursor files.
        if (headerBits != 0) e.bitCount = headerBits;
        if (e.bitCount == 0 || !checkBitmapEntry(data, e)) return false;
    }
    entries_ = std::move(entries);
    return true;
}

int cICOparser::chooseEntry(int wantedWidth, int wantedHeight, int wantedDepth) const
{
    if (IconCount() == 1) return 1;
    std::vector<int> scores;
    for (int i = 1; i <= IconCount(); ++i) {
        const int bits = bitDepth(i);
        scores.push_back(bits > 32 ? -kBadScore
                                   : sideScore(Width(i), wantedWidth) + sideScore(Height(i), wantedHeight) +
                                         std::abs(wantedDepth - bits));
    }
    // The first pass takes a score of 0 at once, otherwise the lowest positive score, the earlier
    // entry on a tie. With 32 x 32 at 32 bits wanted, a 32-bit entry of 48 x 48 scores 32 and
    // beats one of 16 x 16 at -64.
    int best = 0;
    for (int i = 1; i <= IconCount(); ++i) {
        const int score = scores[std::size_t(i - 1)];
        if (score == 0) return i;
        if (score > 0 && score < kBadScore && (best == 0 || score < scores[std::size_t(best - 1)])) best = i;
    }
    if (best != 0) return best;
    // Reached when the first pass found nothing, typically because the entries are too small. The
    // score closest to 0 then wins, with shallow depths penalised again, and walking backwards
    // favours the later entry on a tie. Depths above 32 exceed 10000 here and cannot win, which
    // leaves entry 1 as the fallback.
    int bestRescore = kBadScore;
    for (int i = IconCount(); i >= 1; --i) {
        const int rescore = std::abs(scores[std::size_t(i - 1)]) + std::abs(32 - bitDepth(i));
        if (rescore < bestRescore) {
            bestRescore = rescore;
            best = i;
        }
    }
    return best == 0 ? 1 : best;
}

bool cICOparser::decodeBitmapEntry(std::span<const std::uint8_t> data, const Entry& e, c32bppDIB& host) const
{
    // Compression of the info header: only uncompressed rows.
    if (common::ByteReader(data.subspan(e.offset + 16, 4)).u32le() != 0) return false;
    if (!host.InitializeDIB(sideOf(e.width), sideOf(e.height))) return false;
    const int b = e.bitCount;
    const std::size_t tableEntries = b < 16 ? std::size_t(e.colorCount == 0 ? 1 << b : e.colorCount) : 0;
    const auto table = data.subspan(std::size_t(e.offset + e.headerSize), tableEntries * 4);
    const auto rows = data.subspan(std::size_t(e.colorByteOffset), std::size_t(e.maskOffset - e.colorByteOffset));
    const PixelView view = host.pixelView();
    if (!decodeDibRows(rows, b, table, view)) return false;

    const bool cursor = isCursor();
    // One non-zero alpha byte is enough to make the entry's alpha authoritative, and its AND mask
    // then goes unread.
    if (b == 32 && anyAlpha(view)) {
        applyOwnAlpha(view);
        host.setImageType(cursor ? c32bppDIB::imgCursorARGB : c32bppDIB::imgIconARGB);
    } else {
        // Fewer bits, or a 32-bit entry whose alpha is all 0 and relies on its mask.
        applyAndMask(view, data.data() + e.maskOffset, std::size_t(modParsers::AlignedRowBytes(1, view.width())));
        host.setImageType(cursor ? c32bppDIB::imgCursor : c32bppDIB::imgIcon);
    }
    finishAlpha(host);
    return true;
}

bool cICOparser::LoadStream(std::span<const std::uint8_t> inStream, int desiredWidth, int desiredHeight,
                            c32bppDIB* cHost, std::size_t streamOffset, std::size_t streamLength, int icoBitDepth,
                            std::int32_t GlobalToken)
{
    entries_.clear();
    // With the offset checked first, the subtractions below cannot wrap, and comparing the length
    // with the remainder avoids an overflowing sum.
    if (streamOffset > inStream.size()) return false;
    if (streamLength == 0) streamLength = inStream.size() - streamOffset;
    if (streamLength > inStream.size() - streamOffset) return false;
    const auto data = inStream.subspan(streamOffset, streamLength);
    try {
        if (!readDirectory(data)) {
            // A refused directory leaves the host untouched, so another reader can still use it.
            entries_.clear();
            return false;
        }
        if (!cHost) return true;
        const int chosen = chooseEntry(desiredWidth < 1 ? 32 : desiredWidth, desiredHeight < 1 ? 32 : desiredHeight,
                                       icoBitDepth);
        const Entry& e = *entry(chosen);
        if (e.planes == 255) {
            // Entry offsets count from the start of the icon data, but this reader gets the whole
            // stream, so streamOffset is added back. Success is judged by whether the host ends up
            // with a picture.
            cPNGparser().LoadStream(inStream, *cHost, streamOffset + e.offset, e.bytesInRes, GlobalToken);
            if (!cHost->hasPicture()) return false;
            cHost->setImageType(c32bppDIB::imgPNGicon);
            return true;
        }
        if (decodeBitmapEntry(data, e, *cHost)) return true;
    } catch (const common::ReadPastEnd&) {
        entries_.clear();
    }
    // Reached after a failed decode or a read past the end; the half-filled surface is dropped.
    if (cHost) cHost->DestroyDIB();
    return false;
}

bool cICOparser::ConvertstdPicTo32bpp(const PlatformIcon& icon, c32bppDIB& cHost)
{
    entries_.clear();
    if (icon.colour.isNull() && icon.mask.isNull()) return false;
    directoryType_ = icon.isCursor ? 0 : kTypeIcon;
    const bool monochrome = icon.colour.isNull();
    const int w = monochrome ? icon.mask.width() : icon.colour.width();
    // A monochrome icon stacks its AND half above its XOR half in one image, so a 32 x 64 mask
    // makes a 32 x 32 icon.
    const int h = monochrome ? icon.mask.height() / 2 : icon.colour.height();
    if (!cHost.InitializeDIB(w, h)) return false;
    const PixelView view = cHost.pixelView();

    if (!monochrome) {
        const QImage colour = icon.colour.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y) std::memcpy(view.pixel(0, y), colour.constScanLine(y), std::size_t(4) * w);
        if (anyAlpha(view)) {
            modParsers::RepairAlpha(cHost);
            cHost.setImageType(icon.isCursor ? c32bppDIB::imgCursorARGB : c32bppDIB::imgIconARGB);
            entries_.push_back({});
            return true;
        }
    } else {
        // DrawIcon over a zeroed surface: the XOR half (below the AND half) shows as is.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (icon.mask.pixelIndex(x, y + h) == 1) std::memset(view.pixel(x, y), 255, 3);
    }
    // A mask smaller than the icon is disregarded and every pixel becomes opaque. A set AND bit
    // clears the pixel even where the XOR half made it white.
    const bool haveMask = !icon.mask.isNull() && icon.mask.width() >= w && icon.mask.height() >= h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* px = view.pixel(x, y);
            if (haveMask && icon.mask.pixelIndex(x, y) == 1) std::memset(px, 0, 4);
            else px[3] = 255;
        }
    cHost.setImageType(icon.isCursor ? c32bppDIB::imgCursor : c32bppDIB::imgIcon);
    finishAlpha(cHost);
    // The blank entry makes IconCount report 1 for the converted icon.
    entries_.push_back({});
    return true;
}

ReadResult readIcoSlot(const ReaderInput& input, c32bppDIB& surface)
{
    return cICOparser().LoadStream(input.bytes, input.iconCx, input.iconCy, &surface, input.start, input.length,
                                   input.iconBitDepth, input.gdiToken)
               ? ReadResult::Loaded
               : ReadResult::NotMine;
}

}  // namespace tessel::imaging
