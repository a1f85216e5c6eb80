#pragma once
// DXT1 and DXT3 (S3TC) blocks: the decoder of the entry and DDS readers and the
// compressor of the entry writer.

#include <cstddef>
#include <cstdint>
#include <span>

#include "ostra/formats/core/bitmap.h"
#include "ostra/formats/core/block.h"
#include "ostra/formats/core/shpi_types.h"

namespace ostra {

// Bytes of one w x h level in whole 4x4 blocks (8 a block for DXT1, 16 for DXT3).
std::size_t dxtLevelSize(int width, int height, S3tcPackKind kind);

// Decodes one w x h level from data into dst (pf24 or pf32; DXT1 writes alpha
// 255 into pf32) with its top-left pixel at (x0, y0). Pixels outside the level
// or dst are skipped; blocks, or parts of them, past the end of data read as
// zero bytes. Returns dxtLevelSize, the bytes the level takes.
std::size_t decodeDxtLevel(std::span<const std::uint8_t> data, int width, int height, S3tcPackKind kind,
                           Bitmap& dst, int x0, int y0);

// Writes the DXT1 (mode 1) or DXT3 (mode 3) blocks of the picture into dest,
// block rows from the top. Sides that are not multiples of 4, or another mode,
// leave dest untouched.
void DxtCompress(const Bitmap& picture, int mode, Block& dest);

// A copy grown to sides that are multiples of 4 by repeating the last column
// and row; format and table are kept.
Bitmap padToMultipleOf4(const Bitmap& picture);

}  // namespace ostra
