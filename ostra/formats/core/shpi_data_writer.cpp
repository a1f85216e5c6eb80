// TSHPIData: writing the entry as a one-entry SHPI image. The whole layout is
// computed first (packing included), then the image is written once.

#include <algorithm>
#include <cstring>

#include "ostra/formats/core/dxt.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/limit_texts.h"
#include "ostra/formats/core/lzss.h"
#include "ostra/formats/core/picture_helpers.h"
#include "ostra/formats/core/replace_file.h"
#include "ostra/formats/core/resample.h"
#include "ostra/formats/core/shpi_data.h"
#include "ostra/formats/core/shpi_rows.h"
#include "ostra/formats/core/shpi_types.h"

namespace ostra {
namespace {

// One directory record follows the file header, so the entry's block starts at this offset.
constexpr std::size_t kImageHeaderBytes = TShpiFileHeader::kSize + TShpiDirEntry::kSize;
constexpr std::size_t kBackwardOffsetBit = 0x800000;  // a next offset with this bit reads as negative

bool isFourBit(std::uint8_t low) { return low == shpi::kPixel4Bit16Colors || low == shpi::kPixel4Bit; }

bool isIndexedType(std::uint8_t low)
{
    // These types get a palette block behind the entry; for the others SaveToShpiStream leaves
    // PaletteHeader as it was.
    return isFourBit(low) || low == shpi::kPixel8BitEvenRows || low == shpi::kPixel8Bit;
}

bool isRawDxtType(std::uint8_t low) { return low == shpi::kPixelDxt1 || low == shpi::kPixelDxt3; }

// The format the rows are taken from; a picture in another format is converted on a copy.
PixelFormat sourceFormat(std::uint8_t low, PixelFormat current)
{
    // The result must agree with what encodeRows reads for the same type: 4 bytes a pixel for the
    // 16-bit colour types it packs itself, one index a pixel for the default.
    switch (low) {
    case shpi::kPixel4Bit16Colors:
    case shpi::kPixel4Bit: return current == PixelFormat::pf4 ? PixelFormat::pf4 : PixelFormat::pf8;
    case shpi::kPixelX1B5G5R5: return PixelFormat::pf15;
    case shpi::kPixelRgb24:
    case shpi::kPixelBgr24: return PixelFormat::pf24;
    case shpi::kPixelA4R4G4B4:
    case shpi::kPixelR5G6B5:
    case shpi::kPixelA1R5G5B5:
    case shpi::kPixelBgra32: return PixelFormat::pf32;
    case shpi::kPixel1Bit: return PixelFormat::pf1;
    case shpi::kPixelRawRows:
        // Raw rows are copied as they stand, so a 15-bit picture keeps its own bit layout instead
        // of being turned into 16-bit.
        return current == PixelFormat::pf15 || current == PixelFormat::pf16 ? current : PixelFormat::pf16;
    case shpi::kPixelDxt1:
    case shpi::kPixelDxt3: return PixelFormat::pf16;
    default: return PixelFormat::pf8;
    }
}

// Levels are made at 32 bits and stored in the type's encoding.
PixelFormat levelFormat(std::uint8_t low)
{
    // Passing pf32 as the current format makes the 4-bit types choose pf8, since a level never
    // starts out as pf4.
    return low == shpi::kPixelRawRows ? PixelFormat::pf16 : sourceFormat(low, PixelFormat::pf32);
}

std::size_t storedRowBytes(std::uint8_t low, int width)
{
    // DXT types get here only when the entry is not held as DXT; their rows are then 16-bit words,
    // matching sourceFormat. An unknown type counts one byte a pixel, matching its pf8 default.
    if (isRawDxtType(low)) return 2 * static_cast<std::size_t>(width);
    if (findPixelType(low) == nullptr) return static_cast<std::size_t>(width);
    return static_cast<std::size_t>(pixelDataSize(low, static_cast<std::uint32_t>(width), 1));
}

int halvings(int width, int height)
{
    // The smaller side decides and rounds up: 5 x 8 goes 5, 3, 2, 1, which is 3 halvings. A side
    // of 1 or 0 gives none.
    int count = 0;
    for (int side = std::min(width, height); side > 1; side = (side + 1) / 2) ++count;
    return count;
}

void putWord(std::uint8_t* out, unsigned word)
{
    // Low byte first, whatever the byte order of the machine.
    out[0] = static_cast<std::uint8_t>(word);
    out[1] = static_cast<std::uint8_t>(word >> 8);
}

// The rows of a picture held in sourceFormat / levelFormat, rowBytes apart.
Block encodeRows(std::uint8_t low, const Bitmap& source, std::size_t rowBytes, bool transparency)
{
    const int width = source.width();
    // The zero fill is needed: the 4-bit case ORs two pixels into each byte, and bytes past the
    // pixels' own are never written.
    Block out(rowBytes * static_cast<std::size_t>(source.height()), 0);
    // Only the pixels' own bytes: stride padding is no part of the picture.
    const std::size_t pixelBytes = (static_cast<std::size_t>(width) * storageBits(source.format()) + 7) / 8;
    // The smaller of the two lengths keeps the plain copy inside both the source row and the
    // stored row.
    const std::size_t copyBytes = std::min(rowBytes, pixelBytes);
    for (int y = 0; y < source.height(); ++y) {
        const std::uint8_t* in = source.scanLine(y);
        std::uint8_t* row = out.data() + rowBytes * static_cast<std::size_t>(y);
        switch (low) {
        case shpi::kPixel4Bit16Colors:
        case shpi::kPixel4Bit:
            // The even pixel goes into the low half, the order decodeRows expects: indexes 1 and 2
            // give 0x21. An index above 15 loses its upper bits.
            for (int x = 0; x < width; ++x)
                row[x / 2] |= static_cast<std::uint8_t>((indexAt(in, x, source.format()) & 0x0F) << ((x & 1) ? 4 : 0));
            break;
        case shpi::kPixelX1B5G5R5: shpirows::swapRedBlue15(in, row, width); break;
        case shpi::kPixelRgb24: shpirows::swapRgb(in, row, width); break;
        case shpi::kPixelA4R4G4B4:
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* p = in + 4 * x;
                // Without transparency each pixel is stored as fully opaque, whatever the alpha
                // byte holds.
                const unsigned alpha = transparency ? p[3] >> 4 : 15;
                // Red 255, green 128, blue 16 with alpha 15 give 0xFF81.
                putWord(row + 2 * x, alpha << 12 | unsigned(p[2] >> 4) << 8 | unsigned(p[1] >> 4) << 4 | unsigned(p[0] >> 4));
            }
            break;
        case shpi::kPixelR5G6B5:
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* p = in + 4 * x;
                // Green keeps 6 bits, the others 5: red 255, green 128, blue 16 become 31, 32, 2
                // and the word 0xFC02.
                putWord(row + 2 * x, unsigned(p[2] >> 3) << 11 | unsigned(p[1] >> 2) << 5 | unsigned(p[0] >> 3));
            }
            break;
        case shpi::kPixelA1R5G5B5:
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* p = in + 4 * x;
                // One bit is left for alpha: 128 and above count as opaque, 127 and below as
                // clear.
                const unsigned alpha = transparency ? p[3] >> 7 : 1;
                putWord(row + 2 * x, alpha << 15 | unsigned(p[2] >> 3) << 10 | unsigned(p[1] >> 3) << 5 | unsigned(p[0] >> 3));
            }
            break;
        default: std::memcpy(row, in, copyBytes);
        }
    }
    return out;
}

// A level of the full-size 32-bit source: filtered when both sides are 2 or
// more, else a plain nearest copy.
Bitmap levelOf(const Bitmap& source32, int width, int height)
{
    if (width < 2 || height < 2) return scaleNearest(source32, width, height);
    Bitmap level(width, height, PixelFormat::pf32);
    ResampleBitmap(source32, level, MitchellFilter, 2);
    return level;
}

// The header is kept apart from the bytes because it goes back into PaletteHeader even when no
// palette is written and bytes stays empty.
struct PaletteBlock {
    TShpiBlockHeader header;
    Block bytes;  // header and entries
};

}  // namespace

std::uint64_t TSHPIData::MipLevelsSize(int width, int height, int packType, int levels, int bytesPerPixel)
{
    // At least one level is asked for, even when levels is 0 or negative.
    const int count = mipLevelCount(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), std::max(levels, 1));
    std::uint64_t total = 0;
    for (int k = 0; k < count; ++k) {
        // Halving comes before adding, so the full-size image is not counted: 8 x 8 as DXT1 with 2
        // levels is 4 x 4 and 2 x 2, one block of 8 bytes each, 16 in all.
        width = (width + 1) / 2;
        height = (height + 1) / 2;
        if (packType == 1 || packType == 3)
            total += dxtLevelSize(width, height, packType == 3 ? S3tcPackKind::Dxt3 : S3tcPackKind::Dxt1);
        else
            total += std::uint64_t(width) * height * bytesPerPixel;
    }
    return total;
}

// Works in a fixed order because each step needs the one before: source rows, pixel data, levels,
// entry size, palette, next offset, then headers and bytes. An OstraLimitError comes before stream
// is touched, but picture_ may already have been converted by then, and Mipmaps lowered if the
// palette distance is the cause.
void TSHPIData::SaveToShpiStream(Block& stream, WriterPlatform platform)
{
    // The top bit of DIBType marks packed data; the lower seven name the pixel type.
    const std::uint8_t low = DIBType & 0x7F;
    const int width = picture_.width();
    const int height = picture_.height();
    const bool dxt = holdsDxt();
    const S3tcPackKind dxtKind = S3TCPackType == 3 ? S3tcPackKind::Dxt3 : S3tcPackKind::Dxt1;

    // The rows' source: the own picture becomes 32-bit for the 16-bit colour types.
    const PixelFormat wanted = dxt ? PixelFormat::pf32 : sourceFormat(low, picture_.format());
    // This conversion outlasts the save. Other mismatches, a 32-bit type or DXT included, are
    // converted on the copy below and leave picture_ alone.
    if (!dxt && wanted == PixelFormat::pf32 && low != shpi::kPixelBgra32) picture_.convertTo(PixelFormat::pf32);
    Bitmap converted;
    if (picture_.format() != wanted) {
        converted = picture_;
        converted.convertTo(wanted);
    }
    // source may refer to picture_ itself, so picture_ must not be converted again until the
    // palette has been taken from source.
    const Bitmap& source = picture_.format() == wanted ? picture_ : converted;

    // Main image.
    Block pixelData;
    std::size_t padding = 0;
    // Packed data (and DXT behind a pack header) has no length the block header tells.
    bool packedData = (DIBType & shpi::kPackedBit) != 0 || (IsPacked && !dxt);
    if (dxt) {
        // Blocks stand bare only when the block type itself names the DXT kind in S3TCPackType;
        // otherwise a pack header in front has to tell the kind and the size.
        const bool packHeader = !((DIBType == shpi::kPixelDxt1 && S3TCPackType == 1) || (DIBType == shpi::kPixelDxt3 && S3TCPackType == 3));
        if (packHeader) {
            packedData = true;
            const auto header = s3tcPackHeader(dxtKind, DIBType, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height));
            pixelData.assign(header.begin(), header.end());
        }
        Block blocks;
        // DXT works on blocks of 4 x 4, so a 5 x 7 picture is padded to 8 x 8 and gives 4 blocks;
        // EntryHeader still records 5 x 7.
        DxtCompress(padToMultipleOf4(source), S3TCPackType, blocks);
        pixelData.insert(pixelData.end(), blocks.begin(), blocks.end());
    } else {
        std::size_t rowBytes = storedRowBytes(low, width);
        // Packed rows of this type have an even length: 3 bytes become 4, the added one zero.
        if (IsPacked && low == shpi::kPixel4Bit16Colors) rowBytes += rowBytes % 2;
        Block rows = encodeRows(low, source, rowBytes, Transparency);
        // The outer remainder turns a padding of 4 into 0: 10 bytes of rows give 2, 12 give none.
        // The size has to be taken here, before rows is moved away.
        if (platform.win9x) padding = (4 - rows.size() % 4) % 4;
        if (IsPacked) LzssCompressStream(rows, pixelData);  // OstraLimitError at 16 MiB passes
        else pixelData = std::move(rows);
    }

    // Mipmap levels, each made from the full-size 32-bit picture.
    const ShpiPixelType* descriptor = findPixelType(low);
    // Types whose descriptor allows no levels get 0. For the rest the smaller side sets the limit:
    // a 16 x 4 picture with Mipmaps 5 gets 2 levels. Mipmaps then takes the number really stored.
    const int levels = descriptor && descriptor->writerLevels ? std::min<int>(Mipmaps, halvings(width, height)) : 0;
    Mipmaps = static_cast<std::uint8_t>(levels);
    Block levelData;
    if (levels > 0) {
        // A copy, since converting picture_ here would change the pixels and colour table that
        // source may still refer to.
        Bitmap source32 = picture_;
        source32.convertTo(PixelFormat::pf32);
        int levelWidth = width;
        int levelHeight = height;
        for (int k = 0; k < levels; ++k) {
            // Rounds up as MipLevelsSize and decodeDxt do; another rounding would put later levels
            // where a reader does not look for them.
            levelWidth = (levelWidth + 1) / 2;
            levelHeight = (levelHeight + 1) / 2;
            Bitmap level = levelOf(source32, levelWidth, levelHeight);
            Block bytes;
            if (dxt) {
                DxtCompress(padToMultipleOf4(level), S3TCPackType, bytes);
            } else {
                level.convertTo(levelFormat(low));
                bytes = encodeRows(low, level, storedRowBytes(low, levelWidth), Transparency);
            }
            levelData.insert(levelData.end(), bytes.begin(), bytes.end());
        }
    }
    // The palette is left out: this is the distance from the entry's block to the palette block,
    // and so also the next offset.
    const std::size_t entrySize = TShpiBlockHeader::kSize + pixelData.size() + padding + levelData.size();

    // The palette block of indexed types.
    PaletteBlock palette;
    // Starts from the header last read or written, so an entry that gets no palette leaves
    // PaletteHeader unchanged.
    palette.header = PaletteHeader;
    if (isIndexedType(low)) {
        if (PalType == 0x2E) sink_.show("Palette type not supported, please report this bug", MessageKind::Plain);
        // A type in the pixel range or unknown to the table gives null; the entry is then written
        // without a palette.
        const ShpiPaletteType* layout = PalType < shpi::kFirstPixelType ? findPaletteType(PalType) : nullptr;
        if (layout != nullptr) {
            const bool fourBit = isFourBit(low);
            // 4-bit types have 16 entries whatever the header says; other types use its width. A
            // width of 0 means 16 or 256 by palette type, and 256 is the ceiling because AlphaData
            // holds no more.
            int count = fourBit ? 16 : PaletteHeader.width;
            // A kept header has its centreX cut to count below, as centreX bounds the loop that
            // writes the entries.
            const bool resetHeader = fourBit || count == 0;
            if (count == 0) count = PalType == shpi::kPaletteA1B5G5R5 ? 16 : 256;
            count = std::min(count, 256);
            TShpiBlockHeader& h = palette.header;
            if (resetHeader) h = TShpiBlockHeader{0, 0, static_cast<std::uint16_t>(count), 1, static_cast<std::uint16_t>(count), 0, 0, 0};
            else h.centreX = std::min<std::uint16_t>(h.centreX, static_cast<std::uint16_t>(count));
            h.blockType = PalType;

            // Entries the loop below does not reach stay zero, yet count in the block's size.
            palette.bytes.assign(paletteBlockSize(PalType, static_cast<std::uint32_t>(count)), 0);
            h.write(palette.bytes);
            const std::size_t entryBytes = layout->entryBytes;
            const ColorTable& table = source.colorTable();
            const auto writeEntry = [&](std::size_t index) {
                // The colour table may be shorter than the palette: missing colours take a default
                // ColorEntry, while alpha still comes from AlphaData.
                const ColorEntry c = index < table.size() ? table[index] : ColorEntry{};
                const std::uint8_t alpha = AlphaData[index];
                std::uint8_t* e = palette.bytes.data() + TShpiBlockHeader::kSize + index * entryBytes;
                const unsigned r5 = c.r >> 3, g5 = c.g >> 3, b5 = c.b >> 3, alphaBit = alpha >> 7;
                switch (layout->layout) {
                case ShpiPaletteLayout::Rgb24: e[0] = c.r, e[1] = c.g, e[2] = c.b; break;
                // Red is in the lowest bits here and the alpha bit stays 0.
                case ShpiPaletteLayout::A1B5G5R5: putWord(e, r5 | g5 << 5 | b5 << 10); break;
                // Alpha sits between green and blue: red 255, green 0, blue 8, alpha 255 give
                // 0xF821.
                case ShpiPaletteLayout::R5G5A1B5: putWord(e, r5 << 11 | g5 << 6 | alphaBit << 5 | b5); break;
                case ShpiPaletteLayout::Word565Zero8:
                    // Bit 5 is set for every entry of this layout; the full alpha goes into the
                    // fourth byte.
                    putWord(e, r5 << 11 | g5 << 6 | 1u << 5 | b5);
                    e[2] = 0;
                    e[3] = alpha;
                    break;
                case ShpiPaletteLayout::A1R5G5B5: putWord(e, alphaBit << 15 | r5 << 10 | g5 << 5 | b5); break;
                case ShpiPaletteLayout::Bgra32: e[0] = c.b, e[1] = c.g, e[2] = c.r, e[3] = alpha; break;
                }
            };
            if (layout->layout == ShpiPaletteLayout::Bgra32) {
                for (int i = 0; i < count; ++i) writeEntry(static_cast<std::size_t>(i));
            } else {
                // p and last are byte offsets into the entries: centreX 16 with 2-byte entries
                // makes last 30 and, from centreY 0, writes 16 entries. Signed arithmetic matters:
                // centreX 0 makes last negative and writes none.
                const std::int64_t last = (std::int64_t(h.centreX) - 1) * std::int64_t(entryBytes);
                for (std::int64_t p = h.centreY; p <= last && p / std::int64_t(entryBytes) < count; p += std::int64_t(entryBytes))
                    writeEntry(static_cast<std::size_t>(p) / entryBytes);
            }
        }
    }

    // The next offset: backward to a palette stored before the entry; 0 when nothing
    // is chained after plain pixel data, as the game's own files have it (an offset
    // there would lead into whatever follows the entry); else the entry's size, which
    // must stay below the bit that reads as backward.
    const bool chained = !palette.bytes.empty() || levels > 0 || packedData;
    std::uint32_t next = chained ? static_cast<std::uint32_t>(entrySize) : 0;
    if (PalOff < 0) {
        // The distance back as a 24-bit two's complement number: PalOff -32 is stored as 0xFFFFE0.
        // It takes precedence over the entry's size.
        next = static_cast<std::uint32_t>(0x1000000 - (-std::int64_t(PalOff) & 0xFFFFFF)) & 0xFFFFFF;
    } else if (entrySize >= kBackwardOffsetBit) {
        // The stored size would read as a negative offset and the palette could not be found;
        // without a palette the link is simply dropped.
        if (!palette.bytes.empty()) throw OstraLimitError(limit_texts::kFshPaletteBeyond8MiB);
        next = 0;
    }

    // Headers as written.
    const std::size_t total = kImageHeaderBytes + entrySize + palette.bytes.size();
    // Cuts a longer name to four characters and fills a shorter one with zero bytes: "AB" becomes
    // A, B, 0, 0.
    const auto fourChars = [](const std::string& text) {
        std::array<char, 4> chars{};
        std::copy_n(text.begin(), std::min<std::size_t>(text.size(), 4), chars.begin());
        return chars;
    };
    NumObjects = 1;
    FileHeader = TShpiFileHeader{{'S', 'H', 'P', 'I'}, static_cast<std::uint32_t>(total), 1, fourChars(DirectoryIdentifier)};
    DirEntry = TShpiDirEntry{fourChars(DIBName), static_cast<std::uint32_t>(kImageHeaderBytes)};
    EntryHeader.blockType = DIBType;
    EntryHeader.nextOffset = next;
    EntryHeader.width = static_cast<std::uint16_t>(width);
    EntryHeader.height = static_cast<std::uint16_t>(height);
    EntryHeader.xPos = XPos;
    // The level count shares this field with the position: YPos 5 with 3 levels is stored as
    // 0x3005, and YPos above 0x0FFF loses its upper bits.
    EntryHeader.yPos = static_cast<std::uint16_t>((YPos & 0x0FFF) | levels << 12);
    PaletteHeader = palette.header;

    // The zero fill also supplies the padding, which is skipped over below and not written.
    stream.assign(total, 0);
    FileHeader.write(stream);
    DirEntry.write(std::span(stream).subspan(TShpiFileHeader::kSize));
    EntryHeader.write(std::span(stream).subspan(kImageHeaderBytes));
    auto at = stream.begin() + kImageHeaderBytes + TShpiBlockHeader::kSize;
    at = std::copy(pixelData.begin(), pixelData.end(), at) + static_cast<std::ptrdiff_t>(padding);
    at = std::copy(levelData.begin(), levelData.end(), at);
    std::copy(palette.bytes.begin(), palette.bytes.end(), at);

    // These now describe stream, no longer the image last read. Without a palette
    // PaletteBlockOffset equals the end of the image and the size is 0.
    EntryBlockOffset = kImageHeaderBytes;
    EntryBlockSize = entrySize;
    PaletteBlockOffset = kImageHeaderBytes + entrySize;
    PaletteBlockSize = palette.bytes.size();
}

void TSHPIData::SaveToShpiFile(const std::filesystem::path& path, WriterPlatform platform)
{
    // The whole image is built in memory first, so an entry that raises OstraLimitError leaves the
    // file at path as it was.
    Block stream;
    SaveToShpiStream(stream, platform);
    replaceFileContent(path, stream);
}

}  // namespace ostra
