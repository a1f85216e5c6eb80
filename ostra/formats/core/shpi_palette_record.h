#pragma once
// Builds an SHPI palette block (header + entries) from a colour table.

#include <optional>
#include <span>

#include "ostra/formats/core/block.h"
#include "ostra/formats/core/color_entry.h"
#include "ostra/formats/core/shpi_records.h"

namespace ostra {

// The record for the header's type: 784 bytes for 0x00, 0x22, 0x24; 528 for 0x29
// and 0x2D; 1040 for 0x2A and 0x2C; nothing for other types. 0x2A writes all 256
// entries with `alpha` (0..255), each entry's fourth byte (-1) or 0 (anything else);
// the others write the entries from byte centre y up to centre x (at most 256)
// entries. One-bit alpha is the top bit of the fourth byte.
std::optional<Block> Ostra_MakeFshPalette(std::span<const ColorEntry, 256> colors, const TShpiBlockHeader& header,
                                          int alpha);

}  // namespace ostra
