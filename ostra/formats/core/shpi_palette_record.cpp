/*
 * Turns a 256-colour table into a complete palette block whose layout is chosen by the header's
 * type. The header is copied in as given, and its centre fields also steer which entries get
 * filled, except for the 32-bit BGRA type, which takes the full table. Room for 256 entries is
 * reserved whatever the header says, so skipped entries stay zero.
 */
#include "ostra/formats/core/shpi_palette_record.h"

#include <algorithm>

#include "ostra/formats/core/file_kinds.h"

namespace ostra {

namespace {

// Fourth-byte values of 128 and up give 1, lower ones 0.
std::uint16_t alphaBit(const ColorEntry& c) { return c.x >> 7; }

// R5G5A1B5: red 11-15, green 6-10, the alpha bit 5, blue 0-4.
std::uint16_t wordR5G5A1B5(const ColorEntry& c)
{
    return static_cast<std::uint16_t>((c.r >> 3) << 11 | (c.g >> 3) << 6 | alphaBit(c) << 5 | (c.b >> 3));
}

// Pure red with a fourth byte of 128 gives 0x8000 | 0x7C00 = 0xFC00.
std::uint16_t wordA1R5G5B5(const ColorEntry& c)
{
    return static_cast<std::uint16_t>(alphaBit(c) << 15 | (c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3));
}

void putWord(std::uint8_t* at, std::uint16_t word)
{
    at[0] = static_cast<std::uint8_t>(word);
    at[1] = static_cast<std::uint8_t>(word >> 8);
}

}  // namespace

std::optional<Block> Ostra_MakeFshPalette(std::span<const ColorEntry, 256> colors, const TShpiBlockHeader& header,
                                          int alpha)
{
    std::size_t entryBytes = 0;
    switch (header.blockType) {
    case shpi::kPaletteRgb24Plain:
    case shpi::kPaletteRgb24Alt:
    case shpi::kPaletteRgb24: entryBytes = 3; break;
    case shpi::kPaletteR5G5A1B5:
    case shpi::kPaletteA1R5G5B5: entryBytes = 2; break;
    case shpi::kPaletteBgra32:
    case shpi::kPalette8565: entryBytes = 4; break;
    default: return std::nullopt;
    }
    Block record(TShpiBlockHeader::kSize + 256 * entryBytes, 0);
    header.write(record);
    std::uint8_t* entries = record.data() + TShpiBlockHeader::kSize;

    if (header.blockType == shpi::kPaletteBgra32) {
        for (std::size_t i = 0; i < 256; ++i) {
            const ColorEntry& c = colors[i];
            const std::uint8_t a = (alpha >= 0 && alpha <= 255) ? static_cast<std::uint8_t>(alpha) : alpha == -1 ? c.x : 0;
            std::uint8_t* at = entries + 4 * i;
            at[0] = c.b;
            at[1] = c.g;
            at[2] = c.r;
            at[3] = a;
        }
        return record;
    }

    // Entries at byte positions centre y, + s, ... up to (centre x - 1) * s; the
    // clamp keeps every write inside the record.
    const std::size_t last = (std::size_t(std::min<std::uint16_t>(header.centreX, 256)) - 1) * entryBytes;
    // The start counts bytes but the end counts entries: with 3-byte entries, centre y 0 and
    // centre x 256, p runs from 0 to 765. For centre x 0 the subtraction above wraps to a huge
    // last, and only the centreX test here keeps the loop from running.
    for (std::size_t p = header.centreY; header.centreX > 0 && p <= last; p += entryBytes) {
        // The division rounds down, so a start at byte 4 of 3-byte entries takes colour 1 but
        // writes it from byte 4.
        const ColorEntry& c = colors[p / entryBytes];
        std::uint8_t* at = entries + p;
        switch (header.blockType) {
        case shpi::kPaletteR5G5A1B5: putWord(at, wordR5G5A1B5(c)); break;
        case shpi::kPaletteA1R5G5B5: putWord(at, wordA1R5G5B5(c)); break;
        case shpi::kPalette8565:
            putWord(at, wordR5G5A1B5(c));
            at[2] = 0;
            at[3] = c.x;
            break;
        default:
            at[0] = c.r;
            at[1] = c.g;
            at[2] = c.b;
        }
    }
    return record;
}

}  // namespace ostra
