#pragma once
// The one description of SHPI pixel and palette block types, shared by the
// directory routines, the entry reader and writer, the DXT codec and the FSH save
// dialog, and the sizes that follow from it.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "ostra/formats/core/file_kinds.h"

namespace ostra {

struct ShpiPixelType {
    std::uint8_t type;
    std::uint8_t decodedBits;    // bits per pixel of the decoded picture; 0: the previous format
    std::uint16_t indexedColors; // palette entries of indexed types, else 0
    std::uint8_t bytesPerPixel;  // for sizes and the writer; 0 for 1-bit
    std::uint8_t storedBits;     // bits per stored pixel; 0 for DXT blocks
    std::uint8_t rowAlign;       // stored rows are padded to this many bytes
    std::uint8_t dxtBlockBytes;  // 8 (DXT1) or 16 (DXT3) per 4x4 block, else 0
    bool writerLevels;           // the writer adds mipmap levels
};

// clang-format off
inline constexpr std::array<ShpiPixelType, 15> kShpiPixelTypes = {{
    {shpi::kPixel4Bit16Colors, 8, 16, 1, 4, 1, 0, false},
    {shpi::kPixel8BitEvenRows, 8, 256, 1, 8, 2, 0, false},
    {shpi::kPixelX1B5G5R5, 15, 0, 2, 16, 2, 0, false},
    {shpi::kPixelRgb24, 24, 0, 3, 24, 2, 0, false},
    {shpi::kPixelDxt1, 24, 0, 2, 0, 1, 8, true},
    {shpi::kPixelDxt3, 32, 0, 2, 0, 1, 16, true},
    {shpi::kPixelRawRows, 0, 0, 2, 16, 1, 0, true},
    {shpi::kPixelA4R4G4B4, 15, 0, 2, 16, 1, 0, true},
    {shpi::kPixelR5G6B5, 16, 0, 2, 16, 1, 0, true},
    {shpi::kPixel1Bit, 1, 0, 0, 1, 1, 0, false},
    {shpi::kPixel4Bit, 8, 16, 1, 4, 1, 0, false},
    {shpi::kPixel8Bit, 8, 256, 1, 8, 1, 0, false},
    {shpi::kPixelBgra32, 32, 0, 4, 32, 1, 0, true},
    {shpi::kPixelA1R5G5B5, 15, 0, 2, 16, 1, 0, true},
    {shpi::kPixelBgr24, 24, 0, 3, 24, 1, 0, true},
}};
// clang-format on

enum class ShpiPaletteLayout { Rgb24, A1B5G5R5, R5G5A1B5, Bgra32, Word565Zero8, A1R5G5B5 };

struct ShpiPaletteType {
    std::uint8_t firstType;
    std::uint8_t lastType;
    std::uint8_t entryBytes;
    ShpiPaletteLayout layout;
    bool entriesFromWidth;  // the reader takes the header's width as the entry count
};

inline constexpr std::array<ShpiPaletteType, 7> kShpiPaletteTypes = {{
    {0x00, 0x22, 3, ShpiPaletteLayout::Rgb24, false},
    {shpi::kPaletteA1B5G5R5, shpi::kPaletteA1B5G5R5, 2, ShpiPaletteLayout::A1B5G5R5, true},
    {shpi::kPaletteRgb24, shpi::kPaletteRgb24, 3, ShpiPaletteLayout::Rgb24, false},
    {shpi::kPaletteR5G5A1B5, shpi::kPaletteR5G5A1B5, 2, ShpiPaletteLayout::R5G5A1B5, false},
    {shpi::kPaletteBgra32, shpi::kPaletteBgra32, 4, ShpiPaletteLayout::Bgra32, true},
    {shpi::kPalette8565, shpi::kPalette8565, 4, ShpiPaletteLayout::Word565Zero8, false},
    {shpi::kPaletteA1R5G5B5, shpi::kPaletteA1R5G5B5, 2, ShpiPaletteLayout::A1R5G5B5, false},
}};

// Descriptors by type byte (the packed bit is ignored); nullptr for types the
// reader refuses.
const ShpiPixelType* findPixelType(std::uint8_t type);
const ShpiPaletteType* findPaletteType(std::uint8_t type);

// Bytes of one level of w x h pixels in the type's stored layout (DXT in whole
// 4x4 blocks); 0 for an unknown type.
std::uint64_t pixelDataSize(std::uint8_t type, std::uint32_t width, std::uint32_t height);

// Levels that fit below a w x h image: at most the halvings of the smaller side
// down to 1, at least 1 when any are requested.
int mipLevelCount(std::uint32_t width, std::uint32_t height, int requested);

// Bytes of n levels below w x h, each side halved and rounded up per level.
std::uint64_t levelsSize(std::uint8_t type, std::uint32_t width, std::uint32_t height, int levels);

// A palette block with its 16-byte header. The entry count is the width when it
// is 1..256, else 256. 0 for an unknown palette type.
std::uint64_t paletteBlockSize(std::uint8_t type, std::uint32_t width);

// The 8-byte header in front of S3TC-packed pixel data.
inline constexpr std::size_t kS3tcPackHeaderSize = 8;
enum class S3tcPackKind { None = 0, Dxt1 = 1, Dxt3 = 3 };

// The kind announced by the pack word right after a block header (18 FB or 1A FB).
S3tcPackKind s3tcPackKind(std::span<const std::uint8_t> afterBlockHeader);

// Pack word, the main image's unpacked size (w x h x the type's bytes, BE24), 1, BE16 width.
std::array<std::uint8_t, kS3tcPackHeaderSize> s3tcPackHeader(S3tcPackKind kind, std::uint8_t type,
                                                              std::uint16_t width, std::uint16_t height);

}  // namespace ostra
