// ICO codec: Qt's reader on our files and on hand-built ones, the writer's mask
// rules, composition on the background, the old layout and hostile input.

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/ico.h"
#include "ostra/formats/core/picture_helpers.h"
#include "ostra/formats/random_bitmap.h"
#include "ostra/formats/support/codec_oracles.h"
#include "ostra/formats/support/ico_test_builder.h"
#include "support/hostile_input.h"

namespace {

using ostra::Bitmap;
using ostra::PixelFormat;
using ostra::TIconSize;
using ostra::TWinIcon;
using ostratest::IcoImage;
using Bytes = std::vector<std::uint8_t>;
using ostratest::asQBytes;
using ostratest::readFileBytes;


// Opaque pixels of ours equal Qt's in RGB, and Qt's alpha is 0 exactly where our mask is set.
void expectQtAgrees(const TWinIcon& ours, const QImage& qt, const std::string& label)
{
    // A failed ASSERT returns only from this helper, not from the calling test. Sizes must match
    // before the loops, which walk Qt's dimensions while reading our bitmap and mask.
    ASSERT_EQ(qt.width(), ours.bitmap().width()) << label;
    ASSERT_EQ(qt.height(), ours.bitmap().height()) << label;
    const QImage view = ostratest::toArgb(ours.bitmap());
    const QImage argb = qt.convertToFormat(QImage::Format_ARGB32);
    int wrong = 0, transparent = 0;
    for (int y = 0; y < qt.height(); ++y) {
        for (int x = 0; x < qt.width(); ++x) {
            const bool masked = ostra::indexAt(ours.IconMask().scanLine(y), x, PixelFormat::pf1) == 1;
            const QRgb q = argb.pixel(x, y);
            // Under the mask only alpha is compared: the reader has put the background entry
            // there, so our colour need not match Qt's.
            if (masked) {
                wrong += qAlpha(q) != 0;
                ++transparent;
            } else {
                wrong += qAlpha(q) != 255 || (q & 0xFFFFFF) != (view.pixel(x, y) & 0xFFFFFF);
            }
        }
    }
    EXPECT_EQ(wrong, 0) << label;
    // With no masked pixel, a reader that ignored the mask would pass as well.
    EXPECT_GT(transparent, 0) << label;
}

// Gives a reproducible table with exactly one black entry, in the middle: index 1 of 2, 8 of 16 or
// 128 of 256. The | 1 keeps the first byte, blue, odd, so no random entry can be black by chance.
ostra::ColorTable randomTableWithBlack(int entries, unsigned seed)
{
    std::mt19937 rng(seed);
    ostra::ColorTable table(static_cast<std::size_t>(entries));
    for (auto& e : table) e = {std::uint8_t(rng() | 1), std::uint8_t(rng()), std::uint8_t(rng()), 0};
    table[static_cast<std::size_t>(entries) / 2] = {0, 0, 0, 0};
    return table;
}

TEST(IcoCodec, QtReadsEveryWrittenSizeAndDepth)
{
    QTemporaryDir dir;
    // Image sizes without the file's directory: a 40-byte header, 4 bytes per table entry, then
    // the pixel rows and the 1-bit mask rows, both padded to 4 bytes. For 16 px at 4 bits that is
    // 40 + 64 + 16 * 8 + 16 * 4 = 296.
    const std::map<std::pair<int, int>, std::size_t> bytes = {{{16, 1}, 176}, {{16, 4}, 296}, {{16, 8}, 1384},
                                                              {{32, 1}, 304}, {{32, 4}, 744}, {{32, 8}, 2216},
                                                              {{64, 1}, 1072}, {{64, 4}, 2664}, {{64, 8}, 5672}};
    for (const auto& [key, size] : bytes) {
        const auto [side, bits] = key;
        const PixelFormat format = bits == 1 ? PixelFormat::pf1 : bits == 4 ? PixelFormat::pf4 : PixelFormat::pf8;
        TWinIcon icon;
        icon.bitmap() = ostratest::randomBitmap(side, side, format, static_cast<std::uint32_t>(side + bits));
        icon.bitmap().setColorTable(randomTableWithBlack(1 << bits, static_cast<unsigned>(bits)));
        // The target size equals the picture's side, so no scaling comes between the random pixels
        // and the file.
        icon.IconDimensions = side == 16 ? TIconSize::is16x16 : side == 32 ? TIconSize::is32x32 : TIconSize::is64x64;
        const QString path = dir.filePath(QString("i%1_%2.ico").arg(side).arg(bits));
        ASSERT_TRUE(icon.SaveToIconFile(path.toStdString()));
        const Bytes file = readFileBytes(path);
        // 22 is the 6-byte directory header plus one 16-byte entry.
        EXPECT_EQ(file.size(), 22 + size) << side << "/" << bits;
        const QImage qt = QImage::fromData(asQBytes(file), "ICO");
        ASSERT_FALSE(qt.isNull()) << side << "/" << bits;
        TWinIcon back;
        ASSERT_TRUE(back.LoadFromIconBytes(file));
        EXPECT_EQ(back.BitsPerPixel, bits);
        expectQtAgrees(back, qt, std::to_string(side) + "/" + std::to_string(bits));
    }
}

// Builds a square icon that depends only on its arguments. The table is drawn before the indices,
// so changing the order or number of draws changes the picture for a given seed.
IcoImage fixture(int side, int bits, unsigned seed, bool old = false)
{
    IcoImage i;
    i.width = i.height = side;
    i.bits = bits;
    i.oldLayout = old;
    std::mt19937 rng(seed);
    for (int e = 0; e < (1 << bits); ++e) i.tableBgrx.insert(i.tableBgrx.end(), {std::uint8_t(rng()), std::uint8_t(rng()), std::uint8_t(rng()), 0});
    // Pixels are stored row by row from the top, p = y * side + x. Masking every seventh one,
    // starting with the top-left corner, gives rows of different mask bits, so a shifted or
    // flipped mask shows up.
    for (int p = 0; p < side * side; ++p) {
        i.indices.push_back(static_cast<int>(rng() % (1u << bits)));
        i.mask.push_back(p % 7 == 0 ? 1 : 0);
    }
    return i;
}

// These files do not pass through the library's writer, so a mistake that its writer and reader
// share cannot cancel out.
TEST(IcoCodec, QtAgreesOnHandBuiltStandardFiles)
{
    for (const IcoImage& image : {fixture(16, 1, 1), fixture(16, 4, 2), fixture(32, 8, 3)}) {
        const Bytes file = ostratest::icoFile({image});
        const QImage qt = QImage::fromData(asQBytes(file), "ICO");
        ASSERT_FALSE(qt.isNull()) << image.bits;
        TWinIcon icon;
        ASSERT_TRUE(icon.LoadFromIconBytes(file));
        expectQtAgrees(icon, qt, std::to_string(image.bits));
    }
}

TEST(IcoCodec, WriterScalesAndMasksTheCornerColourAndBlack)
{
    QTemporaryDir dir;
    TWinIcon icon;
    icon.IconDimensions = TIconSize::is32x32;
    Bitmap picture(20, 20, PixelFormat::pf8);
    ostra::ColorTable table(256);
    table[1] = {0, 0, 255, 0};    // red: the corner colour
    table[2] = {0, 0, 0, 0};      // black
    table[3] = {255, 0, 0, 0};    // blue
    table[9] = {0, 0, 255, 0};    // red again, another index
    picture.setColorTable(table);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) picture.scanLine(y)[x] = static_cast<std::uint8_t>(3);
    // The bottom-left pixel decides the transparent colour. It is the only pixel with index 1, so
    // masking at the top right has to come from comparing colours, not indices.
    picture.scanLine(19)[0] = 1;
    picture.scanLine(0)[19] = 9;
    picture.scanLine(10)[10] = 2;
    icon.bitmap() = picture;
    const QString path = dir.filePath("scaled.ico");
    ASSERT_TRUE(icon.SaveToIconFile(path.toStdString()));
    TWinIcon back;
    back.BackGroundColor = 0x00FF00;  // lime, not in the table: nearest entry
    ASSERT_TRUE(back.LoadFromIconBytes(readFileBytes(path)));
    ASSERT_EQ(back.bitmap().width(), 32);
    EXPECT_EQ(back.IconDimensions, TIconSize::is32x32);
    auto masked = [&](int x, int y) { return ostra::indexAt(back.IconMask().scanLine(y), x, PixelFormat::pf1) == 1; };
    // target (x, y) samples source (x * 20 / 32, y * 20 / 32)
    EXPECT_TRUE(masked(0, 31));   // the corner colour
    EXPECT_TRUE(masked(31, 0));   // the same colour under another index
    EXPECT_TRUE(masked(16, 16));  // black
    // Samples source (3, 3), a plain blue pixel: it stays opaque and keeps its index through
    // scaling, saving and loading.
    EXPECT_FALSE(masked(5, 5));
    EXPECT_EQ(back.bitmap().scanLine(5)[5], 3);

    TWinIcon deep;
    // The writer refuses a 24-bit picture by returning false, and must do so before it creates the
    // file.
    deep.bitmap() = Bitmap(8, 8, PixelFormat::pf24);
    const std::string refused = dir.filePath("deep.ico").toStdString();
    EXPECT_FALSE(deep.SaveToIconFile(refused));
    EXPECT_FALSE(std::filesystem::exists(refused));
}

TEST(IcoCodec, ComposesOnTheBackgroundAndReadsTheOldLayout)
{
    IcoImage image = fixture(32, 8, 4);
    // Only the corner stays masked, so its right-hand neighbour shows that opaque pixels keep
    // their own index.
    std::fill(image.mask.begin(), image.mask.end(), 0);
    image.mask[0] = 1;  // top-left corner
    // Entries are 4 bytes in the order blue, green, red, unused, so entry 77 starts at byte 308
    // and its green is byte 309.
    image.tableBgrx[4 * 77 + 0] = 0;
    image.tableBgrx[4 * 77 + 1] = 255;
    image.tableBgrx[4 * 77 + 2] = 0;  // lime at 77
    TWinIcon icon;
    icon.BackGroundColor = 0x00FF00;
    ASSERT_TRUE(icon.LoadFromIconBytes(ostratest::icoFile({image})));
    EXPECT_EQ(icon.bitmap().scanLine(0)[0], 77);
    EXPECT_EQ(icon.bitmap().scanLine(0)[1], image.indices[1]);

    // Entry 77 turns black, so the exact match is gone. The same object is loaded again and still
    // uses the background colour set before the first load.
    image.tableBgrx[4 * 77 + 1] = 0;  // no lime: the nearest entry
    ASSERT_TRUE(icon.LoadFromIconBytes(ostratest::icoFile({image})));
    ostra::ColorTable table = icon.bitmap().colorTable();
    EXPECT_EQ(icon.bitmap().scanLine(0)[0], ostra::nearestPaletteIndex(table, 0, 255, 0));

    // old layout: the 296-byte pair (old 32-px 1-bit, standard 16-px 4-bit) and the
    // 16-px 1-bit file that fills only its bottom 8 rows
    for (const IcoImage& old : {fixture(32, 1, 5, true), fixture(16, 4, 6, false), fixture(16, 1, 7, true),
                                fixture(16, 8, 8, true), fixture(64, 1, 9, true)}) {
        const std::string label = std::to_string(old.width) + "/" + std::to_string(old.bits) + (old.oldLayout ? " old" : "");
        // Both files have images of 296 bytes, so that size alone cannot tell the reader which
        // layout it has.
        if (old.width == 32 || (old.width == 16 && old.bits == 4)) {
            EXPECT_EQ(ostratest::icoImageBytes(old), 296u) << label;
        }
        TWinIcon read;
        read.BackGroundColor = 0xFFFFFF;
        ASSERT_TRUE(read.LoadFromIconBytes(ostratest::icoFile({old}))) << label;
        const ostra::ColorTable& t = read.bitmap().colorTable();
        const int background = ostra::nearestPaletteIndex(t, 255, 255, 255);
        const int filledFrom = old.oldLayout && old.width == 16 && old.bits == 1 ? 8 : 0;
        int wrong = 0;
        for (int y = 0; y < old.height; ++y) {
            for (int x = 0; x < old.width; ++x) {
                const std::size_t p = static_cast<std::size_t>(y) * old.width + x;
                // The mask is applied last: a masked pixel shows the background even in the
                // unfilled rows. In the old 16-px 1-bit file, pixel 7 of row 0 gives the
                // background and pixel 8 gives 0.
                const int expected = old.mask[p] ? background : y < filledFrom ? 0 : old.indices[p];
                wrong += ostra::indexAt(read.bitmap().scanLine(y), x, read.bitmap().format()) != expected;
            }
        }
        EXPECT_EQ(wrong, 0) << label;
        // For old 1-bit files, entry 1 must come out white although the fixture draws its table at
        // random.
        if (old.bits == 1 && old.oldLayout) {
            EXPECT_EQ(t[1], (ostra::ColorEntry{255, 255, 255, 0})) << label;
        }
    }
}

// A refusal comes as false or as an exception, and in both cases the picture loaded first must
// survive. The later files differ from it in size or depth, so a partial assignment would show.
TEST(IcoCodec, RefusalsLeaveTheObjectUnchanged)
{
    TWinIcon icon;
    ASSERT_TRUE(icon.LoadFromIconBytes(ostratest::icoFile({fixture(16, 4, 1)})));
    const Bitmap before = icon.bitmap();

    // IconNo counts from 0, so 1 is the first value out of range for a file with one image.
    icon.IconNo = 1;  // equals the count
    EXPECT_FALSE(icon.LoadFromIconBytes(ostratest::icoFile({fixture(32, 8, 2)})));
    EXPECT_EQ(icon.bitmap(), before);

    QImage argb(16, 16, QImage::Format_ARGB32);
    argb.fill(qRgba(1, 2, 3, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(QImageWriter(&buffer, "ico").write(argb));
    // Back to a valid index, so that the refusal below is due to the image Qt wrote and not to
    // IconNo.
    icon.IconNo = 0;
    EXPECT_FALSE(icon.LoadFromIconBytes(Bytes(bytes.begin(), bytes.end())));
    EXPECT_EQ(icon.bitmap(), before);

    Bytes cut = ostratest::icoFile({fixture(32, 8, 2)});
    // The mask comes last in the image, so the cut removes its final 10 bytes while the directory
    // still declares the full size.
    cut.resize(cut.size() - 10);
    EXPECT_THROW(icon.LoadFromIconBytes(cut), ostra::OstraFormatError);
    EXPECT_EQ(icon.bitmap(), before);
    // The depth is still that of the first load, although the cut file's header says 8.
    EXPECT_EQ(icon.BitsPerPixel, 4);
}

// Returning true or false is equally acceptable for a damaged file, as is an OstraError. Any other
// exception passes through to the caller.
void loadHostile(const Bytes& bytes)
{
    TWinIcon icon;
    try {
        icon.LoadFromIconBytes(bytes);
    } catch (const ostra::OstraError&) {
    }
}

TEST(IcoCodec, HostileInputFailsCleanly)
{
    // One base file has the standard layout and one the old layout, so damage reaches both reading
    // paths.
    testsupport::forEachHostileVariant(ostratest::icoFile({fixture(16, 4, 11)}), 9, loadHostile);
    testsupport::forEachHostileVariant(ostratest::icoFile({fixture(16, 1, 12, true)}), 10, loadHostile);
}

}  // namespace
