/*
 * Checks BMP writing and the loading of BMP and JPEG bytes into a 32-bit surface. Files are packed
 * by hand or encoded by fixtures, passed through cBMPparser or the surface's own loaders, and
 * compared with fixed values, a twin file or Qt's decoding. ImageType() tells how a picture came
 * in: 6 and 7 keep alpha from the 32-bit path, 1 is an opaque picture. Each test makes its own
 * surfaces, so none depends on another having run. Pixels are written blue, green, red, alpha.
 */
#include <climits>
#include <functional>
#include <optional>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/hostile_input.h"
#include "surface_fixtures.h"
#include "tessel/imaging/bmp_parser.h"
#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/std_picture.h"

using namespace tessel::imaging;
using namespace fixtures;

namespace {

// Listed top row first, while a BMP stores the bottom row first, so the files expected below begin
// with 10, 11, 12. No colour byte repeats, so a swapped row or channel shows.
const std::vector<Bgra> kOpaque3x2 = {{1, 2, 3, 255}, {4, 5, 6, 255}, {7, 8, 9, 255},
                                      {10, 11, 12, 255}, {13, 14, 15, 255}, {16, 17, 18, 255}};

// imageSize has to count the padding: three 24-bit pixels are 9 bytes, stored as 12, so two rows
// give 24. Three 32-bit pixels also take 12 bytes, hence the same 24 for both depths.
Bytes header24(int w, int h, std::uint32_t imageSize, int bits = 24)
{
    common::ByteWriter out;
    bmpHeader(out, w, h, bits, 0, 54, imageSize);
    return out.bytes();
}

// A BMP of hand-packed rows, bottom row first, each already padded to 4 bytes.
Bytes bmpRows(int w, int h, int bits, std::uint32_t compression, const std::vector<Bgra>& palette, const Bytes& rows)
{
    common::ByteWriter out;
    // The pixels start behind the 14 byte file header, the 40 byte info header and 4 bytes per
    // palette entry: three entries put them at 66.
    bmpHeader(out, w, h, bits, compression, static_cast<std::uint32_t>(54 + 4 * palette.size()),
              static_cast<std::uint32_t>(rows.size()), 40, static_cast<std::uint32_t>(palette.size()));
    for (const Bgra& p : palette) out.append(p);
    out.append(rows);
    return out.bytes();
}

Bytes concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(BmpWriter, GoldenTable)
{
    struct Case {
        const char* name;
        std::vector<Bgra> pixels;
        bool keep32;
        Bytes expected;
    };
    // The background colour, passed as 255, is red. The half transparent pixel is premultiplied
    // red 128 with alpha 128, so over red it becomes 128 + 255 * 127 / 255 = 255, and an alpha 0
    // pixel becomes plain red. In 32 bits the same pixels keep their alpha. A picture with alpha 0
    // throughout is the exception: it comes out black, not red.
    const Case cases[] = {
        {"opaque", kOpaque3x2, false,
         concat(header24(3, 2, 24), {10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0})},
        {"opaque keep32 stays 24-bit", kOpaque3x2, true,
         concat(header24(3, 2, 24), {10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0})},
        {"transparency over red", kMixed3x2, false,
         concat(header24(3, 2, 24), {1, 2, 3, 4, 5, 6, 0, 0, 255, 0, 0, 0, 0, 0, 255, 0, 0, 255, 10, 20, 30, 0, 0, 0})},
        {"transparency kept in 32 bits", kMixed3x2, true,
         concat(header24(3, 2, 24, 32), {1, 2, 3, 255, 4, 5, 6, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 128, 128, 10, 20,
                                         30, 255})},
        {"all transparent is its stored black", std::vector<Bgra>(6, Bgra{0, 0, 0, 0}), false,
         concat(header24(3, 2, 24), Bytes(24, 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c32bppDIB s;
        fillSurface(s, 3, 2, c.pixels);
        // The whole surface, 3 * 2 pixels of 4 bytes. Saving must blend into its own output, so
        // these bytes have to be the same afterwards.
        const Bytes before(s.BitsPointer(), s.BitsPointer() + 24);
        Bytes out;
        ASSERT_TRUE(cBMPparser::SaveAsBMP(s, out, c.keep32, 255));
        EXPECT_EQ(out, c.expected);
        EXPECT_EQ(Bytes(s.BitsPointer(), s.BitsPointer() + 24), before);
        EXPECT_EQ(s.Alpha(), 2);
        EXPECT_EQ(s.ImageType(), 7);
        const QImage decoded = decodeWithQt(out, "BMP");
        ASSERT_FALSE(decoded.isNull());
        EXPECT_EQ(decoded.size(), QSize(3, 2));
        if (!c.keep32) {
            // The second stored row is the picture's top one, behind 54 header bytes and one row
            // of 12. Three bytes per pixel fit the 24-bit files only, hence the check of keep32.
            const std::uint8_t* topRow = c.expected.data() + 54 + 12;
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(decoded.pixel(x, 0), qRgb(topRow[3 * x + 2], topRow[3 * x + 1], topRow[3 * x]));
        }
    }
}

TEST(BmpReader, ThirtyTwoBitPathTable)
{
    struct Case {
        const char* name;
        std::vector<Bgra> pixels;
        int alpha;
        int imageType;
        std::vector<Bgra> expected;
    };
    // A colour of 200 with alpha 128 cannot be premultiplied, as it exceeds its alpha, so that
    // pixel is scaled: 200 * 128 / 255 gives 100, and 100 and 50 give 50 and 25. Where no channel
    // exceeds its alpha the bytes are kept. Alpha 0 in every pixel counts as no alpha, and the
    // picture turns opaque instead of invisible.
    const Case cases[] = {
        {"all alpha 0 loads opaque", {{5, 6, 7, 0}, {1, 1, 1, 0}}, 0, 1, {{5, 6, 7, 255}, {1, 1, 1, 255}}},
        {"straight is premultiplied", {{200, 100, 50, 128}, {1, 2, 3, 255}}, 2, 6, {{100, 50, 25, 128}, {1, 2, 3, 255}}},
        {"premultiplied stays", {{100, 50, 25, 128}, {0, 0, 0, 0}}, 2, 7, {{100, 50, 25, 128}, {0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c32bppDIB s;
        const Bytes file = bmp32(2, 1, c.pixels);
        ASSERT_TRUE(cBMPparser::LoadStream(file, s, 0, file.size()));
        EXPECT_EQ(s.Alpha(), c.alpha);
        EXPECT_EQ(s.ImageType(), c.imageType);
        EXPECT_EQ(pixelAt(s, 0, 0), c.expected[0]);
        EXPECT_EQ(pixelAt(s, 1, 0), c.expected[1]);
    }
}

TEST(BmpReader, TopDownAndLongHeaderReadLikeTheBottomUpTwin)
{
    const std::vector<Bgra> pixels = {{1, 2, 3, 255}, {4, 5, 6, 255}, {7, 8, 9, 255}, {10, 11, 12, 255}};
    c32bppDIB twin;
    const Bytes bottomUp = bmp32(2, 2, pixels);
    ASSERT_TRUE(cBMPparser::LoadStream(bottomUp, twin, 0, bottomUp.size()));
    for (const Bytes& file : {bmp32(2, 2, pixels, true), bmp32(2, 2, pixels, false, 108)}) {
        c32bppDIB s;
        ASSERT_TRUE(cBMPparser::LoadStream(file, s, 0, file.size()));
        EXPECT_EQ(Bytes(s.BitsPointer(), s.BitsPointer() + 16), Bytes(twin.BitsPointer(), twin.BitsPointer() + 16));
    }
    // Equal surfaces could all be upside down, so one corner is checked against the list itself.
    EXPECT_EQ(pixelAt(twin, 0, 0), (Bgra{1, 2, 3, 255}));
}

TEST(BmpReader, RefusalsAndFallbacks)
{
    Bytes widthZero = bmp32(1, 1, {{1, 1, 1, 255}});
    widthZero[18] = 0;
    c32bppDIB s;
    EXPECT_FALSE(cBMPparser::LoadStream(widthZero, s, 0, widthZero.size()));
    EXPECT_FALSE(s.hasPicture());

    // Rows past the data are not read by the 32-bit path: the platform loader takes
    // the file, which makes it opaque instead of keeping its premultiplied alpha.
    Bytes truncated = bmp32(4, 4, std::vector<Bgra>(16, Bgra{10, 20, 30, 128}));
    // Removes one pixel from the last stored row, the top of the picture. Both a refusal and an
    // opaque picture are accepted; a loaded picture that still carries alpha is not.
    truncated.resize(truncated.size() - 4);
    if (cBMPparser::LoadStream(truncated, s, 0, truncated.size())) {
        EXPECT_EQ(s.ImageType(), 1);
        EXPECT_EQ(s.Alpha(), 0);
    }

    const Bytes png = encodeWithQt(asymmetricImage(3, 2), "png");
    EXPECT_FALSE(ArrayToStdPicture(png).has_value());
    EXPECT_FALSE(cBMPparser::LoadStream(png, s, 0, png.size()));
}

// Files cut to a third of their pixel data: the rows present read as in the whole
// file, the missing ones as palette index 0 (indexed) or zero, the same on every
// road and every load.
TEST(BmpReader, CutShortFilesGiveTheirRowsAndZeroedMissingRows)
{
    constexpr int w = 5;
    constexpr int h = 6;
    const std::vector<Bgra> colours = {{255, 255, 255, 255}, {0, 0, 255, 255}, {0, 255, 0, 255},
                                       {255, 0, 0, 255},     {0, 255, 255, 255}, {255, 255, 0, 255}};
    const Bgra indexZero = {30, 200, 10, 255};
    const auto colourAt = [&](int x, int fileRow) { return colours[std::size_t((x + fileRow) % 6)]; };
    for (int bits : {8, 16, 24, 32}) {
        SCOPED_TRACE(bits);
        std::vector<Bgra> palette;
        if (bits == 8) {
            // Index 0 gets a colour of its own and the pixels use 1 to 6, so a missing pixel
            // cannot pass for a stored one.
            palette.push_back(indexZero);
            palette.insert(palette.end(), colours.begin(), colours.end());
        }
        common::ByteWriter rows;
        for (int r = 0; r < h; ++r) {
            for (int x = 0; x < w; ++x) {
                const Bgra c = colourAt(x, r);
                if (bits == 8) rows.u8(static_cast<std::uint8_t>(1 + (x + r) % 6));
                if (bits == 16) rows.u16le(static_cast<std::uint16_t>((c[2] >> 3) << 10 | (c[1] >> 3) << 5 | c[0] >> 3));
                if (bits >= 24) rows.append(std::span(c.data(), 3));
                // With the fourth byte 0 in every pixel, the 32-bit picture loads as opaque, like
                // the other depths.
                if (bits == 32) rows.u8(0);
            }
            // Rows of 5, 10, 15 or 20 bytes need 3, 2, 1 or 0 more. The outer % 4 turns the 4 of
            // an exact fit into 0.
            rows.zeros((4 - (w * bits / 8) % 4) % 4);
        }
        const Bytes whole = bmpRows(w, h, bits, 0, palette, rows.bytes());
        // Takes two thirds of the pixel bytes off the end. At 8 bits that is 32 of 48, leaving two
        // rows of 8; the other depths keep two whole rows as well.
        const Bytes cut(whole.begin(), whole.end() - static_cast<std::ptrdiff_t>(rows.size() * 2 / 3));

        c32bppDIB full;
        ASSERT_TRUE(cBMPparser::LoadStream(whole, full, 0, whole.size()));
        const auto expectPicture = [&](const c32bppDIB& s) {
            ASSERT_EQ(s.Width(), w);
            ASSERT_EQ(s.Height(), h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // File row 0 is the bottom line, so y = 5 and y = 4 are present and y = 0 to 3
                    // are missing.
                    const bool present = h - 1 - y < h / 3;
                    const Bgra missing = bits == 8 ? indexZero : Bgra{0, 0, 0, 255};
                    EXPECT_EQ(pixelAt(s, x, y), present ? pixelAt(full, x, y) : missing) << x << "," << y;
                }
        };
        c32bppDIB parsed;
        ASSERT_TRUE(cBMPparser::LoadStream(cut, parsed, 0, cut.size()));
        expectPicture(parsed);
        c32bppDIB loaded;
        ASSERT_TRUE(loaded.LoadPicture_Stream(cut, 0, 0, 0, 0, false, 32));
        expectPicture(loaded);
    }
}

// A file cut before its pixel data, inside colour table entries its pixels do not
// use: the missing pixels are zero (black, or index 0) like a cut-short pixel
// array's, the same on the three roads and on every load. Cut inside the entries
// that give the colours or inside the bit masks, or too short for its picture's
// share, it is refused on all.
TEST(BmpReader, FilesCutInsideTheirColourTable)
{
    // Table entries and pixels that would show if Qt read them in place of the zeros.
    const Bgra entry = {0x5A, 0xC3, 0x77, 0};
    const auto cutFile = [&](int w, int h, int bits, std::uint32_t compression, const Bytes& masks,
                             std::uint32_t colours, std::size_t cutAt, std::uint32_t unusedEntries = 0) {
        const auto stride = static_cast<std::uint32_t>((w * bits + 31) / 32 * 4);
        const std::uint32_t entries = colours + unusedEntries;
        common::ByteWriter out;
        // The header counts only `colours`, while the pixel offset skips the unused entries too:
        // 16 used and 240 unused put the pixels at 54 + 4 * 256 = 1078.
        bmpHeader(out, w, h, bits, compression, static_cast<std::uint32_t>(54 + masks.size() + 4 * entries),
                  stride * static_cast<std::uint32_t>(h), 40, colours);
        out.append(masks);
        for (std::uint32_t i = 0; i < entries; ++i) out.append(entry);
        for (std::uint32_t i = 0; i < stride * static_cast<std::uint32_t>(h); ++i) out.u8(0xA5);
        Bytes file = out.bytes();
        file.resize(cutAt);
        return file;
    };
    const Bytes rgb565 = {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};
    const Bgra black = {0, 0, 0, 255};
    struct Case {
        const char* name;
        Bytes file;
        std::optional<Bgra> missing;  // nothing: refused
    };
    // In the 8-bit case with 16 used entries these end at 54 + 64 = 118, so a cut at 138 keeps the
    // colour of index 0. With 256 used entries the table runs to 1078 and a cut at 500 splits it.
    // The masks fill bytes 54 to 65, so a cut at 60 loses part of them. The 1200 * 1200 picture
    // claims 4,320,000 pixel bytes and has none.
    const Case cases[] = {
        {"24-bit, 256 entries, cut at 500", cutFile(64, 32, 24, 0, {}, 256, 500), black},
        {"16-bit 5-6-5 bit fields, cut in the table", cutFile(10, 6, 16, 3, rgb565, 16, 100), black},
        {"32-bit, cut in the table", cutFile(7, 5, 32, 0, {}, 16, 90), black},
        {"8-bit, cut behind the 16 entries it uses", cutFile(8, 4, 8, 0, {}, 16, 138, 240),
         Bgra{entry[0], entry[1], entry[2], 255}},
        {"8-bit, cut in its palette", cutFile(8, 4, 8, 0, {}, 256, 500), std::nullopt},
        {"16-bit bit fields, cut in the masks", cutFile(10, 6, 16, 3, rgb565, 16, 60), std::nullopt},
        {"24-bit beyond the floor, no pixel data", cutFile(1200, 1200, 24, 0, {}, 256, 500), std::nullopt},
    };
    QTemporaryDir dir;
    const std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / "cut.bmp";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path, c.file);
        // The lambdas refer to the current case, and the third needs the file written just above,
        // so both steps belong inside this loop.
        const std::function<bool(c32bppDIB&)> roads[] = {
            [&](c32bppDIB& s) { return cBMPparser::LoadStream(c.file, s, 0, c.file.size()); },
            [&](c32bppDIB& s) { return s.LoadPicture_Stream(c.file, 0, 0, 0, 0, true, 32); },
            [&](c32bppDIB& s) { return s.LoadPicture_File(path, 0, 0, false, 32); },
        };
        const int w = c.file[18] | c.file[19] << 8;
        for (std::size_t road = 0; road < std::size(roads); ++road) {
            SCOPED_TRACE(road);
            for (int load = 0; load < 2; ++load) {
                c32bppDIB s;
                ASSERT_EQ(roads[road](s), c.missing.has_value());
                if (!c.missing) continue;
                ASSERT_EQ(s.Width(), w);
                // Counted instead of checked one by one, so a bad load reports one failure and not
                // up to 64 * 32 = 2048.
                std::size_t wrong = 0;
                for (int y = 0; y < s.Height(); ++y)
                    for (int x = 0; x < w; ++x) wrong += pixelAt(s, x, y) != *c.missing;
                EXPECT_EQ(wrong, 0u);
            }
        }
    }
}

TEST(BmpReader, PlatformLoaderTakesOtherDepthsAndJpeg)
{
    // Red, green and blue, as blue is stored first. Their fourth byte is 0, which must not make
    // the picture transparent.
    const std::vector<Bgra> palette = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}};
    const std::vector<std::uint8_t> indices = {0, 1, 2, 2, 1, 0};
    QImage colour(8, 8, QImage::Format_RGB32);
    colour.fill(QColor(200, 100, 50));
    QImage grey(8, 8, QImage::Format_Grayscale8);
    grey.fill(QColor(90, 90, 90));
    struct Case {
        const char* name;
        Bytes file;
        std::optional<Bgra> topLeft = std::nullopt;
    };
    QImage mono(9, 3, QImage::Format_Mono);
    mono.fill(0);
    mono.setPixel(4, 1, 1);
    // The indexed pictures' top row is red, green, blue, the bottom row the other way round.
    const Bgra red{0, 0, 255, 255};
    // In the 4-bit rows the high nibble is the left pixel: 0x21, 0x00 reads 2, 1, 0 for the bottom
    // row and 0x01, 0x20 reads 0, 1, 2 for the top. RLE4 holds the same rows as literal runs: 0, 3
    // announces three pixels, 0, 0 ends a line and 0, 1 the picture.
    const Case cases[] = {{"1-bit", encodeWithQt(mono, "bmp")},
                          {"4-bit", bmpRows(3, 2, 4, 0, palette, {0x21, 0x00, 0, 0, 0x01, 0x20, 0, 0}), red},
                          {"RLE4", bmpRows(3, 2, 4, 2, palette, {0, 3, 0x21, 0x00, 0, 0, 0, 3, 0x01, 0x20, 0, 1}), red},
                          {"8-bit", bmp8(3, 2, palette, indices, false), red},
                          {"RLE8", bmp8(3, 2, palette, indices, true), red},
                          {"16-bit", bmpRows(3, 1, 16, 0, {}, {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0, 0})},
                          {"24-bit", encodeWithQt(colour, "bmp")},
                          {"colour JPEG", encodeJpeg(colour)},
                          {"grey JPEG", encodeJpeg(grey)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c32bppDIB s;
        ASSERT_TRUE(cBMPparser::LoadStream(c.file, s, 0, c.file.size()));
        EXPECT_EQ(s.ImageType(), 1);
        EXPECT_EQ(s.Alpha(), 0);
        const QImage reference = decodeWithQt(c.file).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(QSize(s.Width(), s.Height()), reference.size());
        for (int y = 0; y < s.Height(); ++y)
            for (int x = 0; x < s.Width(); ++x) {
                const Bgra p = pixelAt(s, x, y);
                const QRgb r = reference.pixel(x, y);
                EXPECT_EQ(p[3], 255);
                EXPECT_NEAR(p[2], qRed(r), 2);
                EXPECT_NEAR(p[1], qGreen(r), 2);
                EXPECT_NEAR(p[0], qBlue(r), 2);
            }
        // Agreement with Qt would not reveal a picture that both turn over, so a known corner is
        // checked directly.
        if (c.topLeft) {
            EXPECT_EQ(pixelAt(s, 0, 0), *c.topLeft);
        }
    }
}

TEST(BmpReader, JpegEdges)
{
    // Detailed enough that the entropy-coded data outweighs the tables.
    QImage colour(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) colour.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, 200, (x * y) % 256));
    const Bytes whole = encodeJpeg(colour);
    // The cut falls in the scan data. Decoding runs from the top down, so the size and the first
    // pixel are still available.
    const Bytes truncated(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() * 3 / 4));
    c32bppDIB s;
    ASSERT_TRUE(cBMPparser::LoadStream(truncated, s, 0, truncated.size()));
    EXPECT_EQ(QSize(s.Width(), s.Height()), QSize(64, 64));
    EXPECT_NEAR(pixelAt(s, 0, 0)[1], qGreen(decodeWithQt(whole).pixel(0, 0)), 2);

    const Bytes cmyk = encodeJpeg(colour, 90, true);
    c32bppDIB refused;
    EXPECT_FALSE(cBMPparser::LoadStream(cmyk, refused, 0, cmyk.size()));
    EXPECT_FALSE(refused.hasPicture());
}

TEST(BmpReader, HostileInput)
{
    const std::vector<Bgra> palette = {{0, 0, 255, 0}, {0, 255, 0, 0}};
    QImage colour(9, 7, QImage::Format_RGB32);
    colour.fill(QColor(20, 140, 250));
    std::vector<Bytes> fixtures = {bmp32(3, 2, kMixed3x2), bmp8(3, 2, palette, {0, 1, 1, 0, 0, 1}, false),
                                   bmp8(3, 2, palette, {0, 1, 1, 0, 0, 1}, true), encodeJpeg(colour, 60)};
    // Hand-made hostile headers on top of the sweep.
    Bytes negativeOffset = fixtures[0];
    // Bytes 10 to 13 are the pixel offset; 0xFFFFFFF0 read as signed is -16, in front of the file.
    negativeOffset[10] = 0xF0, negativeOffset[11] = negativeOffset[12] = negativeOffset[13] = 0xFF;
    Bytes minHeight = fixtures[0];
    // A height of 0x80000000 is INT_MIN, whose positive counterpart does not fit an int.
    minHeight[22] = minHeight[23] = minHeight[24] = 0, minHeight[25] = 0x80;
    Bytes hugeWidth = fixtures[0];
    // A width of 0x7FFFFFFF overflows 32 bits once multiplied by 4 bytes per pixel.
    hugeWidth[18] = hugeWidth[19] = hugeWidth[20] = 0xFF, hugeWidth[21] = 0x7F;
    Bytes shortBm = {'B', 'M'};
    // 22 bytes end just before the height field.
    shortBm.resize(22, 0);
    for (const Bytes& crafted : {negativeOffset, minHeight, hugeWidth, shortBm}) {
        c32bppDIB s;
        if (cBMPparser::LoadStream(crafted, s, 0, crafted.size())) {
            EXPECT_EQ(s.ImageType(), 1);  // never through the 32-bit path
        } else {
            EXPECT_FALSE(s.hasPicture());
        }
    }
    std::uint32_t seed = 1;
    for (const Bytes& fixture : fixtures)
        testsupport::forEachHostileVariant(fixture, seed++, [](const Bytes& variant) {
            c32bppDIB s;
            const bool loaded = cBMPparser::LoadStream(variant, s, 0, variant.size());
            // The answer and the surface must agree: success without a picture fails, and so does
            // a refusal that leaves one behind.
            EXPECT_EQ(loaded, s.hasPicture());
        });
}

}  // namespace
