/*
 * Builds PNG files in memory from known samples, so a test can compare what a reader decodes with
 * what went in. A picture is turned into filtered scanlines, these are compressed into one zlib
 * stream, and the file builder wraps the stream in chunks. pngBytes takes that path for a caller's
 * picture, while anyPairFile also makes files whose header pair the standard does not allow,
 * filling their rows with a byte pattern. Chunks land in the file in call order and nothing checks
 * that order, so the header has to be added first and the end chunk last.
 */
#pragma once
// In-test PNG files: samples packed and filtered row by row (Adam7 too), chunks with
// zlib's CRC, image data compressed by zlib or given as a hand-made stream.

#include "common/byte_writer.h"
#include "support/deflate_test_support.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace imaging_test {

// The samples must number width x height x channels. Each takes a whole 16-bit element even at
// depth 1; packing happens in filteredScanlines.
struct PngPicture {
    int width = 1;
    int height = 1;
    int colorType = 6;
    int depth = 8;
    bool interlaced = false;
    std::vector<std::uint16_t> samples;  // row-major, channels per pixel interleaved

    // Palette pictures and colour types outside the standard count as one channel.
    int channels() const { return colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1; }
    std::uint16_t sample(int x, int y, int c) const
    {
        // With width 3 and three channels, x 1, y 2, c 2 is element (2 * 3 + 1) * 3 + 2 = 23.
        return samples[(static_cast<std::size_t>(y) * width + x) * channels() + c];
    }
};

// Grows a file chunk by chunk; the adding calls return the object so that they can be chained.
// Values are written as given, which lets a test make files that a reader should refuse.
class PngFile {
public:
    PngFile() { bytes_.append(Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}); }

    // A chunk with its correct CRC, or the given one.
    PngFile& chunk(const std::string& type, const Bytes& data, std::optional<std::uint32_t> crc = std::nullopt)
    {
        // The length counts the data alone, whereas the CRC below covers the type and the data.
        bytes_.u32be(static_cast<std::uint32_t>(data.size()));
        Bytes typeAndData(type.begin(), type.end());
        typeAndData.insert(typeAndData.end(), data.begin(), data.end());
        bytes_.append(typeAndData);
        bytes_.u32be(crc.value_or(static_cast<std::uint32_t>(
                            ::crc32(0, typeAndData.data(), static_cast<uInt>(typeAndData.size())))));
        return *this;
    }
    PngFile& header(int width, int height, int depth, int colorType, bool interlaced)
    {
        common::ByteWriter d;
        d.u32be(static_cast<std::uint32_t>(width));
        d.u32be(static_cast<std::uint32_t>(height));
        // Depth, colour type, compression 0, filter method 0 and interlace bring the header data
        // to 4 + 4 + 5 = 13 bytes.
        d.append(Bytes{static_cast<std::uint8_t>(depth), static_cast<std::uint8_t>(colorType), 0, 0,
                       static_cast<std::uint8_t>(interlaced ? 1 : 0)});
        return chunk("IHDR", d.bytes());
    }
    PngFile& end() { return chunk("IEND", {}); }
    const Bytes& bytes() const { return bytes_.bytes(); }

private:
    common::ByteWriter bytes_;
};

// Picks whichever of left, above and upper left is nearest to a + b - c. Ties go to a, then b, as
// the decoder must do too: a 10, b 20, c 15 give distances 5, 5, 0, so c.
inline std::uint8_t paeth(int a, int b, int c)
{
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// The filtered scanlines of the picture; row r of each pass uses filter (r + filterSeed) % 5.
inline Bytes filteredScanlines(const PngPicture& p, int filterSeed)
{
    // First row and column of a pass, then its row and column steps. A picture without interlacing
    // is one pass that takes every pixel.
    struct Pass { int r0, c0, rs, cs; };
    const std::vector<Pass> passes = p.interlaced
        ? std::vector<Pass>{{0, 0, 8, 8}, {0, 4, 8, 8}, {4, 0, 8, 4}, {0, 2, 4, 4}, {2, 0, 4, 2}, {0, 1, 2, 2}, {1, 0, 2, 1}}
        : std::vector<Pass>{{0, 0, 1, 1}};
    const int bitsPerPixel = p.channels() * p.depth;
    // Distance in bytes to the matching byte of the pixel on the left: 6 for 16-bit RGB, and 1
    // when a pixel is smaller than a byte.
    const int bpp = std::max(1, bitsPerPixel / 8);
    Bytes out;
    for (const Pass& pass : passes) {
        std::vector<int> xs, ys;
        for (int x = pass.c0; x < p.width; x += pass.cs) xs.push_back(x);
        for (int y = pass.r0; y < p.height; y += pass.rs) ys.push_back(y);
        // A pass without pixels writes nothing, not even filter bytes. A 1 x 1 interlaced picture
        // has only its first pass.
        if (xs.empty() || ys.empty()) continue;
        const std::size_t rowBytes = (xs.size() * bitsPerPixel + 7) / 8;
        // Each pass is filtered as a picture of its own, so its first row sees zeros above it.
        Bytes previous(rowBytes, 0);
        for (std::size_t r = 0; r < ys.size(); ++r) {
            Bytes raw(rowBytes, 0);
            std::size_t bit = 0;
            for (int x : xs) {
                for (int c = 0; c < p.channels(); ++c) {
                    const std::uint16_t v = p.sample(x, ys[r], c);
                    if (p.depth == 16) {
                        raw[bit / 8] = static_cast<std::uint8_t>(v >> 8);
                        raw[bit / 8 + 1] = static_cast<std::uint8_t>(v);
                    } else {
                        // Samples fill a byte from the high bit down: at depth 2 the third sample
                        // has bit % 8 = 4 and is shifted left by 8 - 2 - 4 = 2.
                        raw[bit / 8] |= static_cast<std::uint8_t>(v << (8 - p.depth - bit % 8));
                    }
                    bit += static_cast<std::size_t>(p.depth);
                }
            }
            const int filter = static_cast<int>((r + static_cast<std::size_t>(filterSeed)) % 5);
            out.push_back(static_cast<std::uint8_t>(filter));
            for (std::size_t i = 0; i < rowBytes; ++i) {
                // The neighbours are unfiltered bytes, since the decoder has already restored
                // those when it reaches this one.
                const int a = i >= static_cast<std::size_t>(bpp) ? raw[i - bpp] : 0;
                const int b = r > 0 ? previous[i] : 0;
                const int c = (r > 0 && i >= static_cast<std::size_t>(bpp)) ? previous[i - bpp] : 0;
                const int predictor = filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : filter == 4 ? paeth(a, b, c) : 0;
                // The difference wraps modulo 256: raw 5 with predictor 10 is stored as 251, and
                // the decoder's addition wraps back to 5.
                out.push_back(static_cast<std::uint8_t>(raw[i] - predictor));
            }
            previous = raw;
        }
    }
    return out;
}

// Random samples within the depth; alpha channels lean towards 0 and 255.
inline PngPicture randomPicture(int width, int height, int colorType, int depth, bool interlaced, unsigned seed,
                                int sampleLimit = 0)
{
    PngPicture p{width, height, colorType, depth, interlaced, {}};
    std::mt19937 rng(seed);
    // A sampleLimit of 5 keeps samples in 0..4, which suits a palette of five entries; zero or
    // less allows the full range of the depth.
    const int limit = sampleLimit > 0 ? sampleLimit : 1 << depth;
    const bool hasAlpha = colorType == 4 || colorType == 6;
    for (int i = 0; i < width * height; ++i) {
        for (int c = 0; c < p.channels(); ++c) {
            std::uint16_t v = static_cast<std::uint16_t>(rng() % static_cast<unsigned>(limit));
            // About a third of the alpha samples are replaced by one of the two extremes, which
            // full-range random values would seldom hit at 16 bits.
            if (hasAlpha && c == p.channels() - 1 && rng() % 3 == 0)
                v = static_cast<std::uint16_t>(rng() % 2 ? limit - 1 : 0);
            p.samples.push_back(v);
        }
    }
    return p;
}

// The standard's (colour type, bit depth) pairs, written out here rather than taken
// from the readers.
inline const std::vector<std::pair<int, int>>& standardPairs()
{
    static const std::vector<std::pair<int, int>> pairs = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16},
                                                           {3, 1}, {3, 2}, {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8},
                                                           {6, 16}};
    return pairs;
}
inline bool standardPair(int colorType, int depth)
{
    return std::find(standardPairs().begin(), standardPairs().end(), std::pair{colorType, depth}) != standardPairs().end();
}

// A file with any header pair; row r carries filter (r + filterSeed) % 5. Standard
// pairs hold random samples; other pairs hold rows of (width x depth x samples + 7) / 8
// arbitrary bytes. Palette pictures get a full PLTE.
inline Bytes anyPairFile(int width, int height, int depth, int colorType, int filterSeed)
{
    PngPicture p{width, height, colorType, depth, false, {}};
    Bytes scanlines;
    if (standardPair(colorType, depth)) {
        // The seed leaves out filterSeed, so files that differ only in their filters must decode
        // to the same pixels.
        p = randomPicture(width, height, colorType, depth, false, static_cast<unsigned>(depth * 16 + colorType));
        scanlines = filteredScanlines(p, filterSeed);
    } else {
        // Depth 0 gives rows of a filter byte alone; width 3, depth 3 and colour type 2 give (27 +
        // 7) / 8 = 4 bytes.
        const std::size_t rowBytes = (static_cast<std::size_t>(width) * depth * p.channels() + 7) / 8;
        for (int r = 0; r < height; ++r) {
            scanlines.push_back(static_cast<std::uint8_t>((r + filterSeed) % 5));
            for (std::size_t i = 0; i < rowBytes; ++i) scanlines.push_back(static_cast<std::uint8_t>(0x5A + 37 * i + r));
        }
    }
    PngFile f;
    f.header(width, height, depth, colorType, false);
    if (colorType == 3) {
        // With 256 entries, every index of up to 8 bits has a colour.
        Bytes palette(3 * 256);
        for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i * 7);
        f.chunk("PLTE", palette);
    }
    f.chunk("IDAT", zlibCompress(scanlines));
    return f.end().bytes();
}

// Every header pair a file can hold, standard or not (depths 0..16 and 99, colour types
// 0..7, 9 and 99), at 1 x 1 and 3 x 2 with each filter seed: fn(file, name, depth, colorType).
inline void forEachHeaderPairFile(const std::function<void(const Bytes&, const std::string&, int, int)>& fn)
{
    std::vector<int> depths, colorTypes = {0, 1, 2, 3, 4, 5, 6, 7, 9, 99};
    for (int d = 0; d <= 16; ++d) depths.push_back(d);
    depths.push_back(99);
    // 18 depths, 10 colour types, 2 sizes and 5 filter seeds make 1800 calls of fn.
    for (const int depth : depths)
        for (const int colorType : colorTypes)
            for (const auto& [width, height] : {std::pair{1, 1}, std::pair{3, 2}})
                for (int filter = 0; filter < 5; ++filter)
                    fn(anyPairFile(width, height, depth, colorType, filter),
                       "depth " + std::to_string(depth) + " type " + std::to_string(colorType) + " " +
                           std::to_string(width) + "x" + std::to_string(height) + " filter " + std::to_string(filter),
                       depth, colorType);
}

// An empty palette means no PLTE chunk. Transparency is optional instead, so a present but empty
// value still writes a tRNS chunk of length zero.
struct PngExtras {
    Bytes palette;
    std::optional<Bytes> transparency;
};

// A complete file: IHDR, PLTE and tRNS when given, IDAT split in two, IEND.
inline Bytes pngBytes(const PngPicture& p, const PngExtras& extras = {}, std::span<const DeflateStep> steps = {},
                      int filterSeed = 0)
{
    const Bytes scanlines = filteredScanlines(p, filterSeed);
    // Needs a name because the span below only points at it.
    const DeflateStep standard{9, Z_DEFAULT_STRATEGY};
    const Bytes stream = zlibCompress(scanlines, steps.empty() ? std::span(&standard, 1) : steps);
    PngFile f;
    f.header(p.width, p.height, p.depth, p.colorType, p.interlaced);
    if (!extras.palette.empty()) f.chunk("PLTE", extras.palette);
    if (extras.transparency) f.chunk("tRNS", *extras.transparency);
    // The cut ignores deflate block limits, so a reader has to treat both IDAT chunks as one
    // stream.
    const std::size_t half = stream.size() / 2;
    f.chunk("IDAT", Bytes(stream.begin(), stream.begin() + static_cast<long>(half)));
    f.chunk("IDAT", Bytes(stream.begin() + static_cast<long>(half), stream.end()));
    return f.end().bytes();
}

}  // namespace imaging_test
