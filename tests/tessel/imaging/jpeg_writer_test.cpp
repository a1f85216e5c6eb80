/*
 * Tests the JPEG writer on three levels. walk splits an encoded file into its marker segments to
 * check structure, expectClose decodes it with libjpeg and measures the distance to the source,
 * and the quantiser and Huffman functions are called directly. JPEG has no alpha, so composited
 * computes the surface over the fill colour as the reference. The last test also goes through the
 * surface's own save member and its replacement of an existing file.
 */
#include "tessel/imaging/jpeg_writer.h"

#include <cmath>
#include <random>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "surface_fixtures.h"
#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/imaging_environment.h"
#include "tessel/imaging/jpeg_test_decoder.h"

using namespace tessel::imaging;
using namespace fixtures;

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

struct Segment {
    int marker;
    Bytes data;  // without the length field
};

// The marker segments up to SOS, the entropy-coded data, and what follows it.
struct Stream {
    std::vector<Segment> segments;
    Bytes scan;
    bool endsWithEoi = false;
};

// Assumes a well-formed file: the EXPECT calls record a mismatch but don't stop the walk.
Stream walk(const Bytes& jpeg)
{
    Stream s;
    EXPECT_GE(jpeg.size(), 4u);
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    std::size_t p = 2;
    while (p + 4 <= jpeg.size()) {
        EXPECT_EQ(jpeg[p], 0xFF);
        const int marker = jpeg[p + 1];
        // The length is big-endian and counts its own two bytes, so the data runs from p + 4 to p
        // + 2 + length. A length of 67 gives 65 bytes of data.
        const std::size_t length = std::size_t(jpeg[p + 2]) << 8 | jpeg[p + 3];
        s.segments.push_back({marker, Bytes(jpeg.begin() + std::ptrdiff_t(p + 4), jpeg.begin() + std::ptrdiff_t(p + 2 + length))});
        p += 2 + length;
        // Entropy-coded data follows SOS without a length field, so the walk by segments can't go
        // on.
        if (marker == 0xDA) break;
    }
    // The last two bytes are left out as the end marker, and the next line checks that they are
    // one.
    s.scan.assign(jpeg.begin() + std::ptrdiff_t(p), jpeg.end() - 2);
    s.endsWithEoi = jpeg[jpeg.size() - 2] == 0xFF && jpeg[jpeg.size() - 1] == 0xD9;
    return s;
}

Bytes encode(const c32bppDIB& s, int quality, std::uint32_t fill = kWhite)
{
    Bytes out;
    cJPGWriter writer;
    EXPECT_TRUE(writer.SaveAsJPG(out, s, static_cast<std::uint8_t>(quality), fill)) << writer.lastError();
    return out;
}

// The surface over the fill colour, as straight R, G, B, top row first.
std::vector<int> composited(const c32bppDIB& s, std::uint32_t fill)
{
    std::vector<int> rgb;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) {
            const Bgra p = pixelAt(s, x, y);
            for (int c = 2; c >= 0; --c) {
                // The pixel is B, G, R, A and c runs 2, 1, 0, so red is pushed first and takes the
                // lowest byte of the fill colour.
                const int f = (fill >> (8 * (2 - c))) & 0xFF;
                // Pixels are premultiplied, so the colour is added as it stands and only the fill
                // is scaled by the remaining alpha.
                rgb.push_back(p[3] == 255 ? p[std::size_t(c)] : (255 - p[3]) * f / 255 + p[std::size_t(c)]);
            }
        }
    return rgb;
}

// Decodes without warnings and compares with the composited surface.
void expectClose(const c32bppDIB& s, const Bytes& jpeg, int maxError, double maxRmse, std::uint32_t fill = kWhite)
{
    const DecodedJpeg decoded = decodeJpegStrictly(jpeg);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.warnings, 0);
    ASSERT_EQ(decoded.width, s.Width());
    ASSERT_EQ(decoded.height, s.Height());
    // There are three values a pixel, so this helper needs a file that decodes to RGB; a grey one
    // has too few bytes for the loop.
    const std::vector<int> expected = composited(s, fill);
    int worst = 0;
    double squares = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const int e = std::abs(int(decoded.pixels[i]) - expected[i]);
        worst = std::max(worst, e);
        squares += double(e) * e;
    }
    // The worst error catches a single bad pixel, and the root mean square catches a small drift
    // over the whole picture.
    EXPECT_LE(worst, maxError);
    EXPECT_LT(std::sqrt(squares / double(expected.size())), maxRmse);
}

TEST(JpegWriter, SegmentsAndStuffing)
{
    c32bppDIB s;
    std::mt19937 rng(141);
    // Noise gives a long scan with many different byte values, so that 0xFF turns up for the
    // stuffing check.
    std::vector<Bgra> noise;
    for (int i = 0; i < 40 * 24; ++i)
        noise.push_back({std::uint8_t(rng()), std::uint8_t(rng()), std::uint8_t(rng()), 255});
    fillSurface(s, 40, 24, noise, 0);
    const Bytes jpeg = encode(s, 90);
    const Stream stream = walk(jpeg);
    std::vector<int> markers;
    for (const Segment& seg : stream.segments) markers.push_back(seg.marker);
    // In order: APP0, two DQT, SOF0, four DHT and SOS.
    EXPECT_EQ(markers, (std::vector<int>{0xE0, 0xDB, 0xDB, 0xC0, 0xC4, 0xC4, 0xC4, 0xC4, 0xDA}));
    EXPECT_EQ(stream.segments[0].data, (Bytes{'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0}));
    // One byte for the table number and 64 for the quantisers.
    EXPECT_EQ(stream.segments[1].data.size(), 65u);
    EXPECT_EQ(stream.segments[1].data[0], 0);
    EXPECT_EQ(stream.segments[2].data[0], 1);
    // This reads as 8 bits a sample, height 24, width 40 and three components. Each has sampling 1
    // x 1; the first uses quantiser table 0 and the others table 1.
    EXPECT_EQ(stream.segments[3].data, (Bytes{8, 0, 24, 0, 40, 3, 1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1}));
    // The high digit is the class, 0 for DC and 1 for AC, and the low digit is the table number.
    EXPECT_EQ(stream.segments[4].data[0], 0x00);
    EXPECT_EQ(stream.segments[5].data[0], 0x10);
    EXPECT_EQ(stream.segments[6].data[0], 0x01);
    EXPECT_EQ(stream.segments[7].data[0], 0x11);
    EXPECT_EQ(stream.segments[8].data, (Bytes{3, 1, 0x00, 2, 0x11, 3, 0x11, 0x00, 0x3F, 0x00}));
    EXPECT_TRUE(stream.endsWithEoi);
    for (std::size_t i = 0; i < stream.scan.size(); ++i)
        if (stream.scan[i] == 0xFF) {
            // Data must not end in a bare 0xFF, and the check also keeps the next index in range.
            // A 0xFF in the scan without a following 0 would read as a marker.
            ASSERT_LT(i + 1, stream.scan.size());
            EXPECT_EQ(stream.scan[i + 1], 0);
        }
    expectClose(s, jpeg, 40, 12);
}

TEST(JpegWriter, QuantisersFollowTheQualityScaling)
{
    cJPGWriter w;
    // A quantiser is base * scale / 100 plus a half, rounded to even. At quality 50 the scale is
    // 100, so base 11 gives 11.5 and then 12, while base 16 gives 16.5 and then 16.
    w.SetQuality(50);
    EXPECT_EQ(w.quantizers(0)[1], 12);  // base 11
    EXPECT_EQ(w.quantizers(0)[0], 16);  // base 16
    w.SetQuality(25);
    EXPECT_EQ(w.quantizers(0)[0], 32);
    EXPECT_EQ(w.quantizers(0)[1], 22);
    EXPECT_EQ(w.quantizers(1)[63], 198);
    EXPECT_EQ(w.quantizers(0)[63], 198);
    // 5000 / 16 is 312.5 and rounds to even. Scale 312 gives 49.92 + 0.5 and so 50, where 313
    // would give 51.
    w.SetQuality(16);  // scale 312, not 313
    EXPECT_EQ(w.quantizers(0)[0], 50);
    w.SetQuality(30);  // scale 167
    EXPECT_EQ(w.quantizers(1)[63], 166);
    // At quality 100 the scaled values fall to 0 and are raised to 1, as a quantiser can't be 0.
    // 200 counts as 100.
    for (int q : {100, 200}) {
        w.SetQuality(q);
        for (int t = 0; t < 2; ++t)
            for (std::uint16_t v : w.quantizers(t)) EXPECT_EQ(v, 1);
    }
    // At the other end, the scale of 5000 would turn base 16 into 800, and the limit is 255.
    w.SetQuality(1);
    EXPECT_EQ(w.quantizers(0)[0], 255);
    EXPECT_EQ(w.quantizers(1)[63], 255);

    c32bppDIB s;
    fillSurface(s, 1, 1, {{1, 2, 3, 255}}, 0);
    // The buffer starts with a byte in it, so the failed save has to clear it and not merely leave
    // it alone.
    Bytes out{1};
    cJPGWriter zero;
    EXPECT_FALSE(zero.SaveAsJPG(out, s, 0, kWhite));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(zero.lastError(), "Bad Quantization Table");
    // The DQT segment holds table 0 in zigzag order.
    const Stream stream = walk(encode(s, 50));
    EXPECT_EQ(stream.segments[1].data[1], 16);
    EXPECT_EQ(stream.segments[1].data[2], 12);
}

TEST(JpegWriter, PixelsAtQuality100)
{
    std::mt19937 rng(7);
    // Three of the sizes aren't multiples of 8, so the writer has to fill up partial blocks at the
    // right and bottom edges.
    const struct {
        int w, h;
    } sizes[] = {{1, 1}, {9, 9}, {17, 3}, {64, 64}};
    for (const auto& size : sizes)
        for (int alphaKind : {0, 1, 2}) {
            SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + " alpha " + std::to_string(alphaKind));
            std::vector<Bgra> pixels;
            for (int i = 0; i < size.w * size.h; ++i) {
                // Kind 0 is opaque, kind 1 rises from 0 to 255 over the picture, and kind 2 is
                // random. The max avoids a division by zero at 1 x 1.
                const int a = alphaKind == 0 ? 255 : (alphaKind == 1 ? (i * 255) / std::max(1, size.w * size.h - 1) : int(rng() % 256));
                // A premultiplied colour can't exceed its alpha, hence the modulo by a + 1.
                pixels.push_back({std::uint8_t(rng() % (a + 1)), std::uint8_t(rng() % (a + 1)),
                                  std::uint8_t(rng() % (a + 1)), std::uint8_t(a)});
            }
            c32bppDIB s;
            fillSurface(s, size.w, size.h, pixels, alphaKind == 0 ? 0 : 2);
            expectClose(s, encode(s, 100), 4, 1.0);
        }

    c32bppDIB flat;
    fillSurface(flat, 20, 13, std::vector<Bgra>(260, Bgra{30, 160, 200, 255}), 0);
    // At quality 50 the chroma DC quantiser is 18 (17 plus a half, rounded to even): red
    // comes back 3 off.
    for (int q : {50, 75, 95}) {
        SCOPED_TRACE(q);
        expectClose(flat, encode(flat, q), q == 50 ? 3 : 2, 3.0);
    }
    c32bppDIB clear;
    fillSurface(clear, 5, 5, std::vector<Bgra>(25, Bgra{0, 0, 0, 0}), 1);
    // A wholly transparent surface becomes the plain fill colour, which has to survive without any
    // error.
    expectClose(clear, encode(clear, 90), 0, 0.01);
    c32bppDIB half;
    // Half-transparent red over white: 127 * 255 / 255 = 127 from the fill, plus 128 in red makes
    // 255, and green and blue stay at 127.
    fillSurface(half, 3, 3, std::vector<Bgra>(9, Bgra{0, 0, 128, 128}), 2);
    const DecodedJpeg decoded = decodeJpegStrictly(encode(half, 100));
    ASSERT_TRUE(decoded.ok);
    EXPECT_NEAR(decoded.pixels[0], 255, 1);
    EXPECT_NEAR(decoded.pixels[1], 127, 1);
    EXPECT_NEAR(decoded.pixels[2], 127, 1);
}

TEST(JpegWriter, FlatPictureHasOneSymbolAcTables)
{
    c32bppDIB flat;
    fillSurface(flat, 16, 16, std::vector<Bgra>(256, Bgra{9, 99, 199, 255}), 0);
    const Stream stream = walk(encode(flat, 75));
    // By the segment order checked above, these two are the AC tables.
    for (int i : {5, 7}) {
        const Bytes& dht = stream.segments[std::size_t(i)].data;
        int symbols = 0;
        // Byte 0 is the class and number, and the next 16 count the codes of each length. In a
        // flat picture the blocks have no AC values, so end-of-block is the one symbol needed.
        for (int k = 1; k <= 16; ++k) symbols += dht[std::size_t(k)];
        EXPECT_EQ(symbols, 1);
    }
}

TEST(JpegWriter, OptimalTablesAreLimitedAndCanonical)
{
    std::mt19937 rng(3);
    std::array<std::int64_t, 256> random{}, fibonacci{};
    for (auto& c : random) c = rng() % 1000;
    std::int64_t a = 1, b = 1;
    // Fibonacci counts give the most lopsided Huffman tree: 40 of them would lead to codes of 39
    // bits, so the 16-bit limit has to take effect.
    for (int i = 0; i < 40; ++i) {
        fibonacci[std::size_t(i)] = a;
        const std::int64_t next = a + b;
        a = b;
        b = next;
    }
    for (const auto* counts : {&random, &fibonacci}) {
        const HuffmanSpec spec = BuildOptimalTable(*counts);
        const HuffmanCodes codes = BuildCodeTable(spec, 255);
        double kraft = 0;
        std::size_t used = 0;
        for (int s = 0; s < 256; ++s) {
            if ((*counts)[std::size_t(s)] == 0) {
                EXPECT_EQ(codes.length[std::size_t(s)], 0);
                continue;
            }
            ++used;
            ASSERT_GE(codes.length[std::size_t(s)], 1);
            ASSERT_LE(codes.length[std::size_t(s)], 16);
            kraft += std::ldexp(1.0, -codes.length[std::size_t(s)]);
        }
        EXPECT_EQ(spec.symbols.size(), used);
        // A full code would sum to exactly 1. Staying below leaves the all-ones code free, which
        // JPEG doesn't allow as a symbol's code.
        EXPECT_LT(kraft, 1.0);
        // Canonical: codes rise with the symbol list, shorter codes first.
        for (std::size_t i = 1; i < spec.symbols.size(); ++i) {
            const int s0 = spec.symbols[i - 1], s1 = spec.symbols[i];
            // Shifting both codes to 16 bits makes different lengths comparable: 01 becomes 0x4000
            // and 100 becomes 0x8000.
            const unsigned c0 = codes.code[std::size_t(s0)] << (16 - codes.length[std::size_t(s0)]);
            const unsigned c1 = codes.code[std::size_t(s1)] << (16 - codes.length[std::size_t(s1)]);
            EXPECT_LT(c0, c1);
            EXPECT_LE(codes.length[std::size_t(s0)], codes.length[std::size_t(s1)]);
        }
    }
    HuffmanSpec repeated;
    repeated.counts[1] = 2;
    // A symbol listed twice would get two codes, so the table is refused.
    repeated.symbols = {4, 4};
    EXPECT_THROW(BuildCodeTable(repeated, 255), JpegWriterError);
    HuffmanSpec large;
    large.counts[0] = 1;
    // Symbol 12 lies above the largest one allowed in the call, 11.
    large.symbols = {12};
    EXPECT_THROW(BuildCodeTable(large, 11), JpegWriterError);
    EXPECT_THROW(BuildCodeTable(HuffmanSpec{}, 255), JpegWriterError);
}

TEST(JpegWriter, SamplingFactorsAndFailures)
{
    c32bppDIB s;
    std::vector<Bgra> pixels;
    for (int i = 0; i < 64; ++i) pixels.push_back({std::uint8_t(4 * i), std::uint8_t(4 * i), std::uint8_t(4 * i), 255});
    fillSurface(s, 8, 8, pixels, 0);
    cJPGWriter grey;
    // Zero factors for the second and third component drop them, which leaves a grey file.
    grey.SetSamplingFactors(1, 1, 0, 0, 0, 0);
    Bytes out;
    ASSERT_TRUE(grey.SaveAsJPG(out, s, 100, kWhite));
    const DecodedJpeg decoded = decodeJpegStrictly(out);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.warnings, 0);
    EXPECT_EQ(decoded.components, 1);
    // Pixel 9 is the second one in the second row, with a source value of 36.
    EXPECT_NEAR(decoded.pixels[9], 4 * 9, 2);
    EXPECT_EQ(walk(out).segments.size(), 6u);  // APP0, DQT, SOF0, two DHT, SOS

    cJPGWriter subsampled;
    // The setter takes these factors, and the refusal comes from the save, as false and a message.
    // A factor of 5 below already throws in the setter.
    subsampled.SetSamplingFactors(2, 2, 1, 1, 1, 1);
    EXPECT_FALSE(subsampled.SaveAsJPG(out, s, 90, kWhite));
    EXPECT_EQ(subsampled.lastError(), "Invalid Sampling Value");
    try {
        cJPGWriter().SetSamplingFactors(5, 1, 1, 1, 1, 1);
        // Reached only if the setter didn't throw.
        ADD_FAILURE();
    } catch (const JpegWriterError& error) {
        EXPECT_STREQ(error.what(), "Invalid Sampling Value");
    }
    EXPECT_FALSE(cJPGWriter().SaveAsJPG(out, c32bppDIB(), 90, kWhite));

    // The save member with the bridge off: the own writer, through the file replacement.
    ImagingEnvironment::Override off({.bridgeAvailable = false});
    QTemporaryDir dir;
    const std::filesystem::path target = dir.filePath("out.jpg").toStdString();
    // The old content isn't a JPEG, so any partial write by the two failing saves would show. The
    // first fails on quality 0, the second on an empty surface.
    const Bytes old(25, 9);
    writeFile(target, old);
    EXPECT_FALSE(s.SaveToFile_JPG(target, 0, kWhite, true));
    EXPECT_FALSE(c32bppDIB().SaveToFile_JPG(target, 90, kWhite, true));
    EXPECT_EQ(readFile(target), old);
    // The same target must now be replaced as a whole, since the read-back bytes have to decode
    // without warnings.
    ASSERT_TRUE(s.SaveToFile_JPG(target, 100, kWhite, true));
    expectClose(s, readFile(target), 4, 1.0);
}

}  // namespace
