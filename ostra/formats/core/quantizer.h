#pragma once
// Octree colour quantizer: gathers a picture's colours into a tree whose leaves
// are merged bottom-up whenever there are more than the wanted number, then lists
// the leaf colours as a palette.

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "ostra/formats/core/bitmap.h"

namespace ostra {

struct TOctreeNode {
    bool IsLeaf = false;
    std::uint32_t PixelCount = 0;
    // 64-bit: one colour group of the largest picture allowed (2^28 pixels) sums past 2^32.
    std::uint64_t RedSum = 0;
    std::uint64_t GreenSum = 0;
    std::uint64_t BlueSum = 0;
    // Next node in the reducible list of the same level (not owned).
    TOctreeNode* Next = nullptr;
    // Index = red bit * 4 + green bit * 2 + blue bit.
    std::array<std::unique_ptr<TOctreeNode>, 8> Child;
};

class TColorQuantizer {
public:
    // maxColors at least 1, colorBits (tree depth) at most 8, else std::invalid_argument.
    TColorQuantizer(int maxColors, int colorBits);
    TColorQuantizer(const TColorQuantizer&) = delete;
    TColorQuantizer& operator=(const TColorQuantizer&) = delete;

    // Adds every pixel, the bottom row first and each row from the left (the
    // order of a bottom-up device-independent bitmap, which decides the merges).
    // Indexed pictures go through their table (indices past it count as black),
    // pf24 is read directly, pf15, pf16 and pf32 add nothing.
    void AddBitmapColors(const Bitmap& bitmap);

    // One entry (b, g, r, 0) per leaf, depth-first over children 0..7, each the
    // leaf's mean rounded down; at most entries.size() are written. Returns the
    // number written.
    int ExtractColors(std::span<ColorEntry> entries) const;

    int LeafCount() const { return leafCount_; }

private:
    // Adds `count` pixels of one colour.
    void addColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint32_t count);
    std::unique_ptr<TOctreeNode> createNode(int level);
    // Merges the children of the deepest reducible node; false when there is none.
    bool reduceTree();

    std::unique_ptr<TOctreeNode> tree_;
    int leafCount_ = 0;
    std::array<TOctreeNode*, 9> reducibleNodes_{};
    int maxColors_;
    int colorBits_;
};

}  // namespace ostra
