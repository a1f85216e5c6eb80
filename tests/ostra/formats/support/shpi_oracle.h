#pragma once
// Test-side expectations for SHPI entries: what the entry reader gives for a
// picture written with a type, and the assembler that joins one-entry images.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ostra/formats/core/bitmap.h"
#include "ostra/formats/core/block.h"

namespace ostratest {

// The picture the reader gives back for source written as the pixel type
// (low 7 bits; DXT when dxtMode is 1 or 3). Indexed types keep the indices and
// the source's table.
ostra::Bitmap expectedReadBack(std::uint8_t type, int dxtMode, const ostra::Bitmap& source, bool transparency);

// The PaletteData entry (b, g, r, alpha) that a palette of the type gives for
// a colour written with the opacity alpha.
ostra::ColorEntry expectedPaletteEntry(std::uint8_t paletteType, ostra::ColorEntry colour, std::uint8_t alpha);

// One image of the one-entry images' entries: each copied from byte 24 on to
// its new offset (chained offsets are relative and stay valid), with header and
// directory ("SHPI", "GIMX").
ostra::Block assembleShpi(const std::vector<std::pair<std::string, ostra::Block>>& oneEntryImages);

}  // namespace ostratest
