#pragma once
// A whole stream unpacked by one of the bounded unpackers (LZSS, HUFF).

#include <optional>
#include <span>

#include "ostra/formats/core/block.h"
#include "ostra/formats/core/unpack_result.h"

namespace ostra {

using BoundedUnpacker = UnpackResult (*)(std::span<const std::uint8_t>, std::span<std::uint8_t>);

// Exactly the size the stream's header declares; nothing for a stream that is
// not complete.
inline std::optional<Block> unpackWhole(std::span<const std::uint8_t> packed, BoundedUnpacker unpack)
{
    Block out(unpack(packed, {}).declaredSize);
    if (!unpack(packed, out).complete) return std::nullopt;
    return out;
}

}  // namespace ostra
