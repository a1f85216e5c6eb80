/*
 * Reduces a picture's colours to a limited palette by sorting pixels into an octree and merging
 * leaves as soon as there are too many. AddBitmapColors drives the work: addColor walks one colour
 * down to its leaf and reduceTree folds a node's children into it while the limit is exceeded. The
 * tree owns the nodes, and the lists in reducibleNodes_ point at the inner ones by level. Colours
 * from several bitmaps add up in the same tree, and ExtractColors reads the leaf means without
 * changing it.
 */
#include "ostra/formats/core/quantizer.h"

#include <stdexcept>

#include "ostra/formats/core/picture_helpers.h"

namespace ostra {

TColorQuantizer::TColorQuantizer(int maxColors, int colorBits) : maxColors_(maxColors), colorBits_(colorBits)
{
    if (colorBits < 0 || colorBits > 8) throw std::invalid_argument("TColorQuantizer: colour bits above 8");
    if (maxColors < 1) throw std::invalid_argument("TColorQuantizer: at least one colour");
}

std::unique_ptr<TOctreeNode> TColorQuantizer::createNode(int level)
{
    auto node = std::make_unique<TOctreeNode>();
    // With colorBits 0 the root itself is a leaf, and all pixels share one mean colour.
    if (level == colorBits_) {
        node->IsLeaf = true;
        ++leafCount_;
    } else {
        // New nodes go to the head of their level's list, so the latest one made is merged first.
        node->Next = reducibleNodes_[level];
        reducibleNodes_[level] = node.get();
    }
    return node;
}

void TColorQuantizer::addColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint32_t count)
{
    std::unique_ptr<TOctreeNode>* slot = &tree_;
    for (int level = 0;; ++level) {
        if (!*slot) *slot = createNode(level);
        TOctreeNode& node = **slot;
        if (node.IsLeaf) {
            node.PixelCount += count;
            node.RedSum += std::uint64_t(r) * count;
            node.GreenSum += std::uint64_t(g) * count;
            node.BlueSum += std::uint64_t(b) * count;
            return;
        }
        // The top bit decides at the root. For r 200, g 100, b 50 the bits are 1, 0, 0, giving
        // child 4; one level down they are 1, 1, 0, giving child 6.
        const int shift = 7 - level;
        const int index = ((r >> shift) & 1) * 4 + ((g >> shift) & 1) * 2 + ((b >> shift) & 1);
        slot = &node.Child[index];
    }
}

bool TColorQuantizer::reduceTree()
{
    // At the deepest level that has a list entry, the children are all leaves, so none deleted
    // below is still in a list.
    int level = colorBits_ - 1;
    while (level > 0 && reducibleNodes_[level] == nullptr) --level;
    TOctreeNode* node = level >= 0 ? reducibleNodes_[level] : nullptr;
    if (node == nullptr) return false;
    reducibleNodes_[level] = node->Next;

    int children = 0;
    for (auto& child : node->Child) {
        if (!child) continue;
        node->PixelCount += child->PixelCount;
        node->RedSum += child->RedSum;
        node->GreenSum += child->GreenSum;
        node->BlueSum += child->BlueSum;
        child.reset();
        ++children;
    }
    node->IsLeaf = true;
    // The children vanish and the node becomes a leaf: three children lower the count by 2, a
    // single one leaves it unchanged, so the caller may need several merges.
    leafCount_ -= children - 1;
    return true;
}

void TColorQuantizer::AddBitmapColors(const Bitmap& bitmap)
{
    const PixelFormat format = bitmap.format();
    if (!isIndexed(format) && format != PixelFormat::pf24) return;
    const ColorTable& table = bitmap.colorTable();
    for (int y = bitmap.height() - 1; y >= 0; --y) {
        const std::uint8_t* row = bitmap.scanLine(y);
        const auto colorAt = [&](int x) {
            if (format == PixelFormat::pf24) return ColorEntry{row[3 * x], row[3 * x + 1], row[3 * x + 2], 0};
            const auto index = static_cast<std::size_t>(indexAt(row, x, format));
            return index < table.size() ? table[index] : ColorEntry{};
        };
        // A run of one colour goes in at once: after its first pixel (and the merges
        // that one may cause) the rest land in the same leaf and add no leaves, so
        // the tree ends as if they came one by one.
        for (int x = 0; x < bitmap.width();) {
            const ColorEntry c = colorAt(x);
            int run = 1;
            while (x + run < bitmap.width() && colorAt(x + run) == c) ++run;
            addColor(c.r, c.g, c.b, 1);
            while (leafCount_ > maxColors_ && reduceTree()) {
            }
            if (run > 1) addColor(c.r, c.g, c.b, static_cast<std::uint32_t>(run - 1));
            x += run;
        }
    }
}

int TColorQuantizer::ExtractColors(std::span<ColorEntry> entries) const
{
    int count = 0;
    const auto walk = [&](const auto& self, const TOctreeNode* node) -> void {
        // The count is shared by the whole recursion, so once entries is full the remaining leaves
        // are left out.
        if (node == nullptr || static_cast<std::size_t>(count) >= entries.size()) return;
        if (node->IsLeaf) {
            const std::uint32_t n = node->PixelCount;
            entries[count++] = n == 0 ? ColorEntry{}
                                      : ColorEntry{static_cast<std::uint8_t>(node->BlueSum / n),
                                                   static_cast<std::uint8_t>(node->GreenSum / n),
                                                   static_cast<std::uint8_t>(node->RedSum / n), 0};
            return;
        }
        for (const auto& child : node->Child) self(self, child.get());
    };
    walk(walk, tree_.get());
    return count;
}

}  // namespace ostra
