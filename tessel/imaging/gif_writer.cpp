/*
 * Writes a surface as a GIF with one image. The pixels first become a grid of straight colours,
 * top row first, with a marker for transparent cells. A sorted list of distinct colours is then
 * tried as the palette; if it overflows, an octree reduction or a fixed palette takes over and
 * each colour is matched to its nearest entry. Last come the header, colour table, optional
 * transparency block and LZW data, all sized from the final number of entries. A transparent
 * entry, when reserved, sits behind the colours, so the earlier steps leave room for it.
 */
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <unordered_map>

#include "common/byte_writer.h"
#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/gif_lzw.h"
#include "tessel/imaging/gif_parser.h"
#include "tessel/imaging/mod_parsers.h"

namespace tessel::imaging {

namespace {
// Cannot clash with a colour, since packed colours run from 0 to 0xFFFFFF.
constexpr std::int32_t kTransparentCell = -1;

// Red sits in the low byte: 255, 128, 0 packs to 0x0080FF.
std::int32_t colorRef(int r, int g, int b) { return r | (g << 8) | (b << 16); }
int redOf(std::int32_t c) { return c & 0xFF; }
int greenOf(std::int32_t c) { return (c >> 8) & 0xFF; }
int blueOf(std::int32_t c) { return (c >> 16) & 0xFF; }

// Adaptive palette: an octree of colour boxes, reduced level by level from the deepest.
class Octree {
public:
    explicit Octree(int allowedColours) : allowed_(allowedColours)
    {
        nodes_.resize(2);  // node 0 stands for "none", node 1 is the root
    }

    // False once no node is left to merge.
    bool add(std::int32_t colour)
    {
        // Walks from the root, halving the box on each axis, and creates missing children on the
        // way. A new path ends in a leaf after six splits; a path through a merged node ends there
        // earlier.
        const int channel[3] = {redOf(colour), greenOf(colour), blueOf(colour)};
        int low[3] = {0, 0, 0};
        int high[3] = {255, 255, 255};
        int node = 1;
        for (int level = 1; !nodes_[std::size_t(node)].leaf; ++level) {
            // An inner node joins its level's list the first time a colour passes through it,
            // which is how reduce() finds it later.
            if (!nodes_[std::size_t(node)].listed) {
                nodes_[std::size_t(node)].listed = true;
                nodes_[std::size_t(node)].next = reducible_[std::size_t(level)];
                reducible_[std::size_t(level)] = node;
            }
            int child = 0;
            for (int axis = 0; axis < 3; ++axis) {
                // Red 200 is above 128, the middle of 0 to 255, and then above 192, the middle of
                // 128 to 255, so its first two bits are 1.
                const int mid = static_cast<int>(std::nearbyint((low[axis] + high[axis]) / 2.0));
                const int bit = channel[axis] > mid ? 1 : 0;
                (bit ? low[axis] : high[axis]) = mid;
                child |= bit << axis;  // red 1, green 2, blue 4
            }
            if (nodes_[std::size_t(node)].children[std::size_t(child)] == 0) {
                // The index is kept in a local because a reference into nodes_ taken before this
                // call could dangle.
                const int made = newNode();  // may move the table
                nodes_[std::size_t(node)].children[std::size_t(child)] = made;
                // In an inner node count is the number of children made; in a leaf it is the
                // number of pixels.
                ++nodes_[std::size_t(node)].count;
                nodes_[std::size_t(made)].leaf = level == 6;
            }
            node = nodes_[std::size_t(node)].children[std::size_t(child)];
        }
        Node& leaf = nodes_[std::size_t(node)];
        // A leaf counts towards the limit from its first pixel.
        if (leaf.count++ == 0) ++leaves_;
        leaf.red += channel[0];
        leaf.green += channel[1];
        leaf.blue += channel[2];
        // One merge may not be enough: a node with a single leaf child loses one leaf and becomes
        // one, leaving the total unchanged.
        while (leaves_ > allowed_)
            if (!reduce()) return false;
        return true;
    }

    std::vector<std::int32_t> palette() const
    {
        std::vector<std::int32_t> colours;
        // Each used leaf gives the average of its pixels, rounded down. Slots on the free list are
        // left out.
        for (std::size_t i = 1; i < nodes_.size(); ++i) {
            const Node& n = nodes_[i];
            if (n.leaf && n.count > 0 && !n.free)
                colours.push_back(colorRef(int(n.red / n.count), int(n.green / n.count), int(n.blue / n.count)));
        }
        return colours;
    }

private:
    struct Node {
        bool leaf = false;
        bool listed = false;
        bool free = false;
        std::int64_t red = 0, green = 0, blue = 0;
        std::int64_t count = 0;
        std::array<int, 8> children{};
        // Links either a level's reducible list or the free list; 0 ends both, which works because
        // node 0 is never handed out.
        int next = 0;
    };

    int newNode()
    {
        // Merged children are reused before the table grows. Resetting the node drops its old
        // links and its free mark.
        if (freeList_ != 0) {
            const int node = freeList_;
            freeList_ = nodes_[std::size_t(node)].next;
            nodes_[std::size_t(node)] = Node{};
            return node;
        }
        nodes_.emplace_back();
        return static_cast<int>(nodes_.size() - 1);
    }

    bool reduce()
    {
        // Taking the deepest listed level first ensures that the children of the chosen node are
        // leaves, so their sums can simply be added up.
        int level = 6;
        while (level >= 1 && reducible_[std::size_t(level)] == 0) --level;
        if (level < 1) return false;
        const int node = reducible_[std::size_t(level)];
        Node& target = nodes_[std::size_t(node)];
        reducible_[std::size_t(level)] = target.next;
        std::int64_t count = 0, red = 0, green = 0, blue = 0;
        for (int& child : target.children) {
            if (child == 0) continue;
            Node& c = nodes_[std::size_t(child)];
            count += c.count;
            red += c.red;
            green += c.green;
            blue += c.blue;
            // Five used children take five off the total and the merged node adds one back, a net
            // saving of four.
            if (c.leaf && c.count > 0) --leaves_;
            c = Node{};
            c.free = true;
            c.next = freeList_;
            freeList_ = child;
            child = 0;
        }
        Node& merged = nodes_[std::size_t(node)];
        // As a leaf the node now stops add() early, so later colours in its box go into the same
        // average. It has left the reducible list and does not return to it.
        merged.leaf = true;
        merged.count = count;
        merged.red = red;
        merged.green = green;
        merged.blue = blue;
        if (count > 0) ++leaves_;
        return true;
    }

    int allowed_;
    int leaves_ = 0;
    int freeList_ = 0;
    std::vector<Node> nodes_;
    std::array<int, 8> reducible_{};  // levels 1..6
};

std::vector<std::int32_t> fixedPalette()
{
    // 216 cube colours, 31 greys and the spare entry make 248, which leaves room for a reserved
    // transparent entry within 256.
    std::vector<std::int32_t> colours;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) colours.push_back(colorRef(51 * r, 51 * g, 51 * b));
    for (int grey = 8; grey <= 248; grey += 8) colours.push_back(colorRef(grey, grey, grey));
    colours.push_back(0);  // the spare entry
    return colours;
}

// Nearest palette entry by squared RGB distance, first on ties, remembered per colour.
class NearestColour {
public:
    explicit NearestColour(const std::vector<std::int32_t>& palette) : palette_(palette) {}
    std::uint8_t operator()(std::int32_t colour)
    {
        const auto known = memo_.find(colour);
        if (known != memo_.end()) return known->second;
        int best = 0;
        int bestDistance = INT32_MAX;
        for (std::size_t i = 0; i < palette_.size(); ++i) {
            const int dr = redOf(colour) - redOf(palette_[i]);
            const int dg = greenOf(colour) - greenOf(palette_[i]);
            const int db = blueOf(colour) - blueOf(palette_[i]);
            const int distance = dr * dr + dg * dg + db * db;
            // The strict comparison keeps the first of equally near entries. The largest distance,
            // 3 * 255 * 255 = 195075, fits an int easily.
            if (distance < bestDistance) {
                bestDistance = distance;
                best = static_cast<int>(i);
            }
        }
        memo_.emplace(colour, static_cast<std::uint8_t>(best));
        return static_cast<std::uint8_t>(best);
    }

private:
    // Held by reference, so the palette must outlive this object; changing it would also make the
    // remembered answers wrong.
    const std::vector<std::int32_t>& palette_;
    std::unordered_map<std::int32_t, std::uint8_t> memo_;
};

int codeSizeFor(std::size_t entries)
{
    // Starts at 2, the smallest code size the decoder accepts. Two entries give 2, five give 3 and
    // 256 give 8.
    int bits = 2;
    while ((std::size_t(1) << bits) < entries) ++bits;
    return bits;
}
}  // namespace

bool cGIFparser::SaveAsGIF(const c32bppDIB& cHost, std::vector<std::uint8_t>& outStream, bool& adaptivePalette,
                           int opaquenessTolerance)
{
    // Emptied before the first check, so a refused surface leaves no old bytes in the output.
    outStream.clear();
    if (!cHost.hasPicture()) return false;
    const int w = cHost.Width();
    const int h = cHost.Height();
    int kind = 0;
    const bool withTransparency = modParsers::AnalyseAlpha(cHost, kind) != 0;

    // The colour grid, top row first: colour values, or -1 for transparent cells.
    std::vector<std::int32_t> grid(std::size_t(w) * std::size_t(h));
    const std::uint8_t* bits = cHost.BitsPointer();
    for (int y = 0; y < h; ++y) {
        // The surface is stored bottom row first with 4 * w bytes per row: for h = 10, grid row 2
        // reads stored row 7.
        const std::uint8_t* p = bits + std::size_t(h - 1 - y) * std::size_t(4) * w;
        std::int32_t* cell = grid.data() + std::size_t(y) * w;
        for (int x = 0; x < w; ++x, p += 4) {
            const int a = p[3];
            // Zero alpha is tested by itself, because a tolerance of 0 would let it through to the
            // division by alpha.
            if (a == 0 || a < opaquenessTolerance) cell[x] = kTransparentCell;
            else if (a == 255) cell[x] = colorRef(p[2], p[1], p[0]);
            else
                cell[x] = colorRef(modParsers::Unpremultiply(p[2], std::uint8_t(a)),
                                   modParsers::Unpremultiply(p[1], std::uint8_t(a)),
                                   modParsers::Unpremultiply(p[0], std::uint8_t(a)));
        }
    }

    // Exact palette: the distinct colours in ascending order, if they fit.
    const std::size_t limit = withTransparency ? 255 : 256;
    std::vector<std::int32_t> palette;
    bool exact = true;
    bool anyColour = false;
    std::int32_t previous = kTransparentCell;
    for (std::int32_t c : grid) {
        if (c == kTransparentCell) continue;
        anyColour = true;
        // Runs of one colour skip the search.
        if (c == previous) continue;
        previous = c;
        bool isNew = false;
        // The position returned counts from 1, hence the - 1 both here and when indices are looked
        // up.
        const int at = modParsers::FindInSortedList(palette, c, isNew);
        if (!isNew) continue;
        // Reached only by a new colour when the list is already full, so exactly limit colours
        // still count as exact.
        if (palette.size() == limit) {
            exact = false;
            break;
        }
        palette.insert(palette.begin() + (at - 1), c);
    }

    std::vector<std::uint8_t> indices(grid.size(), 0);
    std::vector<std::int32_t> entries;  // as written, without the reserved entry
    bool reserveTransparent = withTransparency;
    if (!anyColour) {
        // Nothing visible: one black entry that is the transparent one.
        entries = {0};
        reserveTransparent = false;
        adaptivePalette = false;
    } else if (exact) {
        adaptivePalette = false;
        entries = palette;
        for (std::size_t i = 0; i < grid.size(); ++i) {
            if (grid[i] == kTransparentCell) continue;
            bool isNew = false;
            indices[i] = static_cast<std::uint8_t>(modParsers::FindInSortedList(palette, grid[i], isNew) - 1);
        }
    } else {
        // Stays false when no octree was asked for or when it failed; both cases fall back to the
        // fixed palette.
        bool reduced = false;
        if (adaptivePalette) {
            Octree octree(static_cast<int>(limit));
            reduced = true;
            for (std::int32_t c : grid)
                if (c != kTransparentCell && !octree.add(c)) {
                    reduced = false;
                    break;
                }
            if (reduced) entries = octree.palette();
        }
        if (!reduced) {
            entries = fixedPalette();
            // Set for the fixed palette as well: on return the flag says that the picture's own
            // colours were not kept, not which substitute was used.
            adaptivePalette = true;
        }
        NearestColour nearest(entries);
        for (std::size_t i = 0; i < grid.size(); ++i)
            if (grid[i] != kTransparentCell) indices[i] = nearest(grid[i]);
    }

    const std::size_t m = entries.size() + (reserveTransparent ? 1 : 0);
    // The reserved entry is the last one, so 255 colours put it at 255. With nothing visible, the
    // single black entry at 0 takes that part.
    const auto transparentIndex = static_cast<std::uint8_t>(anyColour ? m - 1 : 0);
    const bool writeControl = withTransparency || !anyColour;
    // Done after the colour mapping, which skipped these cells and left them at index 0, the index
    // of a real colour.
    if (writeControl)
        for (std::size_t i = 0; i < grid.size(); ++i)
            if (grid[i] == kTransparentCell) indices[i] = transparentIndex;

    const int codeSize = codeSizeFor(m);
    common::ByteWriter out;
    out.append(std::vector<std::uint8_t>{'G', 'I', 'F', '8', '9', 'a'});
    out.u16le(static_cast<std::uint16_t>(w));
    out.u16le(static_cast<std::uint16_t>(h));
    // The low three bits n announce 2 << n entries, so codeSize - 1 announces 1 << codeSize:
    // codeSize 3 gives 0x82 and 8 entries.
    out.u8(static_cast<std::uint8_t>(0x80 + codeSize - 1));
    out.u8(0);
    out.u8(0);
    for (std::int32_t c : entries) out.append(std::vector<std::uint8_t>{std::uint8_t(redOf(c)), std::uint8_t(greenOf(c)),
                                                                        std::uint8_t(blueOf(c))});
    // The reserved transparent entry: white after an exact palette, black after a reduced one.
    if (reserveTransparent) out.append(std::vector<std::uint8_t>(3, exact ? 255 : 0));
    // The table must have the full announced length: with m = 5 and codeSize 3, three entries or 9
    // bytes are added.
    out.zeros(3 * ((std::size_t(1) << codeSize) - m));
    // Stands before the image block because it applies to the image that follows. The 1 after the
    // length marks the transparent index as valid.
    if (writeControl) out.append(std::vector<std::uint8_t>{0x21, 0xF9, 4, 1, 0, 0, transparentIndex, 0});
    out.u8(0x2C);
    out.u32le(0);
    out.u16le(static_cast<std::uint16_t>(w));
    out.u16le(static_cast<std::uint16_t>(h));
    out.u8(0);
    // encode() writes neither the code size nor the closing empty sub-block, so both are added
    // around it.
    out.u8(static_cast<std::uint8_t>(codeSize));
    giflzw::encode(indices, codeSize, out.bytes());
    out.u8(0);
    out.u8(0x3B);
    outStream = std::move(out.bytes());
    return true;
}

}  // namespace tessel::imaging
