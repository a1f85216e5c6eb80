#pragma once
// How much of a picture a GIF image's data can fill. A GIF's picture is its logical
// screen, which may be far larger than its image; a screen the data cannot cover by
// the cut-short share is refused by both programs, so that a few hundred bytes never
// make a reader hold a screen-sized picture.

#include <algorithm>
#include <cstdint>

#include "common/image_limits.h"

namespace common {

// Pixels LZW data of dataBytes gives at most: every code takes at least
// minCodeSize + 1 bits and none yields more than 4096 indices.
inline std::uint64_t gifMostPixels(std::uint64_t dataBytes, int minCodeSize)
{
    return dataBytes * 8 / std::uint64_t(minCodeSize + 1) * 4096;
}

// False when the data could fill less than an eighth of a picture of picturePixels.
// The floor is counted at 4 bytes a pixel, whatever depth a program holds the
// picture in, so both programs answer alike.
inline bool gifDataCoversPicture(std::uint64_t dataBytes, int minCodeSize, std::uint64_t picturePixels)
{
    const std::uint64_t most = std::min(gifMostPixels(dataBytes, minCodeSize), picturePixels);
    return keepsCutShortPicture(static_cast<std::int64_t>(most), static_cast<std::int64_t>(picturePixels),
                                static_cast<std::int64_t>(4 * picturePixels));
}

}  // namespace common
