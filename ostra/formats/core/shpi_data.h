#pragma once
// One SHPI entry held as a picture with the entry's headers, palette and opacity
// table beside it: read from an SHPI image (plain, LZSS- or HUFF-packed) and
// written back as a one-entry image.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "ostra/formats/core/bitmap.h"
#include "ostra/formats/core/block.h"
#include "ostra/formats/core/message_sink.h"
#include "ostra/formats/core/palettizer.h"
#include "ostra/formats/core/shpi_records.h"

namespace ostra {

// What the writer needs to know of the platform: Windows 9x pads the pixel
// data of an entry to a multiple of 4 bytes.
struct WriterPlatform {
    bool win9x = false;
};

class TSHPIData {
public:
    // The sink receives the writer's messages; the palette helper never makes a window.
    explicit TSHPIData(MessageSink& sink);

    Bitmap& picture() { return picture_; }
    const Bitmap& picture() const { return picture_; }
    // Replaces the picture; the header fields stay.
    void Assign(const Bitmap& bitmap) { picture_ = bitmap; }
    // The picture as a BMP file.
    Block SaveToStream() const;

    // Loads the SHPI image at offset of the file (size bytes when packed, 0: the
    // file's length) into ShpiMemory and reads entry index (from 1). False when
    // the image's magic is not SHPI, SHPN, SHPP, SHPS or SHPX, when the index or
    // the entry's records lie outside the image, or when a packed image does not
    // unpack whole. A file of another kind raises EOstraFileTypeError; file
    // errors raise OstraIoError.
    bool LoadFromShpiFile(const std::filesystem::path& path, std::int64_t offset, std::int64_t size, int index);
    // Reads entry index (from 1) of an image. An index, directory record or block
    // header outside the image raises OstraFormatError; unknown pixel and palette
    // types raise EOstraBitFormatError and EOstraPaletteError, before any picture
    // is made. Rows that end early give a partial picture (the rest reads as zero)
    // while at least an eighth of them is present or the picture is small;
    // otherwise OstraFormatError.
    void ReadEntry(std::span<const std::uint8_t> image, int index);
    // "SH": entry 1 of the bytes (the file header fields are not taken over);
    // "BM": a BMP file; anything else is ignored.
    void LoadFromStream(std::span<const std::uint8_t> bytes);

    // Writes the entry as a one-entry SHPI image into stream (replacing its
    // content) and records the headers, block offsets and sizes as written.
    // Packing 16 MiB or more, or an indexed entry whose palette would lie 8 MiB
    // or more ahead, raises OstraLimitError.
    void SaveToShpiStream(Block& stream, WriterPlatform platform);
    // The same written to a file through a temporary file and a rename.
    void SaveToShpiFile(const std::filesystem::path& path, WriterPlatform platform);
    // Bytes of the levels below a w x h image: n = min(levels, the halvings of
    // the smaller side), at least 1; each level w x h x b, or whole DXT blocks
    // for pack type 1 (8 bytes a block) and 3 (16).
    static std::uint64_t MipLevelsSize(int width, int height, int packType, int levels, int bytesPerPixel);

    void GetPaletteData(std::span<ColorEntry, 256> dest) const;
    // Puts a colour table into the picture (8-bit only); PaletteData stays.
    void ApplyPaletteData(std::span<const ColorEntry, 256> source);
    void SetAlphaData(std::span<const std::uint8_t, 256> source);

    std::string DIBName = "0000";
    bool IsPacked = false;
    std::uint8_t S3TCPackType = 0;  // 1 DXT1, 3 DXT3, 0 none
    std::int64_t DIBOff = 0;
    std::int32_t PalOff = 0;  // from the entry's block header; negative when the palette lies before it
    std::uint8_t DIBType = 0x7B;
    std::string DirectoryIdentifier = "GIMX";
    int NumObjects = 1;
    std::uint8_t PalType = 0x2A;
    bool PaletteExists = true;
    std::uint16_t XPos = 0;
    std::uint16_t YPos = 0;
    std::uint8_t BitsPerPixel = 0;
    std::uint8_t Mipmaps = 0;
    Block ShpiMemory;
    bool ShowAlpha = false;
    bool Transparency = false;
    TPalettizer PaletteHelper;
    std::array<std::uint8_t, 256> AlphaData;
    TShpiBlockHeader EntryHeader;
    TShpiDirEntry DirEntry;
    TShpiFileHeader FileHeader;
    TShpiBlockHeader PaletteHeader;
    // Blue, green, red, alpha after a read.
    std::array<ColorEntry, 256> PaletteData{};
    // Positions in the image last read (ShpiMemory after a file load, the
    // caller's bytes after LoadFromStream) or written.
    std::size_t EntryBlockOffset = 0;
    std::size_t EntryBlockSize = 0;
    std::size_t PaletteBlockOffset = 0;
    std::size_t PaletteBlockSize = 0;

private:
    bool holdsDxt() const { return S3TCPackType == 1 || S3TCPackType == 3; }
    // Bytes per pixel of the decoded type (0 for 1-bit); throws EOstraBitFormatError.
    // dataBytes: the pixel data the decoder will read.
    int takePixelType(std::uint8_t lowType, std::size_t dataBytes);
    // data: DXT blocks, unpacked rows or stored rows, as ReadEntry found them.
    void decodePixels(std::span<const std::uint8_t> data, std::uint8_t lowType);
    void decodeDxt(std::span<const std::uint8_t> data);
    void decodeRows(std::span<const std::uint8_t> data, std::uint8_t lowType);
    void readPalette(std::span<const std::uint8_t> image, int bytesPerPixel);
    void decodePalette(std::span<const std::uint8_t> entries, const TShpiBlockHeader& header);
    void blendOverCheckerboard();
    void setPictureSize(int width, int height, PixelFormat format);

    MessageSink& sink_;
    Bitmap picture_;
};

}  // namespace ostra
