/*
 * Resizes a bitmap of any pixel format by copying stored pixels unblended. Each axis gets an index
 * table first, so the divisions run once per column and row, not once per pixel.
 */
#include "ostra/formats/core/picture_helpers.h"

#include <cstring>
#include <vector>

namespace ostra {
namespace {

// Source index of each target index along one side.
std::vector<int> nearestIndices(int source, int target)
{
    std::vector<int> indices(static_cast<std::size_t>(target));
    // The 64-bit product cannot overflow int; 3 source pixels onto 5 give 0, 0, 1, 1, 2.
    for (int i = 0; i < target; ++i) indices[i] = static_cast<int>(std::int64_t(i) * source / target);
    return indices;
}

}  // namespace

Bitmap scaleNearest(const Bitmap& source, int width, int height)
{
    Bitmap target(width, height, source.format());
    target.setColorTable(source.colorTable());
    if (source.isEmpty() || target.isEmpty()) return target;

    const std::vector<int> columns = nearestIndices(source.width(), width);
    const std::vector<int> rows = nearestIndices(source.height(), height);
    const int bits = storageBits(source.format());
    const std::size_t bytes = static_cast<std::size_t>(bits / 8);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = source.scanLine(rows[y]);
        std::uint8_t* to = target.scanLine(y);
        if (bits < 8) {
            // Pixels narrower than a byte cannot be copied by memcpy. setIndex only ors bits in,
            // so the target's rows must start out zero.
            for (int x = 0; x < width; ++x) setIndex(to, x, source.format(), indexAt(from, columns[x], source.format()));
        } else {
            for (int x = 0; x < width; ++x) std::memcpy(to + x * bytes, from + columns[x] * bytes, bytes);
        }
    }
    return target;
}

}  // namespace ostra
