/*
 * Tests cGIFparser in both directions, with giflib and Qt as independent judges. Reader tests
 * build a file from a GifSpec through giflibEncode, load it with LoadStream and compare the
 * surface pixel by pixel with Qt's decoding. Writer tests fill a surface, save it through
 * SaveAsGIF and check either exact bytes or what giflib, Qt and the own reader make of them.
 * Damaged and oversized files must end in a refusal that leaves no picture behind. Under
 * AddressSanitizer an allocation hook also measures the largest single request made during a load.
 */
#include <random>
#include <set>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/hostile_input.h"
#include "surface_fixtures.h"
#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/gif_parser.h"
#include "tessel/imaging/gif_test_builder.h"

#ifdef __SANITIZE_ADDRESS__
#include <atomic>
// Declared by hand; the sanitizer runtime supplies the definition, so this exists only in builds
// with AddressSanitizer. It returns 0 when the hooks could not be installed.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocation)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
#endif

using namespace tessel::imaging;
using namespace fixtures;

namespace {

// 30 bytes claiming 16384 x 16384.
const Bytes kHugeClaim = {'G', 'I', 'F', '8', '9', 'a', 0, 0x40, 0, 0x40, 0x80, 0, 0, 0, 0, 0, 255, 255, 255,
                          0x2C, 0, 0, 0, 0, 0, 0x40, 0, 0x40, 0, 2};

#ifdef __SANITIZE_ADDRESS__
// Atomic because the hook runs on whichever thread allocates.
std::atomic<std::size_t> largestAllocation{0};

// Raises the maximum without a lock. A failed exchange reloads `seen`, so the loop ends as soon as
// another thread has stored a size at least as large. The hook must not allocate, since that would
// call it again.
void noteAllocation(const volatile void*, std::size_t size)
{
    std::size_t seen = largestAllocation.load();
    while (size > seen && !largestAllocation.compare_exchange_weak(seen, size)) {
    }
}

// The installer takes a pair of hooks; frees do not matter for a maximum of single requests.
void noteFree(const volatile void*) {}

// The largest single allocation made while `run` runs (the sanitizer's allocator reports them all).
template <class Run>
std::size_t largestAllocationDuring(Run&& run)
{
    // The hooks stay in place once installed, so the static keeps a repeated call with the same
    // Run type from adding them again.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(noteAllocation, noteFree) != 0;
    EXPECT_TRUE(installed);
    // Reset after the installation, so that only requests made from here on count, not earlier
    // ones.
    largestAllocation = 0;
    run();
    return largestAllocation.load();
}
#endif

// Despite the name a colour ramp: red runs from 0 to 255, green climbs by 7 and blue stays 100, so
// swapped channels or a wrong index show up. With 16 entries, entry 1 is (17, 7, 100) and entry 15
// is (255, 105, 100). The max() avoids a division by zero for a single entry.
std::vector<QRgb> greyTable(int entries)
{
    std::vector<QRgb> table;
    for (int i = 0; i < entries; ++i) table.push_back(qRgb(i * 255 / std::max(1, entries - 1), 7 * i % 256, 100));
    return table;
}

// The row number i / w shifts the pattern from row to row, which exposes rows put in the wrong
// place. With w = 13 and modulo 16 the second row starts at (91 + 1) % 16 = 12.
std::vector<std::uint8_t> rampIndices(int w, int h, int modulo)
{
    std::vector<std::uint8_t> indices;
    for (int i = 0; i < w * h; ++i) indices.push_back(static_cast<std::uint8_t>((i * 7 + i / w) % modulo));
    return indices;
}

// The surface holds what Qt decodes: colours of visible pixels, transparency by alpha.
// A w x h image of ramp indices over a global table of the given size.
GifSpec rampSpec(int w, int h, int entries)
{
    GifSpec spec;
    spec.width = w;
    spec.height = h;
    // The modulo is the table size, so no index points past the table.
    spec.indices = rampIndices(w, h, entries);
    spec.globalTable = greyTable(entries);
    return spec;
}

// Qt shows the whole logical screen: the image is the part at (left, top).
void expectAsQtDecodes(const c32bppDIB& s, const Bytes& gif, int left = 0, int top = 0)
{
    QImage qt = decodeWithQt(gif, "gif").convertToFormat(QImage::Format_ARGB32);
    // Takes everything right of and below (left, top), so the image has to reach the screen's
    // right and bottom edges for the sizes to match.
    qt = qt.copy(left, top, qt.width() - left, qt.height() - top);
    ASSERT_EQ(s.Width(), qt.width());
    ASSERT_EQ(s.Height(), qt.height());
    for (int y = 0; y < qt.height(); ++y)
        for (int x = 0; x < qt.width(); ++x) {
            const QRgb c = qt.pixel(x, y);
            // A pixel Qt calls transparent must be four zero bytes in the surface, whatever colour
            // its table entry has.
            const Bgra expected = qAlpha(c) == 0 ? Bgra{0, 0, 0, 0}
                                                 : Bgra{std::uint8_t(qBlue(c)), std::uint8_t(qGreen(c)),
                                                        std::uint8_t(qRed(c)), 255};
            ASSERT_EQ(pixelAt(s, x, y), expected) << x << "," << y;
        }
}

TEST(GifReader, DecodesLikeQt)
{
    const GifSpec base = rampSpec(13, 11, 16);
    struct Case {
        const char* name;
        GifSpec spec;
        int alpha;
        bool lowerCase = false;
    };
    std::vector<Case> cases;
    cases.push_back({"GIF89a", base, 0});
    GifSpec old = base;
    old.gif89 = false;
    cases.push_back({"GIF87a", old, 0});
    cases.push_back({"lower-case signature", base, 0, true});
    GifSpec local = base;
    local.localTable = greyTable(16);
    // Reversing the table makes a reader that used the global one fail: index 0 has red 255 here
    // and red 0 there.
    std::reverse(local.localTable.begin(), local.localTable.end());
    cases.push_back({"local table over the global one", local, 0});
    GifSpec transparent = base;
    transparent.controls = {{true, 3}};
    cases.push_back({"transparency", transparent, 1});
    GifSpec bitOff = base;
    // Index 3 is named but the transparency bit is clear, so its pixels must stay opaque and alpha
    // 0.
    bitOff.controls = {{false, 3}};
    cases.push_back({"control without the bit", bitOff, 0});
    GifSpec twoControls = base;
    twoControls.controls = {{false, 3}, {true, 5}};
    cases.push_back({"two controls: the second decides", twoControls, 1});
    GifSpec extensions = base;
    extensions.applicationAndComment = true;
    cases.push_back({"application and comment extensions", extensions, 0});
    GifSpec offset = base;
    // 23 - 10 and 31 - 20 give the 13 x 11 of the image, so it ends exactly at the screen's
    // corner, as expectAsQtDecodes needs.
    offset.screenWidth = 23;
    offset.screenHeight = 31;
    offset.left = 10;
    offset.top = 20;
    cases.push_back({"image at 10,20 in a larger screen", offset, 0});
    GifSpec frames = base;
    // The second frame has other indices, so a reader that let it overwrite the first would differ
    // from Qt's first picture.
    frames.frames = 2;
    cases.push_back({"two frames", frames, 0});
    GifSpec interlaced = base;
    interlaced.interlaced = true;
    cases.push_back({"interlaced", interlaced, 0});
    for (int entries : {2, 256}) {
        cases.push_back({entries == 2 ? "2 entries" : "256 entries", rampSpec(40, 30, entries), 0});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes gif = giflibEncode(c.spec);
        // Patched in after encoding, as giflib writes the signature in upper case.
        if (c.lowerCase) std::copy_n("gif89a", 6, gif.begin());
        c32bppDIB s;
        ASSERT_EQ(cGIFparser::LoadStream(gif, s, 0, gif.size()), ReadResult::Loaded);
        EXPECT_EQ(s.ImageType(), c32bppDIB::imgGIF);
        EXPECT_EQ(s.Alpha(), c.alpha);
        if (c.lowerCase) std::copy_n("GIF89a", 6, gif.begin());  // Qt wants the upper case
        expectAsQtDecodes(s, gif, c.spec.left, c.spec.top);
    }
}

TEST(GifReader, RefusalsAndIndicesBeyondTheTable)
{
    // A 256-entry table cut down to 4 entries after encoding: the data keep 8-bit codes.
    GifSpec spec;
    spec.width = 4;
    spec.height = 1;
    spec.indices = {0, 1, 200, 3};
    spec.globalTable = greyTable(256);
    spec.globalTable[0] = qRgb(255, 0, 0);
    spec.globalTable[3] = qRgb(9, 9, 9);
    Bytes gif = giflibEncode(spec);
    // The low three bits k of this byte give a table of 2^(k + 1) entries, so 1 stands for 4. The
    // signature and screen descriptor take 13 bytes; of the 768 table bytes behind them the first
    // 12 stay.
    gif[10] = static_cast<std::uint8_t>((gif[10] & 0xF8) | 1);
    gif.erase(gif.begin() + 13 + 12, gif.begin() + 13 + 768);
    c32bppDIB s;
    ASSERT_EQ(cGIFparser::LoadStream(gif, s, 0, gif.size()), ReadResult::Loaded);
    EXPECT_EQ(pixelAt(s, 0, 0), (Bgra{0, 0, 255, 255}));
    // Index 200 has no entry any more: it loads as opaque black and does not fail the file.
    EXPECT_EQ(pixelAt(s, 2, 0), (Bgra{0, 0, 0, 255}));
    EXPECT_EQ(pixelAt(s, 3, 0), (Bgra{9, 9, 9, 255}));

    GifSpec noTable = spec;
    noTable.globalTable.clear();
    const Bytes tableless = giflibEncode(noTable);
    EXPECT_EQ(cGIFparser::LoadStream(tableless, s, 0, tableless.size()), ReadResult::NotMine);
    // The surface still held the picture loaded above, so this shows that a refusal also clears
    // the old content.
    EXPECT_FALSE(s.hasPicture());
    const Bytes png = encodeWithQt(QImage(2, 2, QImage::Format_RGB32), "png");
    EXPECT_EQ(cGIFparser::LoadStream(png, s, 0, png.size()), ReadResult::NotMine);

    // Data sub-blocks cut short.
    GifSpec big = spec;
    big.globalTable.resize(4);
    big.width = 64;
    big.height = 64;
    big.indices = rampIndices(64, 64, 4);
    const Bytes whole = giflibEncode(big);
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
    // Broken, not NotMine: the signature was recognised before the data ran out.
    EXPECT_EQ(cGIFparser::LoadStream(cut, s, 0, cut.size()), ReadResult::Broken);
    EXPECT_FALSE(s.hasPicture());

    EXPECT_EQ(cGIFparser::LoadStream(kHugeClaim, s, 0, kHugeClaim.size()), ReadResult::Broken);
}

#ifdef __SANITIZE_ADDRESS__
TEST(GifReader, HugeClaimIsRefusedWithoutALargeAllocation)
{
    c32bppDIB s;
    const std::size_t largest = largestAllocationDuring(
        [&] { EXPECT_EQ(cGIFparser::LoadStream(kHugeClaim, s, 0, kHugeClaim.size()), ReadResult::Broken); });
    // The claimed picture has 268,435,456 pixels, 256 MiB even at one byte each, so a 1 MiB bound
    // shows that the refusal comes before any buffer of that size.
    EXPECT_LT(largest, std::size_t(1) << 20);
}
#endif

TEST(GifReader, SurvivesHostileInput)
{
    GifSpec transparent = rampSpec(9, 7, 8);
    transparent.controls = {{true, 2}};
    GifSpec interlaced = transparent;
    interlaced.controls.clear();
    interlaced.interlaced = true;
    GifSpec frames = transparent;
    frames.frames = 3;
    frames.applicationAndComment = true;
    // Fixed and raised by one per spec, so each file gets its own variants and a failure can be
    // repeated.
    std::uint32_t seed = 1163;
    for (const GifSpec& spec : {transparent, interlaced, frames})
        testsupport::forEachHostileVariant(giflibEncode(spec), seed++, [](const Bytes& variant) {
            c32bppDIB s;
            const ReadResult result = cGIFparser::LoadStream(variant, s, 0, variant.size());
            // A variant may load or be refused; what has to hold is that the result and the
            // surface agree.
            EXPECT_EQ(result == ReadResult::Loaded, s.hasPicture());
        });
}

// `adaptive` goes in as the request and comes back as what the writer did, so callers set it
// before and check it after.
Bytes saveGif(const c32bppDIB& s, bool& adaptive, int tolerance = 0)
{
    Bytes out;
    EXPECT_TRUE(cGIFparser::SaveAsGIF(s, out, adaptive, tolerance));
    return out;
}

TEST(GifWriter, ExactBytes)
{
    c32bppDIB s;
    // Pixels are in blue, green, red, alpha order: this row is red, green, blue.
    fillSurface(s, 3, 1, {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}}, 0);
    bool adaptive = true;
    Bytes gif = saveGif(s, adaptive);
    EXPECT_FALSE(adaptive);
    // Signature and screen 13, table 12, image descriptor 10 and code size 1 byte: the data begin
    // behind these, at index 36 with a length byte.
    ASSERT_GT(gif.size(), 13u + 12u + 11u);
    EXPECT_EQ(Bytes(gif.begin(), gif.begin() + 6), (Bytes{'G', 'I', 'F', '8', '9', 'a'}));
    // Bit 7 announces a global table and the low bits 1 mean 4 entries: three colours are rounded
    // up to the next power of two.
    EXPECT_EQ(gif[10], 0x81);
    // Ascending by colour value (blue, green, red): red, green, blue, then a zero entry.
    EXPECT_EQ(Bytes(gif.begin() + 13, gif.begin() + 25), (Bytes{255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0}));
    EXPECT_EQ(gif[25], 0x2C);  // no graphic control extension
    EXPECT_EQ(gif[35], 2);     // code size
    // Codes of 3 bits: clear 4, 0, 1, 2, end 5.
    EXPECT_EQ(gif[37] & 7, 4);
    EXPECT_EQ(giflibDecode(gif).pixels, (std::vector<QRgb>{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)}));

    c32bppDIB one;
    fillSurface(one, 1, 1, {{1, 2, 3, 255}}, 0);
    gif = saveGif(one, adaptive);
    // Clear 4, index 0 and end 5 as 3-bit codes, lowest bits first: 4 + (0 << 3) + (5 << 6) =
    // 0x144, stored as 0x44, 0x01. Before them stand code size and block length, after them the
    // block terminator and the file trailer.
    EXPECT_EQ(Bytes(gif.end() - 6, gif.end()), (Bytes{0x02, 0x02, 0x44, 0x01, 0x00, 0x3B}));
}

TEST(GifWriter, PalettesTransparencyAndTolerance)
{
    // 200 colours and transparent pixels: 201 entries, 8-bit table, transparent index 200.
    std::vector<Bgra> pixels;
    for (int i = 0; i < 200; ++i) pixels.push_back({std::uint8_t(i), 10, 20, 255});
    pixels.push_back({0, 0, 0, 0});
    c32bppDIB s;
    fillSurface(s, 201, 1, pixels, 1);
    bool adaptive = true;
    Bytes gif = saveGif(s, adaptive);
    EXPECT_FALSE(adaptive);
    EXPECT_EQ(gif[10], 0x87);
    // 201 entries are rounded up to 256, so the control extension starts behind 768 table bytes.
    const std::size_t control = 13 + 3 * 256;
    EXPECT_EQ(Bytes(gif.begin() + std::ptrdiff_t(control), gif.begin() + std::ptrdiff_t(control) + 8),
              (Bytes{0x21, 0xF9, 4, 1, 0, 0, 200, 0}));
    // Byte 600 is entry 200, the transparent one, which is stored as white.
    EXPECT_EQ(Bytes(gif.begin() + 13 + 600, gif.begin() + 13 + 603), (Bytes{255, 255, 255}));
    const QImage qt = decodeWithQt(gif, "gif").convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(qt.pixel(200, 0)), 0);
    EXPECT_EQ(qt.pixel(17, 0), qRgb(20, 10, 17));

    // 300 colours without the adaptive palette: the fixed one, and the flag comes back set.
    std::vector<Bgra> many;
    // Blue repeats after 256 steps but green then changes from 0 to 100, so all 300 colours
    // differ.
    for (int i = 0; i < 300; ++i) many.push_back({std::uint8_t(i % 256), std::uint8_t(i / 256 * 100), 50, 255});
    c32bppDIB rich;
    fillSurface(rich, 300, 1, many, 0);
    adaptive = false;
    gif = saveGif(rich, adaptive);
    EXPECT_TRUE(adaptive);
    EXPECT_EQ(gif[10], 0x87);
    EXPECT_EQ(Bytes(gif.begin() + 13 + 3 * 215, gif.begin() + 13 + 3 * 217), (Bytes{255, 255, 255, 8, 8, 8}));

    // Tolerance 128: alpha 127 transparent, 128 opaque in its straight colour.
    c32bppDIB partial;
    // The colours are premultiplied: red 128 at alpha 128 is a straight 255, which the opaque
    // pixel has to show.
    fillSurface(partial, 2, 1, {{0, 0, 127, 127}, {0, 0, 128, 128}}, 2);
    gif = saveGif(partial, adaptive, 128);
    const GiflibImage decoded = giflibDecode(gif);
    EXPECT_EQ(decoded.pixels, (std::vector<QRgb>{0, qRgb(255, 0, 0)}));

    // Nothing visible: fully transparent for Qt and giflib.
    c32bppDIB clear;
    fillSurface(clear, 2, 2, std::vector<Bgra>(4, Bgra{0, 0, 0, 0}), 1);
    gif = saveGif(clear, adaptive);
    EXPECT_EQ(giflibDecode(gif).pixels, std::vector<QRgb>(4, 0));
    const QImage none = decodeWithQt(gif, "gif").convertToFormat(QImage::Format_ARGB32);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(qAlpha(none.pixel(i % 2, i / 2)), 0);
}

TEST(GifWriter, RoundTripsThroughThreeDecoders)
{
    std::mt19937 rng(163);
    for (int colours : {3, 16, 256}) {
        SCOPED_TRACE(colours);
        std::vector<Bgra> palette;
        // Blue is the entry's number, so no two entries are equal and the exact palette must do,
        // even for 256 colours.
        for (int i = 0; i < colours; ++i)
            palette.push_back({std::uint8_t(i), std::uint8_t(rng() % 256), std::uint8_t(rng() % 256), 255});
        std::vector<Bgra> pixels;
        // 90,000 random pixels need more codes than the 4096 an LZW table can hold, so the writer
        // must also cope with a full table.
        for (int i = 0; i < 300 * 300; ++i) pixels.push_back(palette[rng() % std::size_t(colours)]);
        c32bppDIB s;
        fillSurface(s, 300, 300, pixels, 0);
        bool adaptive = false;
        const Bytes gif = saveGif(s, adaptive);
        const GiflibImage giflib = giflibDecode(gif);
        ASSERT_EQ(giflib.pixels.size(), pixels.size());
        for (std::size_t i = 0; i < pixels.size(); ++i)
            ASSERT_EQ(giflib.pixels[i], qRgb(pixels[i][2], pixels[i][1], pixels[i][0])) << i;
        c32bppDIB own;
        ASSERT_EQ(cGIFparser::LoadStream(gif, own, 0, gif.size()), ReadResult::Loaded);
        for (int i = 0; i < 300 * 300; i += 97) ASSERT_EQ(pixelAt(own, i % 300, i / 300), pixels[std::size_t(i)]);
        expectAsQtDecodes(own, gif);
    }
}

TEST(GifWriter, OctreeKeepsDistantColoursAndItsLimit)
{
    std::mt19937 rng(7);
    for (bool transparency : {false, true}) {
        std::vector<Bgra> pixels;
        // The cluster draws about 2000 pixels from 40 x 40 x 40 colours, far too many for an exact
        // table, which forces the reduction.
        for (int i = 0; i < 2000; ++i)
            pixels.push_back({std::uint8_t(100 + rng() % 40), std::uint8_t(100 + rng() % 40),
                              std::uint8_t(100 + rng() % 40), 255});
        pixels[0] = {0, 0, 0, 255};
        pixels[1] = {255, 255, 255, 255};
        if (transparency) pixels[2] = {0, 0, 0, 0};
        c32bppDIB s;
        fillSurface(s, 50, 40, pixels, transparency ? 1 : 0);
        bool adaptive = true;
        const Bytes gif = saveGif(s, adaptive);
        EXPECT_TRUE(adaptive);
        const GiflibImage decoded = giflibDecode(gif);
        ASSERT_EQ(decoded.pixels.size(), pixels.size());
        EXPECT_EQ(decoded.pixels[0], qRgb(0, 0, 0));
        EXPECT_EQ(decoded.pixels[1], qRgb(255, 255, 255));
        // The first three pixels are left out. Of 256 entries black and white take two and
        // transparency one more, leaving 254 or 253 for the cluster.
        std::set<QRgb> used(decoded.pixels.begin() + 3, decoded.pixels.end());
        EXPECT_LE(used.size(), transparency ? 253u : 254u);
        if (transparency) {
            EXPECT_EQ(decoded.pixels[2], 0u);
        }
        // Every cluster pixel lands near its own colour.
        for (std::size_t i = 3; i < pixels.size(); ++i) {
            // Channels lie between 100 and 139, so a pixel that fell to black or white would be
            // off by 100 or more.
            EXPECT_NEAR(qRed(decoded.pixels[i]), pixels[i][2], 24);
            EXPECT_NEAR(qBlue(decoded.pixels[i]), pixels[i][0], 24);
        }
    }
}

TEST(GifWriter, SaveMembersWriteThroughTheReplacement)
{
    QTemporaryDir dir;
    const std::filesystem::path target = dir.filePath("out.gif").toStdString();
    // The target exists beforehand, so the save has to replace a file and not just create one.
    writeFile(target, Bytes(30, 1));
    c32bppDIB s;
    fillSurface(s, 3, 2, kMixed3x2);
    bool adaptive = true;
    ASSERT_TRUE(s.SaveToFile_GIF(target, false, 0, true, &adaptive));
    EXPECT_FALSE(adaptive);
    c32bppDIB back;
    ASSERT_TRUE(back.LoadPicture_File(target, 0, 0, false, 32));
    EXPECT_EQ(back.ImageType(), c32bppDIB::imgGIF);
    EXPECT_EQ(pixelAt(back, 2, 0), (Bgra{10, 20, 30, 255}));
    EXPECT_EQ(pixelAt(back, 0, 0), (Bgra{0, 0, 0, 0}));
    const Bytes written = readFile(target);
    // An empty surface cannot be saved, and the attempt must leave the earlier file byte for byte
    // as it was.
    EXPECT_FALSE(c32bppDIB().SaveToFile_GIF(target, false, 0, true));
    EXPECT_EQ(readFile(target), written);
}

}  // namespace
