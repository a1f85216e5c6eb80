/*
 * Runs the icon and cursor reader over files that buildIco assembles in memory, so a test knows
 * each byte offset it patches or expects. LoadStream is called in two ways: with a null host,
 * where only its result or the parser's entry data is checked, and with a surface, whose pixels
 * and type are then compared. The reference for pixels is Qt's own ico reader or the source
 * picture, and expectPixelsOf converts it to the premultiplied form the surface holds. Refused
 * input must leave the surface without a picture.
 */
#include "tessel/imaging/ico_parser.h"

#include <QBuffer>
#include <QImageReader>
#include <gtest/gtest.h>

#include "support/hostile_input.h"
#include "tessel/imaging/c32bppdib.h"
#include "tessel/imaging/ico_test_builder.h"
#include "tessel/imaging/std_picture.h"

namespace {

using namespace tessel::imaging;
using fixtures::Bgra;
using fixtures::buildIco;
using fixtures::Bytes;
using fixtures::IcoEntry;
using fixtures::iconPicture;

// Entries are numbered from 1 here, as in cICOparser, while Qt counts from 0. An entry Qt can't
// reach gives a null image, and expectPixelsOf then stops at the size comparison.
QImage qtEntry(const Bytes& ico, int index)
{
    QByteArray data(reinterpret_cast<const char*>(ico.data()), static_cast<qsizetype>(ico.size()));
    // The buffer reads from data without owning it, so data has to outlive both buffer and reader.
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    if (!reader.jumpToImage(index - 1)) return {};
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

// Every pixel equals the premultiplied colour of the reference picture, within the
// tolerance (Qt's decode of partial alpha passes through premultiplied pixels).
void expectPixelsOf(const c32bppDIB& s, const QImage& reference, int tolerance = 0)
{
    // The sizes are settled first because the loops take their bounds from the reference alone. An
    // ASSERT here leaves only this helper, and the calling test carries on.
    ASSERT_EQ(s.Width(), reference.width());
    ASSERT_EQ(s.Height(), reference.height());
    for (int y = 0; y < reference.height(); ++y)
        for (int x = 0; x < reference.width(); ++x) {
            const QRgb c = reference.pixel(x, y);
            const int a = qAlpha(c);
            // The channel order is blue, green, red, alpha, and the division truncates. Blue 200
            // at alpha 100 gives 200 * 100 / 255 = 78.
            const Bgra expected = a == 0 ? Bgra{0, 0, 0, 0}
                                         : Bgra{std::uint8_t(qBlue(c) * a / 255), std::uint8_t(qGreen(c) * a / 255),
                                                std::uint8_t(qRed(c) * a / 255), std::uint8_t(a)};
            const Bgra got = fixtures::pixelAt(s, x, y);
            for (int i = 0; i < 4; ++i) ASSERT_NEAR(got[i], expected[i], tolerance) << x << "," << y;
        }
}

bool loads(const Bytes& ico, c32bppDIB* host = nullptr)
{
    // The request is for 32 x 32 at 32 bits whatever the file holds, so a file whose only entry is
    // 8 x 8 at 4 bits still has to load.
    return cICOparser().LoadStream(ico, 32, 32, host, 0, 0, 32, 0);
}

TEST(IcoReader, RefusesBrokenDirectories)
{
    // The file is 190 bytes: 6 of header, 16 of directory and 168 of entry data (40 header, 64
    // palette, 32 pixels, 32 mask).
    const Bytes good = buildIco({{iconPicture(8, 8, false), 4}});
    ASSERT_TRUE(loads(good));
    // Each call starts from a fresh copy of the good file, so a case differs from it in one field
    // only. Offset 14 is the entry's byte count and offset 18 its data offset, both little-endian.
    auto patched = [&](std::size_t at, std::vector<std::uint8_t> bytes) {
        Bytes b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
        return b;
    };
    const std::size_t o = 22;  // the one entry's data
    Bytes pngTooShort = buildIco({{iconPicture(8, 8, false), 32, true}});
    pngTooShort.resize(o + 20);
    // The directory's byte count is set to the 20 bytes that remain, so the size agrees with the
    // data and only the shortness of the PNG is left to refuse.
    pngTooShort[14] = 20;
    pngTooShort[15] = pngTooShort[16] = pngTooShort[17] = 0;
    Bytes damagedPng = buildIco({{iconPicture(8, 8, false), 32, true}});
    // Offset 1 of the entry is the 'P' in the PNG signature.
    damagedPng[o + 1] = 'X';
    IcoEntry bothZero{iconPicture(8, 8, false), 4};
    // With both counts at 0, neither the directory nor the info header tells the depth.
    bothZero.directoryBits = 0;
    bothZero.headerBits = 0;
    // Some values are less plain than their names. With count 2, the second directory record lies
    // over the first entry's info header, where its offset field reads 0x00040001, far past the
    // end. Offset 0xFFFFFFF0 plus 168 wraps in 32 bits to 152, which would look valid in a
    // 190-byte file. A byte count of 16 is less than the 32 bytes that the 8 x 8 mask alone takes.
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"shorter than 6", Bytes(good.begin(), good.begin() + 5)},
        {"reserved 1", patched(0, {1})},
        {"type 0", patched(2, {0})},
        {"type 3", patched(2, {3})},
        {"count 0", patched(4, {0, 0})},
        {"count 0x8000", patched(4, {0x00, 0x80})},
        {"table beyond the data", patched(4, {2, 0})},
        {"sizes beyond the data", patched(14, {0xFF, 0xFF, 0, 0})},
        {"offset 0xFFFFFFF0", patched(18, {0xF0, 0xFF, 0xFF, 0xFF})},
        {"bytes below the mask size", patched(14, {16, 0, 0, 0})},
        {"header size 8", patched(o, {8, 0, 0, 0})},
        {"header size 0xFFFFFFFF", patched(o, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"PNG entry of 20 bytes", pngTooShort},
        {"both bit counts 0", buildIco({bothZero})},
        {"damaged PNG signature", damagedPng},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The refusal must not depend on a host being there, so each case runs without one and
        // then with one.
        EXPECT_FALSE(loads(c.bytes));
        c32bppDIB s;
        EXPECT_FALSE(loads(c.bytes, &s));
        EXPECT_FALSE(s.hasPicture());
    }
}

TEST(IcoReader, ReportsEntrySizesAndDepths)
{
    IcoEntry big{iconPicture(256, 256, false), 1};
    IcoEntry headerless{iconPicture(48, 32, false), 8};
    headerless.headerBits = 0;  // the directory's count stands
    const Bytes ico = buildIco({big, headerless, {iconPicture(256, 256, true), 32, true}});
    // The parser is kept as a named object because the entry data is read from it after the load.
    cICOparser parser;
    ASSERT_TRUE(parser.LoadStream(ico, 0, 0, nullptr, 0, 0, 32, 0));
    ASSERT_EQ(parser.IconCount(), 3);
    EXPECT_EQ(parser.Width(1), 256);
    EXPECT_EQ(parser.Height(1), 256);
    EXPECT_EQ(parser.bitDepth(1), 1);
    EXPECT_EQ(parser.ColorCount(1), 2);
    // The offset counts from the start of the file to the pixels: 6 + 48 + 40 + 8 = 102, the 8
    // being two palette colours of 4 bytes.
    EXPECT_EQ(parser.ColorByteOffset(1), 6 + 3 * 16 + 40 + 8);
    EXPECT_EQ(parser.Width(2), 48);
    // The info header holds 64 here, colour rows plus mask rows, so this fails if the height is
    // taken without halving.
    EXPECT_EQ(parser.Height(2), 32);
    EXPECT_EQ(parser.bitDepth(2), 8);
    // The builder writes 0 into the colour count fields, so 256 has to follow from the depth of 8.
    EXPECT_EQ(parser.ColorCount(2), 256);
    EXPECT_FALSE(parser.IsIconPNG(2));
    EXPECT_TRUE(parser.IsIconPNG(3));
    EXPECT_EQ(parser.Width(3), 256);
    EXPECT_EQ(parser.bitDepth(3), 32);

    // 256 x 256 at 1 bit: mask rows of 32 bytes, the picture comes out whole.
    c32bppDIB s;
    // Entries 1 and 3 are both 256 x 256, and asking for 1 bit settles the choice on the first.
    ASSERT_TRUE(cICOparser().LoadStream(ico, 256, 256, &s, 0, 0, 1, 0));
    EXPECT_EQ(s.ImageType(), c32bppDIB::imgIcon);
    expectPixelsOf(s, qtEntry(ico, 1));
}

TEST(IcoReader, PngEntryDepthFollowsItsHeader)
{
    const struct {
        QImage::Format format;
        int bits;
    } cases[] = {{QImage::Format_RGB888, 24},
                 {QImage::Format_ARGB32, 32},
                 {QImage::Format_Grayscale8, 8},
                 {QImage::Format_Grayscale16, 32},
                 {QImage::Format_RGBA64, 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        IcoEntry entry{iconPicture(4, 4, false).convertToFormat(c.format), 32, true};
        // A zero in the directory leaves the PNG's own header as the source of the depth. Both
        // formats with 16 bits a channel are expected to report 32.
        entry.directoryBits = 0;
        cICOparser parser;
        ASSERT_TRUE(parser.LoadStream(buildIco({entry}), 0, 0, nullptr, 0, 0, 32, 0));
        EXPECT_EQ(parser.bitDepth(1), c.bits);
    }
}

TEST(IcoReader, ChoosesTheBestFittingEntry)
{
    // The size of the loaded surface tells which entry won, so the entries within one call need
    // different sizes. A failed load gives an invalid QSize, which equals none of the expected
    // ones.
    auto chosen = [](const std::vector<IcoEntry>& entries, int w, int h, int depth) {
        c32bppDIB s;
        if (!cICOparser().LoadStream(buildIco(entries), w, h, &s, 0, 0, depth, 0)) return QSize();
        return QSize(s.Width(), s.Height());
    };
    // Scores -64, 24 and 32: the smallest positive one.
    EXPECT_EQ(chosen({{iconPicture(16, 16, false), 32}, {iconPicture(32, 32, false), 8},
                      {iconPicture(48, 48, false), 32}},
                     32, 32, 32),
              QSize(32, 32));
    // Scores -64 and -8: the second pass rescores 64 and 32.
    EXPECT_EQ(chosen({{iconPicture(16, 16, false), 32}, {iconPicture(24, 24, false), 8}}, 32, 32, 32), QSize(24, 24));
    // An exact match wins before a later, also positive entry.
    EXPECT_EQ(chosen({{iconPicture(20, 20, false), 32}, {iconPicture(16, 16, false), 4},
                      {iconPicture(17, 17, false), 4}},
                     16, 16, 4),
              QSize(16, 16));
    // A 64-bit entry is never chosen, even as the only exact size.
    const Bytes withDeep = buildIco({{iconPicture(16, 16, false), 64}, {iconPicture(8, 8, false), 4}});
    c32bppDIB s;
    // The request matches the first entry in size and depth, so a width of 8 shows that it was
    // passed over and not just outscored.
    EXPECT_TRUE(cICOparser().LoadStream(withDeep, 16, 16, &s, 0, 0, 64, 0));
    EXPECT_EQ(s.Width(), 8);
}

TEST(IcoReader, PixelsMatchQtsDecode)
{
    // The odd widths make row padding count: 15 pixels at 24 bits are 45 bytes in a 48-byte row,
    // and 9 pixels at 1 bit are 2 bytes in 4. The two 16 x 16 entries can be told apart only by
    // depth.
    const Bytes ico = buildIco({{iconPicture(16, 16, false), 4},
                                {iconPicture(16, 16, false), 8},
                                {iconPicture(15, 15, false), 24},
                                {iconPicture(17, 13, true), 32},
                                {iconPicture(9, 9, false), 1}});
    const Bytes before = ico;
    const struct {
        int entry, w, h, depth, alpha;
    } cases[] = {{1, 16, 16, 4, 1}, {2, 16, 16, 8, 1}, {3, 15, 15, 24, 1}, {4, 17, 13, 32, 2}, {5, 9, 9, 1, 1}};
    // Qt's reader ignores the AND mask of 24-bit entries; the mask decides here as for
    // every entry below 32 bits, so that entry is held against its source picture.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        c32bppDIB s;
        ASSERT_TRUE(cICOparser().LoadStream(ico, c.w, c.h, &s, 0, 0, c.depth, 0));
        EXPECT_EQ(s.ImageType(), c.depth == 32 ? c32bppDIB::imgIconARGB : c32bppDIB::imgIcon);
        EXPECT_EQ(s.Alpha(), c.alpha);
        expectPixelsOf(s, c.depth == 24 ? iconPicture(15, 15, false) : qtEntry(ico, c.entry), c.depth == 32 ? 1 : 0);
    }
    // Loading must leave the caller's bytes as they were, after all five loads.
    EXPECT_EQ(ico, before);
}

TEST(IcoReader, CursorsPngEntriesAndMaskOnly32Bit)
{
    c32bppDIB s;
    const Bytes cursor = buildIco({{iconPicture(8, 8, false), 4}, {iconPicture(16, 16, true), 32}}, true);
    // The same surface takes one load after another, so each has to replace the type and pixels of
    // the one before.
    ASSERT_TRUE(cICOparser().LoadStream(cursor, 8, 8, &s, 0, 0, 4, 0));
    EXPECT_EQ(s.ImageType(), c32bppDIB::imgCursor);
    ASSERT_TRUE(cICOparser().LoadStream(cursor, 16, 16, &s, 0, 0, 32, 0));
    EXPECT_EQ(s.ImageType(), c32bppDIB::imgCursorARGB);

    // A 32-bit entry whose alpha bytes are all 0 relies on its mask.
    QImage maskOnly = iconPicture(8, 8, false);
    Bytes zeroAlpha = buildIco({{maskOnly, 32}});
    // The pixels start at 22 + 40 = 62 and each fourth byte is an alpha. The loop ends at 318,
    // where the mask begins, so the mask still marks the transparent pixels.
    for (std::size_t i = 22 + 40 + 3; i < 22 + 40 + 8 * 8 * 4; i += 4) zeroAlpha[i] = 0;
    ASSERT_TRUE(cICOparser().LoadStream(zeroAlpha, 8, 8, &s, 0, 0, 32, 0));
    EXPECT_EQ(s.ImageType(), c32bppDIB::imgIcon);
    EXPECT_EQ(s.Alpha(), 1);
    expectPixelsOf(s, maskOnly);

    const QImage picture = iconPicture(12, 10, true);
    ASSERT_TRUE(cICOparser().LoadStream(buildIco({{picture, 32, true}}), 0, 0, &s, 0, 0, 32, 0));
    EXPECT_EQ(s.ImageType(), c32bppDIB::imgPNGicon);
    expectPixelsOf(s, picture);
}

TEST(IcoReader, LoadSequenceTakesIconsAndPassesRefusalsOn)
{
    c32bppDIB s;
    const Bytes ico = buildIco({{iconPicture(8, 8, false), 4}});
    ASSERT_TRUE(s.LoadPicture_Stream(ico, 0, 0, 0, 0, false, 32));
    EXPECT_EQ(s.ImageType(), c32bppDIB::imgIcon);
    // An entry whose size leaves no room for its mask is refused by the own reader;
    // the BMP reader's platform loader still takes the file.
    Bytes shortEntry = ico;
    // The entry's 168 bytes are all still in the file. Only the directory's count drops to 152,
    // and 168 - 16 needs no borrow from the next byte.
    shortEntry[14] = static_cast<std::uint8_t>(shortEntry[14] - 16);
    EXPECT_FALSE(cICOparser().LoadStream(shortEntry, 0, 0, nullptr, 0, 0, 32, 0));
    ASSERT_TRUE(s.LoadPicture_Stream(shortEntry, 0, 0, 0, 0, false, 32));
    EXPECT_EQ(s.ImageType(), c32bppDIB::imgIcon);
    // The own reader reports 1 for a masked 4-bit entry, so 0 shows that the other loader
    // delivered this picture.
    EXPECT_EQ(s.Alpha(), 0);
}

TEST(IcoReader, SurvivesHostileInput)
{
    // The three entries take different routes: palette with mask, 32-bit pixels with alpha, and
    // PNG.
    const Bytes ico = buildIco({{iconPicture(8, 8, false), 4}, {iconPicture(8, 8, true), 32},
                                {iconPicture(8, 8, true), 32, true}});
    testsupport::forEachHostileVariant(ico, 1162, [](const Bytes& variant) {
        cICOparser directoryOnly;
        // The result doesn't matter here; the call only has to return for any variant.
        directoryOnly.LoadStream(variant, 0, 0, nullptr, 0, 0, 32, 0);
        for (int depth : {4, 32}) {
            c32bppDIB s;
            const bool loaded = cICOparser().LoadStream(variant, 8, 8, &s, 0, 0, depth, 0);
            // The return value and the surface must agree: no success without a picture, and no
            // picture left behind by a failed load.
            EXPECT_EQ(loaded, s.hasPicture());
        }
    });
}

}  // namespace
