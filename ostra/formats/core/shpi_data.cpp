// TSHPIData: construction, the load routines, entry records and palettes.

#include "ostra/formats/core/shpi_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "common/image_limits.h"
#include "ostra/formats/core/bmp.h"
#include "ostra/formats/core/core_globals.h"
#include "ostra/formats/core/dxt.h"
#include "ostra/formats/core/file_type.h"
#include "ostra/formats/core/huff.h"
#include "ostra/formats/core/in_file.h"
#include "ostra/formats/core/lzss.h"
#include "ostra/formats/core/picture_helpers.h"
#include "ostra/formats/core/raw_reads.h"
#include "ostra/formats/core/shpi_rows.h"
#include "ostra/formats/core/shpi_types.h"

namespace ostra {
namespace {

// Four bytes must exist from at on; nothing is checked here. The top byte is widened to unsigned
// before its shift, since a value of 128 or more would not fit a signed int.
std::uint32_t le32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t(bytes[at + 3]) << 24;
}

// The directory record of entry index (from 1) and the entry's block header lie inside the image.
bool entryRecordsInside(std::span<const std::uint8_t> image, int index)
{
    // The size test comes first because the entry count at byte 8 can be read only once the header
    // is known to be there.
    if (image.size() < TShpiFileHeader::kSize || index < 1 || std::uint32_t(index) > le32(image, 8)) return false;
    const std::size_t record = TShpiFileHeader::kSize + TShpiDirEntry::kSize * std::size_t(index - 1);
    if (record + TShpiDirEntry::kSize > image.size()) return false;
    const std::uint32_t offset = le32(image, record + 4);
    // Added in 64 bits so that an offset near the 32-bit limit cannot wrap round and pass.
    return std::uint64_t(offset) + TShpiBlockHeader::kSize <= image.size();
}

bool acceptedMagic(const std::array<char, 4>& magic)
{
    const std::string_view text(magic.data(), magic.size());
    return text == "SHPI" || text == "SHPN" || text == "SHPP" || text == "SHPS" || text == "SHPX";
}

// A 5-bit component to 8 bits: round(c * 8.2258), which is round(c * 255 / 31) for every c.
std::uint8_t expand5(unsigned c) { return static_cast<std::uint8_t>(std::lround(c * 8.2258)); }

// Reading past the end gives 0, so a palette cut off by the end of the image is filled up with
// zero bytes instead of failing.
std::uint8_t byteAt(std::span<const std::uint8_t> bytes, std::size_t i) { return i < bytes.size() ? bytes[i] : 0; }

unsigned wordAt(std::span<const std::uint8_t> bytes, std::size_t i) { return byteAt(bytes, i) | byteAt(bytes, i + 1) << 8; }

}  // namespace

TSHPIData::TSHPIData(MessageSink& sink) : PaletteHelper(sink), sink_(sink), picture_(100, 100, PixelFormat::pf8)
{
    AlphaData.fill(255);
}

Block TSHPIData::SaveToStream() const { return saveBmp(picture_); }

// Loads one entry, counted from 1, from a plain or packed SHPI at offset. It answers false for
// packed data that does not unpack fully, for an unaccepted magic and for entry records outside
// the image; another file kind throws, and exceptions from ReadEntry pass through. FileHeader and
// ShpiMemory may already hold the new file when the answer is false.
bool TSHPIData::LoadFromShpiFile(const std::filesystem::path& path, std::int64_t offset, std::int64_t size, int index)
{
    ShpiMemory.clear();
    const TFileKind kind = Ostra_FileType(path, offset);
    if (kind == TFileKind::fkShpi) {
        FileHeader = TShpiFileHeader::parse(InFile(path).readExact(offset, TShpiFileHeader::kSize));
        // The size argument plays no part for a plain image: passing 0 makes Ostra_ReadBlock use
        // the length stored in the header.
        ShpiMemory = Ostra_ReadBlock(path, offset, 0);
    } else if (kind == TFileKind::fkLzssShpi || kind == TFileKind::fkHuffShpi) {
        const InFile file(path);
        if (size == 0) size = file.size();
        const Block packed = file.readExact(offset, size);
        if (packed.size() < 5) return false;
        // Bytes 2 to 4 give the unpacked length, high byte first, hence the minimum of 5 bytes
        // above. 01 02 03 means 66051.
        Block unpacked(std::size_t(packed[2]) << 16 | std::size_t(packed[3]) << 8 | packed[4]);
        const UnpackResult result = kind == TFileKind::fkLzssShpi ? Ostra_LzssUnpack(packed, unpacked) : huffUnpack(packed, unpacked);
        // An image that unpacks only in part is refused, whereas ReadEntry accepts an entry's own
        // LZSS pixels as far as they unpack.
        if (!result.complete || unpacked.size() < TShpiFileHeader::kSize) return false;
        FileHeader = TShpiFileHeader::parse(unpacked);
        ShpiMemory = std::move(unpacked);
    } else {
        throw EOstraFileTypeError();
    }
    NumObjects = static_cast<int>(FileHeader.entryCount);
    DirectoryIdentifier.assign(FileHeader.directoryId.data(), FileHeader.directoryId.size());
    // Asked here so that a bad index answers false; ReadEntry makes the same test but throws.
    if (!acceptedMagic(FileHeader.magic) || !entryRecordsInside(ShpiMemory, index)) return false;
    ReadEntry(ShpiMemory, index);
    return true;
}

// Takes the first entry of an SHPI image or a whole BMP, told apart by the first two bytes. Other
// input leaves everything as it was, without an error. FileHeader and ShpiMemory are not updated
// on this path.
void TSHPIData::LoadFromStream(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() >= 2 && bytes[0] == 'S' && bytes[1] == 'H') ReadEntry(bytes, 1);
    else if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') picture_ = loadBmp(bytes);
}

// The colour table is taken aside before create and put back afterwards if the indexed format
// stays the same. An indexed entry without a palette of its own thus keeps the colours of the one
// before it.
void TSHPIData::setPictureSize(int width, int height, PixelFormat format)
{
    const bool sameIndexed = format == picture_.format() && isIndexed(format);
    ColorTable table = sameIndexed ? picture_.colorTable() : ColorTable{};
    picture_.create(width, height, format);
    if (sameIndexed) picture_.setColorTable(std::move(table));
}

// Checks that enough pixel data is present, makes the picture unless the DXT decoder will, and
// answers the bytes per pixel, which ReadEntry and readPalette use further. EntryHeader and
// S3TCPackType must already belong to this entry.
int TSHPIData::takePixelType(std::uint8_t lowType, std::size_t dataBytes)
{
    const int width = EntryHeader.width;
    const int height = EntryHeader.height;
    // A cut-short entry (rows or DXT blocks) keeps its missing part zero only while
    // enough of it is present; checked before the picture is made.
    const auto refuseCutShort = [&](std::size_t needed, PixelFormat shown) {
        // A row is rounded up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, and (120 +
        // 31) / 32 * 4 = 16 bytes.
        const std::size_t pictureBytes = (std::size_t(width) * storageBits(shown) + 31) / 32 * 4 * std::size_t(height);
        if (!common::keepsCutShortPicture(static_cast<std::int64_t>(dataBytes), static_cast<std::int64_t>(needed),
                                          static_cast<std::int64_t>(pictureBytes)))
            throw OstraFormatError("SHPI: the entry's pixel data is cut short");
    };
    const auto refuseCutShortDxt = [&] {
        const S3tcPackKind kind = S3TCPackType == 3 ? S3tcPackKind::Dxt3 : S3tcPackKind::Dxt1;
        refuseCutShort(dxtLevelSize(width, height, kind), kind == S3tcPackKind::Dxt3 ? PixelFormat::pf32 : PixelFormat::pf24);
    };
    const auto set = [&](PixelFormat format, int bytes, bool paletteExists) {
        PaletteExists = paletteExists;
        if (holdsDxt()) {
            // The DXT decoder makes the picture in its own format.
            refuseCutShortDxt();
            return bytes;
        }
        refuseCutShort(shpirows::storedRowBytes(lowType, width, bytes) * std::size_t(height), format);
        setPictureSize(width, height, format);
        return bytes;
    };
    if (shpi::isPaletteOnlyEntry(lowType)) {  // the picture is its 256 x 256 swatch
        setPictureSize(256, 256, PixelFormat::pf8);
        PaletteExists = true;
        return 1;
    }
    switch (lowType) {
    // The 4-bit types answer 1 byte too, because the pf8 picture they are shown in holds one index
    // per byte.
    case shpi::kPixel4Bit16Colors:
    case shpi::kPixel8BitEvenRows:
    case shpi::kPixel4Bit:
    case shpi::kPixel8Bit: return set(PixelFormat::pf8, 1, true);
    case shpi::kPixelX1B5G5R5:
    case shpi::kPixelA4R4G4B4:
    case shpi::kPixelA1R5G5B5: return set(PixelFormat::pf15, 2, false);
    case shpi::kPixelRgb24:
    case shpi::kPixelBgr24: return set(PixelFormat::pf24, 3, false);
    case shpi::kPixelDxt1:
    case shpi::kPixelDxt3: return set(PixelFormat::pf16, 2, false);
    // Raw rows name no format of their own: the picture keeps the one it had, and PaletteExists is
    // left alone.
    case shpi::kPixelRawRows:
        if (holdsDxt()) {
            refuseCutShortDxt();
            return 1;
        }
        refuseCutShort(shpirows::storedRowBytes(lowType, width, 1) * std::size_t(height), picture_.format());
        setPictureSize(width, height, picture_.format());
        return 1;
    case shpi::kPixelR5G6B5: return set(S3TCPackType != 0 ? PixelFormat::pf15 : PixelFormat::pf16, 2, false);
    case shpi::kPixel1Bit: return set(PixelFormat::pf1, 0, false);
    case shpi::kPixelBgra32: return set(PixelFormat::pf32, 4, false);
    default: throw EOstraBitFormatError();
    }
}

// Reads an entry in a fixed order: directory record, block header, pack kind, picture, pixels,
// palette. The palette comes last because it is applied to the picture made before it. When a step
// throws, fields set earlier already describe the new entry.
void TSHPIData::ReadEntry(std::span<const std::uint8_t> image, int index)
{
    if (!entryRecordsInside(image, index))
        throw OstraFormatError("SHPI: entry " + std::to_string(index) + " lies outside the image");
    DirEntry = TShpiDirEntry::parse(image.subspan(TShpiFileHeader::kSize + TShpiDirEntry::kSize * std::size_t(index - 1)));
    DIBName.assign(DirEntry.name.data(), DirEntry.name.size());
    DIBOff = DirEntry.offset;
    EntryHeader = TShpiBlockHeader::parse(image.subspan(static_cast<std::size_t>(DIBOff)));
    const std::span<const std::uint8_t> afterHeader = image.subspan(static_cast<std::size_t>(DIBOff) + TShpiBlockHeader::kSize);
    DIBType = EntryHeader.blockType;
    XPos = EntryHeader.xPos;
    YPos = EntryHeader.yPos;
    // The top four bits of the y position carry this count: 0x3005 gives 3. YPos itself is not
    // masked.
    Mipmaps = static_cast<std::uint8_t>(YPos >> 12);
    IsPacked = false;
    S3TCPackType = 0;
    PalOff = static_cast<std::int32_t>(EntryHeader.nextOffset);
    if (EntryHeader.packed()) {
        S3TCPackType = static_cast<std::uint8_t>(s3tcPackKind(afterHeader));
        IsPacked = true;
    }
    // Without bit 7 a packed type matches its unpacked form, so 0xE0 is treated like 0x60. DIBType
    // keeps the full byte, which the tests further down need.
    const std::uint8_t lowType = DIBType & 0x7F;
    // These hold DXT blocks whatever the word after the header says.
    if (lowType == shpi::kPixelDxt1 || lowType == shpi::kPixelDxt3) {
        S3TCPackType = lowType == shpi::kPixelDxt1 ? 1 : 3;
        IsPacked = true;
    }
    EntryBlockOffset = static_cast<std::size_t>(DIBOff);

    // An unpacked 0x42 block starting "BM" holds a whole BMP file.
    if (DIBType == shpi::kPixelX1B5G5R5 && image[static_cast<std::size_t>(DIBOff) + 1] == 'M') {
        const std::size_t available = image.size() - static_cast<std::size_t>(DIBOff);
        // The BMP states its own length at byte 2; it is limited to the bytes left, so too large a
        // figure cannot reach past the image.
        const std::size_t length = std::min<std::size_t>(le32(image, static_cast<std::size_t>(DIBOff) + 2), available);
        picture_ = loadBmp(image.subspan(static_cast<std::size_t>(DIBOff), length));
        // EntryHeader was parsed from the BMP's own first bytes, so its width and height mean
        // nothing until they are replaced here.
        EntryHeader.width = static_cast<std::uint16_t>(picture_.width());
        EntryHeader.height = static_cast<std::uint16_t>(picture_.height());
        PaletteExists = false;
        BitsPerPixel = 16;
        return;
    }

    // The bytes the decoder reads, which the cut-short check counts: DXT blocks behind
    // the pack header (the unpacked types 0x60-0x62 have none), or what an LZSS stream
    // really unpacks to, whatever size it declares.
    Block unpacked;
    // When the pixels are unpacked this is only a view into unpacked, which is therefore declared
    // out here to live until decodePixels is done.
    std::span<const std::uint8_t> pixelData = afterHeader;
    if (holdsDxt()) {
        // DIBType is compared with bit 7 still in it: 0x60 lies inside the range and its blocks
        // follow the header at once, while 0xE0 lies above it and has a pack header to skip.
        const bool behindPackHeader = DIBType < shpi::kPixelDxt1 || DIBType > shpi::kPixelRawRows;
        // The minimum turns an entry shorter than the pack header into an empty span; a subspan
        // starting past the end would be undefined.
        pixelData = afterHeader.subspan(std::min(behindPackHeader ? kS3tcPackHeaderSize : 0, afterHeader.size()));
    } else if (IsPacked && !shpi::isPaletteOnlyEntry(lowType)) {
        unpacked = lzssUnpackPresent(afterHeader);
        pixelData = unpacked;
    }
    // Must run before decodePixels, since it refuses data cut too short and sets the picture's
    // size and format.
    const int bytesPerPixel = takePixelType(lowType, pixelData.size());
    BitsPerPixel = static_cast<std::uint8_t>(8 * bytesPerPixel);
    decodePixels(pixelData, lowType);
    readPalette(image, bytesPerPixel);
    if (coreGlobals().shpiDisplayTransparent && (lowType == shpi::kPixelDxt3 || lowType == shpi::kPixelBgra32))
        blendOverCheckerboard();
}

void TSHPIData::readPalette(std::span<const std::uint8_t> image, int bytesPerPixel)
{
    std::int64_t next = EntryHeader.nextOffset;
    // With bit 23 set, the distance to the palette comes from signedNext. The value in next serves
    // only the end test below and is rebuilt as the size of the pixels: 64 x 32 at 1 byte gives
    // 2048.
    if (next & 0x800000) {
        PalOff = EntryHeader.signedNext();
        next = std::int64_t(EntryHeader.width) * EntryHeader.height * bytesPerPixel;
    }
    // A following block that would start in the last 16 bytes counts as no palette: in an image of
    // 1000 bytes that means from 984 on. PaletteData and the picture's colours then stay as they
    // are.
    if (DIBOff + next >= std::int64_t(image.size()) - 16) return;

    const std::int64_t at = DIBOff + PalOff;
    if (at < 0 || at + std::int64_t(TShpiBlockHeader::kSize) > std::int64_t(image.size()))
        throw OstraFormatError("SHPI: the palette block lies outside the image");
    PaletteHeader = TShpiBlockHeader::parse(image.subspan(static_cast<std::size_t>(at)));
    PalType = PaletteHeader.blockType;
    // A pixel type here means the block is not a palette, so the PaletteExists set by
    // takePixelType is taken back.
    if (PalType >= shpi::kFirstPixelType) {
        PaletteExists = false;
        return;
    }
    PaletteBlockOffset = static_cast<std::size_t>(at);
    decodePalette(image.subspan(static_cast<std::size_t>(at) + TShpiBlockHeader::kSize), PaletteHeader);
}

void TSHPIData::decodePalette(std::span<const std::uint8_t> entries, const TShpiBlockHeader& header)
{
    const ShpiPaletteType* type = findPaletteType(header.blockType);
    if (type == nullptr) throw EOstraPaletteError();

    std::array<ColorEntry, 256> palette{};
    // Where the type allows it, the header's width is the number of entries. 0 stands for 256,
    // larger values are cut to 256, and entries past the count stay zero in all four components.
    const std::size_t count = type->entriesFromWidth && header.width != 0 ? std::min<std::size_t>(header.width, 256) : 256;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = i * type->entryBytes;
        // Read for every layout, though only the 16-bit ones use it; wordAt allows this even past
        // the end.
        const unsigned word = wordAt(entries, at);
        const auto alphaBit = [](unsigned bit) { return static_cast<std::uint8_t>(bit ? 255 : 0); };
        switch (type->layout) {
        // Entries are filled in the order blue, green, red, alpha, so the three stored bytes are
        // taken back to front.
        case ShpiPaletteLayout::Rgb24: palette[i] = {byteAt(entries, at + 2), byteAt(entries, at + 1), byteAt(entries, at), 255}; break;
        case ShpiPaletteLayout::A1B5G5R5:
            palette[i] = {expand5((word >> 10) & 31), expand5((word >> 5) & 31), expand5(word & 31), alphaBit(word >> 15)};
            break;
        case ShpiPaletteLayout::R5G5A1B5:
            // Bit 5 is the alpha and green sits above it: 0xF820 gives red 255, green 0, blue 0
            // and alpha 255.
            palette[i] = {expand5(word & 31), expand5((word >> 6) & 31), expand5(word >> 11), alphaBit((word >> 5) & 1)};
            break;
        case ShpiPaletteLayout::Bgra32:
            palette[i] = {byteAt(entries, at), byteAt(entries, at + 1), byteAt(entries, at + 2), byteAt(entries, at + 3)};
            break;
        case ShpiPaletteLayout::Word565Zero8:
            // The word is split as for R5G5A1B5, but bit 5 is dropped and alpha comes from the
            // entry's fourth byte. 0x07E0 gives green 31, expanded to 255.
            palette[i] = {expand5(word & 31), expand5((word >> 6) & 31), expand5(word >> 11), byteAt(entries, at + 3)};
            break;
        case ShpiPaletteLayout::A1R5G5B5:
            palette[i] = {expand5(word & 31), expand5((word >> 5) & 31), expand5((word >> 10) & 31), alphaBit(word >> 15)};
            break;
        }
    }
    // Stored before it is applied, so GetPaletteData later answers the palette as decoded from the
    // entry.
    PaletteData = palette;
    PaletteHelper.ApplyPalette(picture_, PaletteHelper.CreatePaletteFrom(PaletteData, 0, 256));
}

// Mixes each pixel's colour with a checker background by its alpha and leaves the alpha byte
// alone. The picture itself is changed, so SaveToStream then gives the mixed colours, and a second
// run would mix the background in again.
void TSHPIData::blendOverCheckerboard()
{
    if (picture_.format() != PixelFormat::pf32) return;
    for (int y = 0; y < picture_.height(); ++y) {
        std::uint8_t* p = picture_.scanLine(y);
        for (int x = 0; x < picture_.width(); ++x, p += 4) {
            const std::uint8_t background = checkerCell(x, y, 32);
            for (int k = 0; k < 3; ++k) p[k] = blendOver(p[k], p[3], background);
        }
    }
}

void TSHPIData::GetPaletteData(std::span<ColorEntry, 256> dest) const { std::copy(PaletteData.begin(), PaletteData.end(), dest.begin()); }

// Recolours the picture only. PaletteData is not touched, so GetPaletteData goes on answering the
// entry's own palette.
void TSHPIData::ApplyPaletteData(std::span<const ColorEntry, 256> source)
{
    PaletteHelper.ApplyPalette(picture_, PaletteHelper.CreatePaletteFrom(source, 0, 256));
}

void TSHPIData::SetAlphaData(std::span<const std::uint8_t, 256> source) { std::copy(source.begin(), source.end(), AlphaData.begin()); }

}  // namespace ostra
