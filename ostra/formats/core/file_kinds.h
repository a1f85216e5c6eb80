#pragma once
// Named codes of the file layer: the kinds that Ostra_FileType returns and the
// SHPI block types that the shell and the FSH writer store as plain numbers.

#include <cstdint>

namespace ostra {

enum class TFileKind : int {
    fkUnknown = -1,
    fkMagic1032 = 1,
    fkShpi = 2,
    fkBigf = 3,
    fkLzssShpi = 4,
    fkMagic46FB = 5,
    fkCofb = 6,
    fkHuffShpi = 7,
    fkBmp = 8,
    fkJpg = 9,
    fkGif = 10,
    fkPak = 11,
    fkPng = 12,
    fkPcx = 13,
    fkWmf = 14,
    fkEmf = 15,
    fkTiff = 16,
    fkIco = 17,
    fkPsd = 18,
    fkDds = 19,
    fkTga = 32,  // never detected; the shell gives it to unknown files named *.tga
    fkJam = 200,
};

// SHPI block types (low 7 bits of a block's type byte; bit 7 marks packed data).
namespace shpi {
inline constexpr std::uint8_t kPackedBit = 0x80;
inline constexpr std::uint8_t kFirstPixelType = 0x40;
// Entries of a palette type below this show their palette as a swatch.
constexpr bool isPaletteOnlyEntry(std::uint8_t lowType) { return lowType < 0x2E; }

inline constexpr std::uint8_t kPixel4Bit16Colors = 0x40;
inline constexpr std::uint8_t kPixel8BitEvenRows = 0x41;
inline constexpr std::uint8_t kPixelX1B5G5R5 = 0x42;
inline constexpr std::uint8_t kPixelRgb24 = 0x43;
inline constexpr std::uint8_t kPixelDxt1 = 0x60;
inline constexpr std::uint8_t kPixelDxt3 = 0x61;
inline constexpr std::uint8_t kPixelRawRows = 0x62;
inline constexpr std::uint8_t kPixelA4R4G4B4 = 0x6D;
inline constexpr std::uint8_t kPixelR5G6B5 = 0x78;
inline constexpr std::uint8_t kPixel1Bit = 0x79;
inline constexpr std::uint8_t kPixel4Bit = 0x7A;
inline constexpr std::uint8_t kPixel8Bit = 0x7B;
inline constexpr std::uint8_t kPixelBgra32 = 0x7D;
inline constexpr std::uint8_t kPixelA1R5G5B5 = 0x7E;
inline constexpr std::uint8_t kPixelBgr24 = 0x7F;

inline constexpr std::uint8_t kPaletteRgb24Plain = 0x00;
inline constexpr std::uint8_t kPaletteRgb24Alt = 0x22;
inline constexpr std::uint8_t kPaletteA1B5G5R5 = 0x23;
inline constexpr std::uint8_t kPaletteRgb24 = 0x24;
inline constexpr std::uint8_t kPaletteR5G5A1B5 = 0x29;
inline constexpr std::uint8_t kPaletteBgra32 = 0x2A;
inline constexpr std::uint8_t kPalette8565 = 0x2C;
inline constexpr std::uint8_t kPaletteA1R5G5B5 = 0x2D;

// Type bytes as the shell writes them in decimal.
inline constexpr std::uint8_t kPacked565 = kPixelR5G6B5 | kPackedBit;  // 248
}  // namespace shpi

}  // namespace ostra
