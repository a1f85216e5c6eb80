#pragma once
// How the FSH entry loaded last was stored, as the FSH writer reads it back.

#include <cstdint>

namespace ostra::shell {

// Where the SHPI image of an entry came from.
enum class ShpiSource { Plain = 0, Lzss = 1, Huff = 2 };

// 0 plain; 0x81 from an LZSS stream, 0x86 from a HUFF stream; an entry that is
// itself packed replaces those: 1, or 2 / 3 for S3TC pack types 1 / 3, plus 0x40.
std::uint8_t packFlags(ShpiSource source, bool entryIsPacked, int s3tcPackType);

// State image of a tree node after a load: 1..3 by source, then 4 for a packed
// entry, then 5 for an S3TC pack type other than 0.
int loadedNodeState(ShpiSource source, bool entryIsPacked, int s3tcPackType);

}  // namespace ostra::shell
