/*
 * Saves small surfaces as PNG and takes the result apart again. chunksOf splits the bytes and
 * checks the CRCs, filteredRows inflates the image data so that a row's filter byte can be read,
 * and expectDecodesToSource compares Qt's decode with the surface, whose pixels are premultiplied
 * B, G, R, A. The tests cover the choice of colour type, row filters, chunk order, properties and
 * failed saves. Settings live in the cPNGwriter, so a test that needs them fills a writer first
 * and hands it to save; the one-argument save starts from a fresh writer.
 */
#include "tessel/imaging/png_writer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

#include "surface_fixtures.h"
#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/imaging_environment.h"

using namespace tessel::imaging;
using namespace fixtures;

namespace {

struct Chunk {
    std::string type;
    Bytes data;
};

// The chunks after the signature; every CRC must check out.
std::vector<Chunk> chunksOf(const Bytes& png)
{
    std::vector<Chunk> chunks;
    EXPECT_GE(png.size(), 8u);
    std::size_t p = 8;
    // Twelve bytes is the smallest chunk: length, type and CRC at four bytes each. An empty IEND
    // therefore still gets read.
    while (p + 12 <= png.size()) {
        const std::uint32_t length = std::uint32_t(png[p]) << 24 | png[p + 1] << 16 | png[p + 2] << 8 | png[p + 3];
        Chunk c{std::string(png.begin() + std::ptrdiff_t(p) + 4, png.begin() + std::ptrdiff_t(p) + 8),
                Bytes(png.begin() + std::ptrdiff_t(p) + 8, png.begin() + std::ptrdiff_t(p + 8 + length))};
        const std::size_t at = p + 8 + length;
        const std::uint32_t crc = std::uint32_t(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
        // A PNG CRC covers the type and the data but not the length field, hence the start at p +
        // 4 and the count 4 + length.
        EXPECT_EQ(crc, ::crc32(0, png.data() + p + 4, 4 + length)) << c.type;
        chunks.push_back(std::move(c));
        p = at + 4;
    }
    // One to eleven stray bytes after the last chunk end the loop early and show up here.
    EXPECT_EQ(p, png.size());
    return chunks;
}

std::vector<std::string> chunkTypes(const Bytes& png)
{
    std::vector<std::string> types;
    for (const Chunk& c : chunksOf(png)) types.push_back(c.type);
    return types;
}

// Returns the first match, or null if there is none. The pointer leads into the caller's vector,
// so that vector must outlive its use.
const Chunk* find(const std::vector<Chunk>& chunks, const std::string& type)
{
    for (const Chunk& c : chunks)
        if (c.type == type) return &c;
    return nullptr;
}

// The filtered rows of the IDAT chunk, inflated.
Bytes filteredRows(const Bytes& png, std::size_t size)
{
    const auto chunks = chunksOf(png);
    Bytes rows(size);
    // uncompress takes the buffer's capacity here and writes back the inflated length. The caller
    // passes the exact size: height times one filter byte plus the row's bytes.
    uLongf length = size;
    const Chunk* idat = find(chunks, "IDAT");
    // A single IDAT is inflated, so this also relies on the writer putting the whole zlib stream
    // into one chunk; a partial stream would not give Z_OK.
    EXPECT_EQ(::uncompress(rows.data(), &length, idat->data.data(), idat->data.size()), Z_OK);
    EXPECT_EQ(length, size);
    return rows;
}

// Expects success. Tests of failing saves call SaveAsPNG themselves.
Bytes save(const c32bppDIB& s, cPNGwriter& writer)
{
    Bytes out;
    EXPECT_TRUE(writer.SaveAsPNG(s, out));
    return out;
}

Bytes save(const c32bppDIB& s)
{
    cPNGwriter writer;
    return save(s, writer);
}

// Qt's decode equals the surface's straight colours.
void expectDecodesToSource(const c32bppDIB& s, const Bytes& png)
{
    // ARGB32 holds straight colours, so grey, palette, RGB and RGBA files can be compared by the
    // same code.
    const QImage qt = decodeWithQt(png, "png").convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(qt.width(), s.Width());
    ASSERT_EQ(qt.height(), s.Height());
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) {
            const Bgra p = pixelAt(s, x, y);
            const QRgb c = qt.pixel(x, y);
            ASSERT_EQ(qAlpha(c), p[3]) << x << "," << y;
            // With alpha 0 the colour is meaningless, and the divisions below would divide by
            // zero.
            if (p[3] == 0) continue;
            // Undoes the premultiplication with truncating division. A stored 50 at alpha 128
            // gives 50 * 255 / 128 = 99, although grey(100, 128) began with 100.
            ASSERT_EQ(qRed(c), p[2] * 255 / p[3]) << x << "," << y;
            ASSERT_EQ(qGreen(c), p[1] * 255 / p[3]) << x << "," << y;
            ASSERT_EQ(qBlue(c), p[0] * 255 / p[3]) << x << "," << y;
        }
}

// Builds a premultiplied grey: grey(100, 128) stores 100 * 128 / 255 = 50 in the three colour
// bytes and 128 as alpha.
Bgra grey(int v, int a = 255) { return {std::uint8_t(v * a / 255), std::uint8_t(v * a / 255), std::uint8_t(v * a / 255), std::uint8_t(a)}; }

TEST(PngWriter, ColourTypes)
{
    // An empty trns means that no tRNS chunk is expected, except in the case "three partial
    // colours", which is checked on its own; plteEntries 0 means no PLTE. In this table alphaKind
    // is 0 for opaque pictures, 1 where alpha is either 0 or 255, and 2 where partial alpha
    // occurs.
    struct Case {
        const char* name;
        int width;
        std::vector<Bgra> pixels;
        int alphaKind;
        int type;
        Bytes trns;
        std::size_t plteEntries;
    };
    std::vector<Case> cases;
    cases.push_back({"opaque grey", 3, {grey(0), grey(200), grey(13)}, 0, 0, {}, 0});
    // No visible pixel is black, so grey 0 can serve as the transparent key, written as one
    // two-byte sample.
    cases.push_back({"grey, one transparent, no black", 3, {grey(9), grey(200), {0, 0, 0, 0}}, 1, 0, {0, 0}, 0});
    // Greys 0, 1 and 3 are visible, so the key moves on to 2, the lowest free level.
    cases.push_back({"grey, one transparent, black visible", 4, {grey(0), grey(1), grey(3), {0, 0, 0, 0}}, 1, 0,
                     {0, 2}, 0});
    // A key cannot express alpha 128, so the greys go into a palette. The partial entry comes
    // first, and the opaque one after it needs no tRNS byte.
    cases.push_back({"grey and a half-transparent grey", 2, {grey(9), grey(100, 128)}, 2, 3, {128}, 2});
    cases.push_back({"three partial colours", 4,
                     {{0, 0, 100, 100}, {0, 50, 0, 50}, {10, 0, 0, 10}, {1, 2, 3, 255}}, 2, 3, {}, 4});
    std::vector<Bgra> exactly256, beyond256;
    for (int i = 0; i < 256; ++i) exactly256.push_back({std::uint8_t(i), 7, 9, 255});
    beyond256 = exactly256;
    // Green 1 occurs in none of the 256 earlier colours, so this is a 257th colour and the palette
    // no longer fits.
    beyond256.push_back({1, 1, 1, 255});
    cases.push_back({"256 values", 256, exactly256, 0, 3, {}, 256});
    cases.push_back({"257 values", 257, beyond256, 0, 2, {}, 0});
    // Alpha 1, more than 256 colours, every blue but not every green used.
    std::vector<Bgra> keyed;
    // Green takes just the values 0, 1, 2 and 7, which leaves 3 as the lowest free one. The
    // expected key repeats that 3 in its three two-byte samples.
    for (int i = 0; i < 300; ++i) keyed.push_back({std::uint8_t(i % 256), std::uint8_t(i % 5 == 0 ? 7 : i % 3), 40, 255});
    keyed.push_back({0, 0, 0, 0});
    cases.push_back({"RGB key", 301, keyed, 1, 2, {0, 3, 0, 3, 0, 3}, 0});
    std::vector<Bgra> partial = keyed;
    // One pixel with alpha 60 rules out a colour key, and there are too many colours for a
    // palette, so RGBA remains.
    partial.back() = {0, 0, 60, 60};
    cases.push_back({"RGBA", 301, partial, 2, 6, {}, 0});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        c32bppDIB s;
        fillSurface(s, c.width, 1, c.pixels, c.alphaKind);
        const Bytes png = save(s);
        const auto chunks = chunksOf(png);
        ASSERT_FALSE(chunks.empty());
        // Byte 9 of the IHDR data is the colour type; width, height and bit depth take the nine
        // bytes before it.
        EXPECT_EQ(chunks[0].data[9], c.type);
        const Chunk* trns = find(chunks, "tRNS");
        if (c.name == std::string("three partial colours")) {
            ASSERT_TRUE(trns);
            ASSERT_EQ(trns->data.size(), 3u);
            // The partial colours lead, ascending by their signed pixel value.
            EXPECT_EQ(trns->data, (Bytes{10, 50, 100}));
        } else if (c.trns.empty()) {
            EXPECT_FALSE(trns);
        } else {
            ASSERT_TRUE(trns);
            EXPECT_EQ(trns->data, c.trns);
        }
        const Chunk* plte = find(chunks, "PLTE");
        EXPECT_EQ(plte ? plte->data.size() / 3 : 0u, c.plteEntries);
        expectDecodesToSource(s, png);
    }
}

TEST(PngWriter, Filters)
{
    // More than 256 colours: RGB.
    c32bppDIB rgb;
    std::vector<Bgra> noise;
    // 37 is odd, so blue differs within any 256 successive pixels, and green counts those blocks
    // of 256. All 900 colours are distinct, which forces RGB.
    for (int i = 0; i < 300 * 3; ++i)
        noise.push_back({std::uint8_t(i * 37), std::uint8_t(i / 256), std::uint8_t(i * 5), 255});
    fillSurface(rgb, 300, 3, noise, 0);
    c32bppDIB palette;
    fillSurface(palette, 4, 3, std::vector<Bgra>(12, Bgra{1, 2, 3, 255}), 0);
    // Each row starts with its filter byte. An RGB row has 901 bytes and a palette row 5, as
    // indices take a full byte even for a single colour.
    const std::size_t rgbRow = 1 + 300 * 3, rgbSize = 3 * rgbRow, paletteSize = 3 * (1 + 4);
    for (int filter : {-1, 0, 7, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(filter);
        cPNGwriter writer;
        ASSERT_TRUE(writer.PropertySet(pngFilterType, filter, {}));
        const Bytes rows = filteredRows(save(rgb, writer), rgbSize);
        const Bytes indexed = filteredRows(save(palette, writer), paletteSize);
        // Values 1 to 5 name the PNG filters 0 to 4, so 3 means Up, which is 2. The others fall
        // back to Paeth for RGB and to None for the palette picture.
        const int fixed = filter >= 1 && filter <= 5 ? filter - 1 : -1;
        for (int y = 0; y < 3; ++y) {
            EXPECT_EQ(rows[std::size_t(y) * rgbRow], fixed >= 0 ? fixed : 4);
            EXPECT_EQ(indexed[std::size_t(y) * 5], fixed >= 0 ? fixed : 0);
        }
        expectDecodesToSource(rgb, save(rgb, writer));
    }

    // Adaptive: the first row knows only None and Sub (Sub wins on a flat row); a noisy
    // row keeps None; a repeated row scores 0 with Up and Paeth, and the later of equal
    // scores wins.
    const int rows[3][8] = {{201, 200, 200, 200, 200, 200, 200, 200},
                            {3, 90, 17, 250, 6, 130, 77, 41},
                            {3, 90, 17, 250, 6, 130, 77, 41}};
    std::vector<Bgra> pixels;
    for (const auto& row : rows)
        for (int v : row) pixels.push_back(grey(v));
    c32bppDIB levels;
    fillSurface(levels, 8, 3, pixels, 0);
    cPNGwriter adaptive;
    ASSERT_TRUE(adaptive.PropertySet(pngFilterType, 6, {}));
    const Bytes png = save(levels, adaptive);
    EXPECT_EQ(chunksOf(png)[0].data[9], 0);
    // A grey row is one filter byte plus eight pixels, so the filter bytes sit at 0, 9 and 18.
    const Bytes filtered = filteredRows(png, 3 * 9);
    // Sub turns the first row into 201, 255 and six zeros.
    EXPECT_EQ(filtered[0], 1);
    EXPECT_EQ(filtered[9], 0);
    // In a repeated row the left byte equals the upper left one, so Paeth predicts exactly the
    // byte above and leaves zeros, as Up does. Paeth has the higher number and wins the tie.
    EXPECT_EQ(filtered[18], 4);
    expectDecodesToSource(levels, png);
}

TEST(PngWriter, ChunkOrderTextsTimeAndBackground)
{
    c32bppDIB s;
    fillSurface(s, 3, 1, {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}}, 0);
    cPNGwriter writer;
    ASSERT_TRUE(writer.PropertySet(pngComment, "last of the standard", {}));
    ASSERT_TRUE(writer.PropertySet(pngTitle, "T", {}));
    // An empty text still yields a chunk, holding just the keyword and its terminating zero.
    ASSERT_TRUE(writer.PropertySet(pngAuthor, "", {}));
    ASSERT_TRUE(writer.PropertySet(pngOtherKeyword, "second", "Zeta"));
    ASSERT_TRUE(writer.PropertySet(pngOtherKeyword, "first", "Alpha"));
    ASSERT_TRUE(writer.PropertySet(pngOtherKeyword, QString(1025, 'x'), "Long"));
    ASSERT_TRUE(writer.PropertySet(pngLastModified, QDateTime(QDate(2024, 2, 29), QTime(13, 5, 59)), {}));
    ASSERT_TRUE(writer.PropertySet(pngBackgroundColor, 0x00FF00, {}));
    const Bytes png = save(s, writer);
    // Title and author precede the palette, while the other texts follow tIME. Other keywords keep
    // the order in which they were set, Zeta before Alpha.
    EXPECT_EQ(chunkTypes(png), (std::vector<std::string>{"IHDR", "tEXt", "tEXt", "PLTE", "bKGD", "IDAT", "tIME",
                                                         "tEXt", "tEXt", "tEXt", "zTXt", "IEND"}));
    const auto chunks = chunksOf(png);
    EXPECT_EQ(chunks[1].data, (Bytes{'T', 'i', 't', 'l', 'e', 0, 'T'}));
    EXPECT_EQ(chunks[2].data, (Bytes{'A', 'u', 't', 'h', 'o', 'r', 0}));
    EXPECT_EQ(chunks[4].data, (Bytes{1}));  // green is the second palette entry
    // The year is big-endian: 0x07E8 is 2024.
    EXPECT_EQ(chunks[6].data, (Bytes{0x07, 0xE8, 2, 29, 13, 5, 59}));
    EXPECT_EQ(chunks[8].data, (Bytes{'Z', 'e', 't', 'a', 0, 's', 'e', 'c', 'o', 'n', 'd'}));
    EXPECT_EQ(chunks[9].data, (Bytes{'A', 'l', 'p', 'h', 'a', 0, 'f', 'i', 'r', 's', 't'}));
    // The first zero ends the keyword; the second is the compression method, deflate.
    EXPECT_EQ(Bytes(chunks[10].data.begin(), chunks[10].data.begin() + 6), (Bytes{'L', 'o', 'n', 'g', 0, 0}));
    expectDecodesToSource(s, png);

    // Background cases: appended to 255 entries; missing from 256 entries; grey and RGB.
    std::vector<Bgra> many;
    for (int i = 0; i < 256; ++i) many.push_back({std::uint8_t(i), 1, 2, 255});
    c32bppDIB full, almost, greyPicture, rgb;
    fillSurface(full, 256, 1, many, 0);
    fillSurface(almost, 255, 1, std::vector<Bgra>(many.begin(), many.end() - 1), 0);
    fillSurface(greyPicture, 1, 1, {grey(77)}, 0);
    many.push_back({9, 9, 9, 255});
    fillSurface(rgb, 257, 1, many, 0);
    cPNGwriter bg;
    ASSERT_TRUE(bg.PropertySet(pngBackgroundColor, 0x345678, {}));
    auto background = [&](const c32bppDIB& p) {
        const auto c = chunksOf(save(p, bg));
        const Chunk* chunk = find(c, "bKGD");
        return chunk ? chunk->data : Bytes{};
    };
    EXPECT_EQ(background(almost), (Bytes{255}));
    // The vector from chunksOf is a temporary that lives until the end of this statement, so the
    // pointer from find is still valid here.
    EXPECT_EQ(find(chunksOf(save(almost, bg)), "PLTE")->data.size(), 256u * 3);
    // The palette has no free entry and lacks the colour, so bKGD is left out and the save still
    // succeeds.
    EXPECT_EQ(background(full), Bytes{});
    EXPECT_EQ(background(greyPicture), (Bytes{0, 0x78}));
    // Red is the lowest byte of the property value: 0x345678 gives red 0x78, green 0x56 and blue
    // 0x34. A grey picture takes that lowest byte alone.
    EXPECT_EQ(background(rgb), (Bytes{0, 0x78, 0, 0x56, 0, 0x34}));
}

TEST(PngWriter, Properties)
{
    cPNGwriter w;
    const QString eighty(80, 'k');
    EXPECT_TRUE(w.PropertySet(pngOtherKeyword, "v", eighty));
    // Keywords are cut to 79 characters, the PNG limit, rather than refused.
    EXPECT_EQ(w.PropertyGet(pngOtherKeyword, eighty.left(79)).toString(), "v");
    EXPECT_FALSE(w.PropertySet(pngOtherKeyword, "v", QString("a") + QChar(127)));
    EXPECT_TRUE(w.PropertySet(pngOtherKeyword, "nbsp", QString("a") + QChar(160) + "b"));
    // The no-break space was stored as an ordinary space, so the lookup with a plain space finds
    // it.
    EXPECT_EQ(w.PropertyGet(pngOtherKeyword, "a b").toString(), "nbsp");
    // A standard keyword given as free text ends up in the standard property, whatever its case.
    EXPECT_TRUE(w.PropertySet(pngOtherKeyword, "from source", "source"));
    EXPECT_EQ(w.PropertyGet(pngSource, {}).toString(), "from source");
    EXPECT_TRUE(w.PropertySet(pngComment, "a\rb", {}));
    EXPECT_EQ(w.PropertyGet(pngComment, {}).toString(), "a\nb");
    // A control character does not make the call fail; the stored text becomes empty and the
    // earlier comment is gone.
    EXPECT_TRUE(w.PropertySet(pngComment, QString("bell") + QChar(7), {}));
    EXPECT_EQ(w.PropertyGet(pngComment, {}).toString(), "");
    EXPECT_TRUE(w.PropertySet(pngOtherKeyword, "x", "MixedCase"));
    EXPECT_EQ(w.PropertyGet(pngOtherKeyword, "mixedcase").toString(), "x");
    // Removal compares case exactly, unlike the lookup above.
    EXPECT_FALSE(w.PropertyRemove(pngOtherKeyword, "mixedcase"));
    EXPECT_TRUE(w.PropertyRemove(pngOtherKeyword, "MixedCase"));
    EXPECT_TRUE(w.PropertySet(pngLastModified, "2020-01-02 03:04", {}));
    EXPECT_EQ(w.PropertyGet(pngLastModified, {}).toDateTime(), QDateTime(QDate(2020, 1, 2), QTime(3, 4)));
    EXPECT_FALSE(w.PropertySet(pngLastModified, "not a date", {}));
    EXPECT_TRUE(w.PropertyRemove(pngLastModified, {}));
    EXPECT_EQ(w.PropertyGet(pngLastModified, {}).toDateTime(), zeroPngDate());
    EXPECT_FALSE(w.PropertySet(pngTitle, QVariant::fromValue(nullptr), {}));
    EXPECT_FALSE(w.PropertySet(pngTitle, QVariant::fromValue(static_cast<QObject*>(nullptr)), {}));
    EXPECT_TRUE(w.PropertySet(pngFilterType, "2.5", {}));
    EXPECT_EQ(w.PropertyGet(pngFilterType, {}).toInt(), 2);
    // 1e12 does not fit an int. The call is refused and the earlier value 2 stays.
    EXPECT_FALSE(w.PropertySet(pngFilterType, 1e12, {}));
    EXPECT_EQ(w.PropertyGet(pngFilterType, {}).toInt(), 2);
    // 3 sets two bits at once and is refused as a property.
    EXPECT_FALSE(w.PropertySet(3, "two bits", {}));
    EXPECT_EQ(w.PropertyGet(pngBackgroundColor, {}).toInt(), -1);

    // 1024 characters stay tEXt; 1025 become zTXt.
    c32bppDIB s;
    fillSurface(s, 1, 1, {grey(5)}, 0);
    cPNGwriter texts;
    texts.PropertySet(pngOtherKeyword, QString(1024, 'y'), "Short");
    EXPECT_EQ(chunkTypes(save(s, texts)), (std::vector<std::string>{"IHDR", "IDAT", "tEXt", "IEND"}));
}

TEST(PngWriter, FailuresLeaveNothingBehind)
{
    QTemporaryDir dir;
    const std::filesystem::path target = dir.filePath("old.png").toStdString();
    const Bytes old(40, 3);
    writeFile(target, old);
    c32bppDIB s;
    fillSurface(s, 3, 2, kMixed3x2);
    // Starts with a byte in it, so that the empty check below proves the failed save cleared the
    // buffer.
    Bytes out{1};
    // Stays in force to the end of the test, so that file saves cannot succeed through the bridge.
    ImagingEnvironment::Override bridgeOff({.bridgeAvailable = false});
    {
        ImagingEnvironment::Override noZlib({.zlib = ZlibAvailability::None});
        EXPECT_FALSE(cPNGwriter().SaveAsPNG(s, out));
        EXPECT_TRUE(out.empty());
        // The target already exists here; its bytes are compared with the old ones after the
        // block.
        EXPECT_FALSE(s.SaveToFile_PNG(target, true));
        EXPECT_FALSE(s.SaveToFile_PNG(dir.filePath("new.png").toStdString(), true));
        EXPECT_FALSE(std::filesystem::exists(dir.filePath("new.png").toStdString()));
    }
    EXPECT_EQ(readFile(target), old);
    {
        ImagingEnvironment::Override compressOnly({.zlib = ZlibAvailability::CompressOnly});
        Bytes png;
        ASSERT_TRUE(cPNGwriter().SaveAsPNG(s, png));
        expectDecodesToSource(s, png);
    }
    cPNGwriter failing;
    // Stands in for a compressor that reports an error through a non-zero result, with zlib itself
    // available.
    failing.setCompressor([](std::span<std::uint8_t>, unsigned long&, std::span<const std::uint8_t>) { return -2; });
    out = {1};
    EXPECT_FALSE(failing.SaveAsPNG(s, out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(cPNGwriter().SaveAsPNG(c32bppDIB(), out));

    // The surface's own writer, bridge off: written through the replacement.
    ASSERT_TRUE(s.SaveToFile_PNG(target, true));
    expectDecodesToSource(s, readFile(target));
}

}  // namespace
