#pragma once
// The game maker's Huffman compression: a canonical code over bytes with an
// escape symbol (the clue) for runs, literals and the end, and optional delta filters.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "ostra/formats/core/block.h"
#include "ostra/formats/core/unpack_result.h"

namespace ostra {

// Decodes into dst, bounded by the input, dst and the declared size. Bits past the
// input read as zero; a broken code table or stream ends the decode incomplete.
UnpackResult huffUnpack(std::span<const std::uint8_t> src, std::span<std::uint8_t> dst);

// Unpacks size bytes at offset of the file (size 0: the file's length) into a block
// of exactly the unpacked size. Nothing, silently, for an empty input, a short read
// or a header other than 30 FB.
std::optional<Block> Ostra_HuffUnpackFile(const std::filesystem::path& path, std::int64_t offset, std::int64_t size);

}  // namespace ostra
