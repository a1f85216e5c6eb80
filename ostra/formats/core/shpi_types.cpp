/*
 * Looks up SHPI block types and derives from the tables how many bytes pixels, mipmap levels and
 * palettes take. The size functions go through the two finders, so the packed bit never affects a
 * size and an unknown type yields 0. It also recognises and builds the short header of S3TC-packed
 * data.
 */
#include "ostra/formats/core/shpi_types.h"

#include <algorithm>

namespace ostra {

// The pointer leads into a constant table, so it stays valid and is not to be freed.
const ShpiPixelType* findPixelType(std::uint8_t type)
{
    const std::uint8_t low = type & 0x7F;
    const auto it = std::find_if(kShpiPixelTypes.begin(), kShpiPixelTypes.end(),
                                 [low](const ShpiPixelType& t) { return t.type == low; });
    return it == kShpiPixelTypes.end() ? nullptr : &*it;
}

const ShpiPaletteType* findPaletteType(std::uint8_t type)
{
    const std::uint8_t low = type & 0x7F;
    const auto it = std::find_if(kShpiPaletteTypes.begin(), kShpiPaletteTypes.end(),
                                 [low](const ShpiPaletteType& t) { return low >= t.firstType && low <= t.lastType; });
    return it == kShpiPaletteTypes.end() ? nullptr : &*it;
}

std::uint64_t pixelDataSize(std::uint8_t type, std::uint32_t width, std::uint32_t height)
{
    const ShpiPixelType* t = findPixelType(type);
    if (!t) return 0;
    // Partly covered blocks count in full: 5 x 5 pixels take 2 x 2 blocks, 32 bytes at 8 bytes per
    // block.
    if (t->dxtBlockBytes != 0) return std::uint64_t((width + 3) / 4) * ((height + 3) / 4) * t->dxtBlockBytes;
    std::uint64_t row = (std::uint64_t(width) * t->storedBits + 7) / 8;
    // Bits are rounded up to bytes first, then bytes to the row alignment: 3 pixels of 24 bits are
    // 9 bytes, stored as 10 when the alignment is 2.
    row = (row + t->rowAlign - 1) / t->rowAlign * t->rowAlign;
    return row * height;
}

int mipLevelCount(std::uint32_t width, std::uint32_t height, int requested)
{
    if (requested <= 0) return 0;
    int halvings = 0;
    // Halving rounds up, so a side of 5 goes 5, 3, 2, 1 and counts 3. A side of 1 counts 0, which
    // the final max raises to one level.
    for (std::uint32_t side = std::min(width, height); side > 1; side = (side + 1) / 2) ++halvings;
    return std::max(1, std::min(requested, halvings));
}

std::uint64_t levelsSize(std::uint8_t type, std::uint32_t width, std::uint32_t height, int levels)
{
    std::uint64_t total = 0;
    for (int level = 0; level < levels; ++level) {
        // Halving comes before adding, so the main image is not part of the total. For 5 x 3 at 32
        // bits, two levels are 3 x 2 and 2 x 1: 24 + 8 = 32 bytes.
        width = (width + 1) / 2;
        height = (height + 1) / 2;
        total += pixelDataSize(type, width, height);
    }
    return total;
}

std::uint64_t paletteBlockSize(std::uint8_t type, std::uint32_t width)
{
    const ShpiPaletteType* t = findPaletteType(type);
    if (!t) return 0;
    const std::uint32_t entries = (width >= 1 && width <= 256) ? width : 256;
    return 16 + std::uint64_t(t->entryBytes) * entries;
}

S3tcPackKind s3tcPackKind(std::span<const std::uint8_t> afterBlockHeader)
{
    if (afterBlockHeader.size() < 2 || afterBlockHeader[1] != 0xFB) return S3tcPackKind::None;
    if (afterBlockHeader[0] == 0x18) return S3tcPackKind::Dxt1;
    if (afterBlockHeader[0] == 0x1A) return S3tcPackKind::Dxt3;
    return S3tcPackKind::None;
}

std::array<std::uint8_t, kS3tcPackHeaderSize> s3tcPackHeader(S3tcPackKind kind, std::uint8_t type,
                                                              std::uint16_t width, std::uint16_t height)
{
    const ShpiPixelType* t = findPixelType(type);
    // Only the low 24 bits of this size are stored, high byte first. 256 x 256 at 2 bytes per
    // pixel is 0x020000, stored as 02 00 00.
    const std::uint32_t size = std::uint32_t(width) * height * (t ? t->bytesPerPixel : 0u);
    return {kind == S3tcPackKind::Dxt3 ? std::uint8_t(0x1A) : std::uint8_t(0x18),
            0xFB,
            static_cast<std::uint8_t>(size >> 16),
            static_cast<std::uint8_t>(size >> 8),
            static_cast<std::uint8_t>(size),
            1,
            static_cast<std::uint8_t>(width >> 8),
            static_cast<std::uint8_t>(width)};
}

}  // namespace ostra
