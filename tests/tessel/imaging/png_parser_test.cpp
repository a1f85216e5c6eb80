/*
 * Decodes PNG files built in memory with cPNGparser and compares the pixels with Qt's decoder,
 * once with zlib available and once with the parser's own inflate. decodeOwn runs one load under
 * the chosen setting and copies the outcome into a Decoded, while qtPixels brings Qt's result into
 * the same byte layout. The tests cover valid files of the standard kinds, transparency, damaged
 * files and input that is no PNG. Throughout, the answer of a load is kept apart from the question
 * whether a picture came out.
 */
#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/imaging_environment.h"
#include "tessel/imaging/png_parser.h"

#include "support/png_test_builder.h"
#include "support/hostile_input.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>

using namespace tessel::imaging;
using namespace imaging_test;

namespace {

// answer and picture are separate because a load answers true for data that has the PNG signature,
// even if the rest cannot be decoded. pixels stays empty without a picture, and holds blue, green,
// red and alpha per pixel otherwise.
struct Decoded {
    bool answer = false;
    bool picture = false;
    int width = 0;
    int height = 0;
    int alpha = -1;
    int imageType = -1;
    Bytes pixels;
};

Decoded decodeOwn(const Bytes& png, ZlibAvailability zlib)
{
    // Turning the bridge off leaves the parser to decode by itself, and zlib selects which inflate
    // it uses. The override is a named local, so it covers the load and everything read from the
    // surface below.
    ImagingEnvironment::Override env({.bridgeAvailable = false, .zlib = zlib});
    c32bppDIB surface;
    Decoded d;
    d.answer = cPNGparser().LoadStream(png, surface, 0, png.size(), 0);
    d.picture = surface.hasPicture();
    d.width = surface.Width();
    d.height = surface.Height();
    d.alpha = surface.Alpha();
    d.imageType = surface.ImageType();
    // The bytes are copied because the surface ends with this function. At four bytes per pixel
    // the rows have no padding, so 4 x width x height covers the whole picture.
    if (d.picture) d.pixels.assign(surface.BitsPointer(), surface.BitsPointer() + 4 * d.width * d.height);
    return d;
}

// Qt's decode, premultiplied with truncation and laid out bottom-up like the surface.
Bytes qtPixels(const Bytes& png)
{
    // ARGB32 without premultiplication is asked for so that the rounding happens below and not in
    // Qt. If Qt cannot read the file, the image is null, the loops do not run and the result is
    // empty.
    const QImage image = QImage::fromData(png.data(), static_cast<int>(png.size()), "png").convertToFormat(QImage::Format_ARGB32);
    Bytes out;
    for (int y = image.height() - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(line[x]);
            // Integer division cuts the fraction as the reader does: 200 at alpha 128 is 25600 /
            // 255 = 100.4 and becomes 100. Rounding here would break the comparisons that allow a
            // difference of 0.
            auto pm = [&](int c) { return static_cast<std::uint8_t>(a == 0 ? 0 : c * a / 255); };
            out.insert(out.end(), {pm(qBlue(line[x])), pm(qGreen(line[x])), pm(qRed(line[x])), static_cast<std::uint8_t>(a)});
        }
    }
    return out;
}

int maxDifference(const Bytes& a, const Bytes& b)
{
    // 1000 lies above any difference two bytes can have, so pictures of different size fail every
    // limit used by the tests.
    if (a.size() != b.size()) return 1000;
    int worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

Bytes randomPalette(int entries, unsigned seed)
{
    // The generator is seeded by the caller, so a failing case gives the same palette on every
    // run.
    std::mt19937 rng(seed);
    Bytes p(3 * static_cast<std::size_t>(entries));
    for (auto& b : p) b = static_cast<std::uint8_t>(rng());
    return p;
}

// One opaque RGB pixel (10, 20, 30) with its data stream given.
Bytes singlePixelWithStream(const Bytes& stream)
{
    // The header takes width, height, bit depth and colour type in that order: 8 bits, type 2. The
    // inflated data has to be four bytes, a filter byte and three samples.
    return PngFile().header(1, 1, 8, 2, false).chunk("IDAT", stream).end().bytes();
}

}  // namespace

TEST(PngReader, DecodesEveryColourTypeAndDepthLikeQt)
{
    // The narrow and flat sizes leave some Adam7 passes without pixels; at 1 x 1 only the first
    // pass has any. Such passes must not consume filter bytes.
    const std::vector<std::pair<int, int>> sizes = {{1, 1}, {1, 6}, {6, 1}, {7, 9}, {13, 3}};
    // Level 0 stores the data, Z_FIXED rules out dynamic codes, and level 9 lets zlib choose, so
    // the own inflate meets different kinds of blocks.
    const DeflateStep mixed[] = {{0, Z_DEFAULT_STRATEGY}, {6, Z_FIXED}, {9, Z_DEFAULT_STRATEGY}};
    unsigned seed = 1;
    for (auto [colorType, depth] : standardPairs()) {
        for (bool interlaced : {false, true}) {
            for (auto [w, h] : sizes) {
                ++seed;
                // A palette of 1 << depth entries, 16 at depth 4, covers every index the samples
                // can hold, so no picture fails because of an index beyond the palette.
                const int entries = colorType == 3 ? 1 << depth : 0;
                const PngPicture picture = randomPicture(w, h, colorType, depth, interlaced, seed, entries);
                PngExtras extras;
                if (colorType == 3) extras.palette = randomPalette(entries, seed);
                // Every other picture up to 8 bits carries transparency: a key taken from
                // its first pixel, or a palette table shorter than the palette.
                const bool keyed = seed % 2 == 0 && depth <= 8 && (colorType == 0 || colorType == 2 || colorType == 3);
                // A key takes two bytes per channel whatever the depth, high byte first, so for
                // samples of up to 8 bits the first byte is 0.
                if (keyed && colorType == 0) extras.transparency = Bytes{0, static_cast<std::uint8_t>(picture.samples[0])};
                if (keyed && colorType == 2) {
                    extras.transparency = Bytes{0, static_cast<std::uint8_t>(picture.samples[0]), 0,
                                                static_cast<std::uint8_t>(picture.samples[1]), 0,
                                                static_cast<std::uint8_t>(picture.samples[2])};
                }
                if (keyed && colorType == 3) {
                    extras.transparency = Bytes{0, 128, 255};
                    // At depth 1 there are two palette entries, so the table is cut to min(3, 1) =
                    // 1 byte; from depth 2 on all three stay.
                    extras.transparency->resize(std::min(3, entries - 1));  // libpng refuses longer tables
                }
                // The mixed steps go to every third seed and transparency to every second, so over
                // six seeds each occurs with and without the other.
                const Bytes png = pngBytes(picture, extras, seed % 3 == 0 ? std::span<const DeflateStep>(mixed)
                                                                          : std::span<const DeflateStep>(),
                                           static_cast<int>(seed));
                const std::string label = "type " + std::to_string(colorType) + " depth " + std::to_string(depth) +
                                          (interlaced ? " Adam7 " : " ") + std::to_string(w) + "x" + std::to_string(h);

                const Decoded withZlib = decodeOwn(png, ZlibAvailability::Full);
                const Decoded own = decodeOwn(png, ZlibAvailability::None);
                ASSERT_TRUE(withZlib.answer && withZlib.picture) << label;
                EXPECT_EQ(withZlib.width, w) << label;
                EXPECT_EQ(withZlib.height, h) << label;
                EXPECT_EQ(withZlib.imageType, 10) << label;
                // The expected value comes from the form of the file and not from its pixels: 2
                // for types 4 and 6 with their alpha channel, 1 for a key or palette table, 0 for
                // neither.
                EXPECT_EQ(withZlib.alpha, colorType >= 4 ? 2 : keyed ? 1 : 0) << label;
                // Both inflate paths must agree byte for byte. This also catches a failure of the
                // own inflate, whose pixels would then be empty.
                EXPECT_EQ(own.pixels, withZlib.pixels) << label;
                // Qt rounds 16-bit samples where the reader takes the high byte.
                EXPECT_LE(maxDifference(withZlib.pixels, qtPixels(png)), depth == 16 ? 2 : 0) << label;
            }
        }
    }
}

TEST(PngReader, TransparencyRules)
{
    // Palette of 5 with a 3-entry table: entries 3 and 4 stay opaque, Alpha is 1.
    PngPicture palette{5, 1, 3, 8, false, {0, 1, 2, 3, 4}};
    const Bytes paletteFile = pngBytes(palette, {randomPalette(5, 7), Bytes{0, 128, 255}});
    const Decoded p = decodeOwn(paletteFile, ZlibAvailability::Full);
    ASSERT_TRUE(p.picture);
    EXPECT_EQ(p.alpha, 1);
    // Alpha is the fourth byte of each pixel, so the five pixels have theirs at 3, 7, 11, 15 and
    // 19.
    const Bytes alphas = {p.pixels[3], p.pixels[7], p.pixels[11], p.pixels[15], p.pixels[19]};
    EXPECT_EQ(alphas, (Bytes{0, 128, 255, 255, 255}));

    // 16-bit RGB: the key is matched on the high bytes only.
    PngPicture rgb16{3, 1, 2, 16, false, {0x1234, 0x5678, 0x9ABC, 0x12FF, 0x5600, 0x9A01, 0x1334, 0x5678, 0x9ABC}};
    const Decoded k = decodeOwn(pngBytes(rgb16, {{}, Bytes{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}}), ZlibAvailability::Full);
    ASSERT_TRUE(k.picture);
    EXPECT_EQ(k.alpha, 1);
    // The second pixel has the high bytes 12, 56, 9A of the key and becomes clear although its low
    // bytes differ. The third starts with 13, stays opaque and keeps its high bytes, stored as
    // blue, green, red.
    EXPECT_EQ(k.pixels, (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0x9A, 0x56, 0x13, 255}));

    // A tRNS with a bad CRC is ignored when zlib tests CRCs; too short a key is none.
    PngPicture grey{2, 1, 0, 8, false, {7, 9}};
    const Bytes stream = zlibCompress(filteredScanlines(grey, 0));
    // The number after the chunk data replaces the computed CRC. The key 7 equals the first
    // sample, so Alpha() shows whether the chunk was used.
    const Bytes badCrc = PngFile().header(2, 1, 8, 0, false).chunk("tRNS", {0, 7}, 1234u).chunk("IDAT", stream).end().bytes();
    EXPECT_EQ(decodeOwn(badCrc, ZlibAvailability::Full).alpha, 0);
    EXPECT_EQ(decodeOwn(badCrc, ZlibAvailability::None).alpha, 1);
    const Bytes shortKey = PngFile().header(2, 1, 8, 0, false).chunk("tRNS", {7}).chunk("IDAT", stream).end().bytes();
    EXPECT_EQ(decodeOwn(shortKey, ZlibAvailability::Full).alpha, 0);
}

TEST(PngReader, FailuresAnswerTrueWithoutAPicture)
{
    PngPicture rgb{2, 2, 2, 8, false, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}};
    // Each row is one filter byte followed by 2 x 3 samples, so byte 0 is the filter of the top
    // row and can be replaced on its own.
    const Bytes scanlines = filteredScanlines(rgb, 0);
    const Bytes stream = zlibCompress(scanlines);
    auto file = [&](int colorType, int depth, const Bytes& idat, std::optional<std::uint32_t> idatCrc = std::nullopt) {
        return PngFile().header(2, 2, depth, colorType, false).chunk("IDAT", idat, idatCrc).end().bytes();
    };
    // Filter byte 7 on a row: left as it is unless interlaced.
    Bytes filter7 = scanlines;
    filter7[0] = 7;
    PngPicture adam7 = rgb;
    adam7.interlaced = true;
    // The rows are built anew because Adam7 splits the picture into passes with their own rows;
    // byte 0 is again the first filter byte.
    Bytes adam7Filter7 = filteredScanlines(adam7, 0);
    adam7Filter7[0] = 7;
    // A dynamic block whose distance code is a single code of length 1: zlib takes it, the own inflate does not.
    std::vector<std::uint8_t> literals(257, 0);
    // Only literal 0 and the end code 256 get a code, each one bit long, which makes that set
    // complete. The distance code appended below is the only incomplete one.
    literals[0] = 1;
    literals[256] = 1;
    BitWriter incomplete;
    std::vector<std::uint8_t> lengths = literals;
    lengths.push_back(1);
    dynamicBlockHeader(incomplete, literals.size(), 1, plainLengths(lengths));
    // Four zeros are what a 1 x 1 RGB picture needs: the filter byte and three samples. The size
    // is therefore right, and only the distance code decides the outcome.
    for (int i = 0; i < 4; ++i) incomplete.code(canonicalCodes(literals)[0], 1);
    incomplete.code(canonicalCodes(literals)[256], 1);
    PngPicture black{1, 1, 2, 8, false, {0, 0, 0}};
    // Stored block whose NLEN is wrong; a fixed block copying from before the start.
    BitWriter badNlen;
    badNlen.bits(1, 1);
    badNlen.bits(0, 2);
    // The first two bytes give a length of 4, whose complement would have to be 0xFFFB; the next
    // two are 0 instead. Four data bytes follow, so the block is not too short.
    for (int b : {4, 0, 0, 0, 0, 1, 2, 3}) badNlen.byte(static_cast<std::uint8_t>(b));
    BitWriter tooFar;
    tooFar.bits(1, 1);
    tooFar.bits(1, 2);
    tooFar.code(0x30, 8);  // literal 0
    tooFar.code(1, 7);     // length 3
    // Only one byte has been written at this point, so distance 4 points three bytes before the
    // start. With the length of 3 the output would have the right four bytes, which leaves the
    // distance as the only error.
    tooFar.code(3, 5);     // distance 4
    tooFar.code(0, 7);

    Bytes hugeLength = file(2, 8, stream);
    // The signature takes 8 bytes and the IHDR chunk 4 + 4 + 13 + 4 = 25, so the length field of
    // IDAT starts at offset 33.
    hugeLength[33] = 0x80;  // IDAT length 0x80000000 + its original low bytes
    hugeLength[34] = hugeLength[35] = 0;
    Bytes badAdler = stream;
    // Both settings are still expected to give the picture, as the case table says.
    badAdler.back() ^= 0xFF;  // zlib refuses it, the own inflate never reads it
    Bytes noIend = file(2, 8, stream);
    // An IEND chunk is 12 bytes: length, type and CRC of four bytes each, with no data. Cutting
    // them leaves the image data whole.
    noIend.resize(noIend.size() - 12);

    struct Case {
        const char* name;
        Bytes png;
        bool withZlib;
        bool withoutZlib;
    };
    // The two flags tell whether a picture is expected with and without zlib. They differ where
    // only one path notices the fault: a wrong IDAT CRC counts only with zlib, but a stored CRC of
    // 0 passes there too. In the last case the rows need 8000 x 8001 bytes, while deflate can
    // expand data only about a thousandfold.
    const std::vector<Case> cases = {
        {"valid", file(2, 8, stream), true, true},
        {"IDAT with a wrong CRC", file(2, 8, stream, 0x12345678u), false, true},
        {"IDAT with a CRC of 0", file(2, 8, stream, 0u), true, true},
        {"bad Adler-32", file(2, 8, badAdler), true, true},
        {"filter 7, not interlaced", file(2, 8, zlibCompress(filter7)), true, true},
        {"filter 7 in Adam7", PngFile().header(2, 2, 8, 2, true).chunk("IDAT", zlibCompress(adam7Filter7)).end().bytes(), false, false},
        {"incomplete distance code", singlePixelWithStream(incomplete.zlibStream(Bytes(4, 0))), true, false},
        {"NLEN mismatch", singlePixelWithStream(badNlen.zlibStream()), false, false},
        {"distance before the start", singlePixelWithStream(tooFar.zlibStream()), false, false},
        {"no IEND", noIend, false, false},
        {"chunk length 0x80000000", hugeLength, false, false},
        {"RGB at depth 4", file(2, 4, stream), false, false},
        {"no IHDR", PngFile().chunk("IDAT", stream).end().bytes(), false, false},
        {"no image data", PngFile().header(2, 2, 8, 2, false).end().bytes(), false, false},
        {"palette index beyond PLTE",
         PngFile().header(2, 2, 8, 3, false).chunk("PLTE", {1, 2, 3}).chunk("IDAT", stream).end().bytes(), false, false},
        {"PLTE not a multiple of 3",
         PngFile().header(2, 2, 8, 3, false).chunk("PLTE", {1, 2, 3, 4}).chunk("IDAT", stream).end().bytes(), false, false},
        {"ancillary and unknown chunks, any order",
         PngFile().chunk("tEXt", {'a', 0, 'b'}).header(2, 2, 8, 2, false).chunk("gAMA", {0, 0, 0, 1})
             .chunk("prVt", {1, 2}).chunk("IDAT", stream).chunk("tIME", {0}).end().bytes(), true, true},
        {"short tRNS before the IHDR of a palette image",
         PngFile().chunk("tRNS", {0, 1}).header(2, 2, 8, 3, false).chunk("PLTE", Bytes(3 * 256, 9))
             .chunk("IDAT", zlibCompress(Bytes{0, 0, 200, 0, 1, 3})).end().bytes(), true, true},
        {"short tRNS before the IHDR of a 16-bit RGB image",
         PngFile().chunk("tRNS", {0, 1}).header(1, 1, 16, 2, false).chunk("IDAT", zlibCompress(Bytes(7, 0))).end().bytes(),
         true, true},
        {"16384 x 16384 claimed by 20 bytes of data",
         PngFile().header(16384, 16384, 8, 6, false).chunk("IDAT", stream).end().bytes(), false, false},
        // Within the cap, but no deflate stream of 20 bytes can fill 64 MB: refused before allocating.
        {"8000 x 8000 grey claimed by 20 bytes of data",
         PngFile().header(8000, 8000, 8, 0, false).chunk("IDAT", stream).end().bytes(), false, false},
    };
    for (const auto& c : cases) {
        for (auto zlib : {ZlibAvailability::Full, ZlibAvailability::None}) {
            const Decoded d = decodeOwn(c.png, zlib);
            // Every file here has a valid signature, so the load answers true even where no
            // picture is expected.
            EXPECT_TRUE(d.answer) << c.name;
            EXPECT_EQ(d.picture, zlib == ZlibAvailability::Full ? c.withZlib : c.withoutZlib)
                << c.name << (zlib == ZlibAvailability::Full ? " with zlib" : " without zlib");
            if (!d.picture) {
                // A failed load must leave no trace of a PNG in the surface: the image type stays
                // -1 and does not become 10.
                EXPECT_EQ(d.imageType, -1) << c.name;
            }
        }
    }
    // Filter 7 left the first row as stored: its bytes are the raw samples.
    const Decoded f7 = decodeOwn(file(2, 8, zlibCompress(filter7)), ZlibAvailability::None);
    ASSERT_TRUE(f7.picture);
    // Rows are stored bottom-up and take 2 x 4 = 8 bytes, so offset 8 is the first pixel of the
    // top row. Its samples 10, 20, 30 appear as blue, green, red.
    EXPECT_EQ(Bytes(f7.pixels.begin() + 8, f7.pixels.begin() + 12), (Bytes{30, 20, 10, 255}));
}

TEST(PngReader, RefusesOtherDataAndLoadsThroughTheSurface)
{
    ImagingEnvironment::Override env({.bridgeAvailable = false});
    PngPicture rgba = randomPicture(3, 2, 6, 8, false, 3);
    const Bytes png = pngBytes(rgba);

    c32bppDIB surface;
    ASSERT_TRUE(surface.LoadPicture_Stream(png, 0, 0, 0, 0, false, 32));
    EXPECT_EQ(surface.ImageType(), 10);
    // 24 bytes are the whole picture: 3 x 2 pixels of four bytes. The copy is compared again at
    // the end, after the other loads.
    const Bytes first(surface.BitsPointer(), surface.BitsPointer() + 24);
    EXPECT_EQ(first, qtPixels(png));

    // Not a PNG, or a range shorter than the signature: False and the picture stays.
    Bytes notPng = png;
    // Byte 1 is the P of the signature; changing that one letter is enough for the data to count
    // as something else.
    notPng[1] = 'Q';
    cPNGparser reader;
    EXPECT_FALSE(reader.LoadStream(notPng, surface, 0, notPng.size(), 0));
    EXPECT_FALSE(reader.LoadStream(png, surface, 0, 7, 0));
    // A start of 5 lands inside the signature, so the eight bytes read from there do not match it.
    EXPECT_FALSE(reader.LoadStream(png, surface, 5, png.size(), 0));
    EXPECT_TRUE(surface.hasPicture());

    // A PNG inside a larger array, positions counted from the start index.
    Bytes padded(11, 0xAB);
    padded.insert(padded.end(), png.begin(), png.end());
    c32bppDIB other;
    // The second number is a length and not an end position: the PNG begins at 11 and its own size
    // is passed. The same reader refused three inputs before, which must not affect this load.
    EXPECT_TRUE(reader.LoadStream(padded, other, 11, png.size(), 0));
    ASSERT_TRUE(other.hasPicture());
    EXPECT_EQ(Bytes(other.BitsPointer(), other.BitsPointer() + 24), first);
}

TEST(PngReader, HostileInput)
{
    // At 9 x 7 every Adam7 pass contains pixels, so damage can reach each of them. The second
    // fixture brings a palette and a transparency table that is shorter than it.
    PngPicture interlaced = randomPicture(9, 7, 6, 8, true, 11);
    PngPicture indexed = randomPicture(8, 5, 3, 4, false, 12, 16);
    const DeflateStep mixed[] = {{0, Z_DEFAULT_STRATEGY}, {6, Z_FIXED}, {9, Z_DEFAULT_STRATEGY}};
    const std::vector<Bytes> fixtures = {pngBytes(interlaced, {}, mixed, 1),
                                         pngBytes(indexed, {randomPalette(16, 3), Bytes{0, 9}}, {}, 2)};
    for (auto zlib : {ZlibAvailability::Full, ZlibAvailability::None}) {
        ImagingEnvironment::Override env({.bridgeAvailable = false, .zlib = zlib});
        for (std::size_t i = 0; i < fixtures.size(); ++i) {
            testsupport::forEachHostileVariant(fixtures[i], static_cast<std::uint32_t>(i + 1), [](const Bytes& v) {
                // Each variant gets a fresh surface, so a picture found afterwards can only come
                // from that variant. Whether one comes out is left open; the load only has to
                // return and keep the pixel rule below.
                c32bppDIB surface;
                cPNGparser().LoadStream(v, surface, 0, v.size(), 0);
                if (!surface.hasPicture()) return;
                const std::uint8_t* p = surface.BitsPointer();
                // No colour channel may exceed the pixel's alpha in premultiplied data. A failed
                // assertion leaves only this lambda, so the remaining variants are still tried.
                for (int k = 0; k < surface.Width() * surface.Height(); ++k, p += 4)
                    ASSERT_TRUE(p[0] <= p[3] && p[1] <= p[3] && p[2] <= p[3]) << "not premultiplied";
            });
        }
    }
}

TEST(PngReader, HeaderPairsOutsideTheStandardGiveNoPicture)
{
    forEachHeaderPairFile([](const Bytes& file, const std::string& name, int depth, int colorType) {
        const Decoded d = decodeOwn(file, ZlibAvailability::Full);
        EXPECT_TRUE(d.answer) << name;
        if (!standardPair(colorType, depth)) {
            EXPECT_FALSE(d.picture) << name;
            // This return ends the callback for one file only; the other header pairs still
            // follow.
            return;
        }
        ASSERT_TRUE(d.picture) << name;
        // As in the large comparison above, 16-bit samples may differ by up to 2 because Qt rounds
        // them, while lower depths must match exactly.
        EXPECT_LE(maxDifference(d.pixels, qtPixels(file)), depth == 16 ? 2 : 0) << name;
    });
}

TEST(PngReader, DecodeAnswersFalseForInputShorterThanTheSignature)
{
    const Bytes png = pngBytes(randomPicture(2, 2, 6, 8, false, 4));
    // The signature has eight bytes, so 0 to 7 are all the lengths that cannot hold it, the empty
    // span included.
    for (std::size_t n = 0; n < 8; ++n) {
        c32bppDIB surface;
        EXPECT_FALSE(cPNGparser::decode(std::span(png.data(), n), surface, nullptr)) << n;
        EXPECT_FALSE(surface.hasPicture());
    }
    c32bppDIB surface;
    // The full file through the same static call shows that the refusals above were due to the
    // length alone.
    EXPECT_TRUE(cPNGparser::decode(png, surface, nullptr));
}
