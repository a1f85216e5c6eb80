/*
 * Both functions apply their rules from top to bottom, a later match replacing an earlier one, so
 * the order of the lines is the order of precedence.
 */
#include "ostra/shell/tree/pack_flags.h"

namespace ostra::shell {

std::uint8_t packFlags(ShpiSource source, bool entryIsPacked, int s3tcPackType)
{
    std::uint8_t flags = 0;
    if (source == ShpiSource::Lzss) flags = 0x81;
    if (source == ShpiSource::Huff) flags = 0x86;
    if (entryIsPacked) flags = 1;
    if (s3tcPackType == 1) flags = 2;
    if (s3tcPackType == 3) flags = 3;
    // Added last, because the assignments above would wipe it out. A packed entry with S3TC type 3
    // from an LZSS image goes through 0x81, 1 and 3 and ends as 0x43.
    if (entryIsPacked) flags += 0x40;
    return flags;
}

int loadedNodeState(ShpiSource source, bool entryIsPacked, int s3tcPackType)
{
    int state = static_cast<int>(source) + 1;
    if (entryIsPacked) state = 4;
    if (s3tcPackType != 0) state = 5;
    return state;
}

}  // namespace ostra::shell
