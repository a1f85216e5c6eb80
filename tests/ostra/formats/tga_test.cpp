// TGA reader: netpbm's tgatoppm and pamtotga, Qt's reader on TGA 2.0 files, the
// packet rules, the checkerboard, refusals and hostile input.

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/tga.h"
#include "ostra/formats/support/codec_oracles.h"
#include "ostra/formats/support/tga_test_builder.h"
#include "support/hostile_input.h"

namespace {

using ostra::Bitmap;
using ostra::PixelFormat;
using ostra::TTGAImage;
using ostratest::TgaSpec;
using Bytes = std::vector<std::uint8_t>;
using ostratest::asQBytes;


// Pixels with runs, so that both packet kinds occur.
Bytes tgaPixels(int count, int bytesPerPixel, unsigned seed, int maxIndex = 256)
{
    std::mt19937 rng(seed);
    Bytes out;
    while (static_cast<int>(out.size()) < count * bytesPerPixel) {
        Bytes pixel(static_cast<std::size_t>(bytesPerPixel));
        // The limit keeps generated indices inside a colour map that has fewer than 256 entries.
        for (auto& b : pixel) b = static_cast<std::uint8_t>(rng() % static_cast<unsigned>(maxIndex));
        // About a third of the pixels are repeated one to six times and the rest appear once.
        const int repeat = rng() % 3 == 0 ? 1 + static_cast<int>(rng() % 6) : 1;
        for (int i = 0; i < repeat; ++i) out.insert(out.end(), pixel.begin(), pixel.end());
    }
    // The last repeat can overshoot, so the surplus is cut to give exactly count pixels.
    out.resize(static_cast<std::size_t>(count) * bytesPerPixel);
    return out;
}

// Our picture as tgatoppm would print it: maxval 31 for 16-bit files.
ostratest::Ppm ourPpm(const Bitmap& bitmap)
{
    if (bitmap.format() != PixelFormat::pf15) return ostratest::toPpm(ostratest::toArgb(bitmap));
    ostratest::Ppm ppm{bitmap.width(), bitmap.height(), 31, {}};
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            // The low byte comes first, and red, green and blue then sit in bits 10, 5 and 0, five
            // bits each. They stay unscaled because the maxval is 31.
            const std::uint16_t w = static_cast<std::uint16_t>(bitmap.scanLine(y)[2 * x] | bitmap.scanLine(y)[2 * x + 1] << 8);
            ppm.rgb.insert(ppm.rgb.end(), {std::uint8_t(w >> 10 & 31), std::uint8_t(w >> 5 & 31), std::uint8_t(w & 31)});
        }
    }
    return ppm;
}

TEST(TgaReader, TgatoppmReadsTheSameRgb)
{
    OSTRA_REQUIRE_ORACLE("tgatoppm");
    QTemporaryDir dir;
    struct Row {
        int type, depth;
    };
    const Bytes map = tgaPixels(256, 3, 1);
    int n = 0;
    for (const Row row : {Row{1, 8}, Row{9, 8}, Row{2, 16}, Row{2, 24}, Row{2, 32}, Row{10, 16}, Row{10, 24}, Row{10, 32}}) {
        for (const bool topDown : {false, true}) {
            TgaSpec spec;
            spec.imageType = row.type;
            spec.width = 7;
            spec.height = 5;
            spec.depth = row.depth;
            // Bit 0x20 says that the first stored row is the top one, and the low bits give the
            // number of alpha bits.
            spec.descriptor = (topDown ? 0x20 : 0) | (row.depth == 32 ? 8 : 0);
            spec.id = topDown ? "an id" : "";
            if (row.depth == 8) {
                spec.mapType = 1;
                spec.mapBgr = map;
            }
            // The counter serves as seed and as file number, so every combination has its own
            // pixels and its own file.
            Bytes pixels = tgaPixels(35, (row.depth + 7) / 8, static_cast<unsigned>(++n));
            // Each odd byte holds the high half of a 16-bit pixel; clearing its top bit leaves
            // just the 15 colour bits.
            if (row.depth == 16)
                for (std::size_t i = 1; i < pixels.size(); i += 2) pixels[i] &= 0x7F;
            const Bytes file = ostratest::tgaFile(spec, pixels);
            const QString path = dir.filePath(QString("f%1.tga").arg(n));
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(asQBytes(file));
            // Closing flushes the data before the other program opens the file by its path.
            out.close();
            const auto ppm = ostratest::runOracle("tgatoppm", {path});
            ASSERT_TRUE(ppm) << row.type << "/" << row.depth;
            const auto theirs = ostratest::readPpm(*ppm);
            ASSERT_TRUE(theirs);
            TTGAImage image;
            image.LoadFromStream(file);
            EXPECT_EQ(ourPpm(image.bitmap()), *theirs) << row.type << "/" << row.depth << (topDown ? " top-down" : "");
        }
    }
}

TEST(TgaReader, ReadsPamtotgaFiles)
{
    OSTRA_REQUIRE_ORACLE("pamtotga");
    ostratest::Ppm source{9, 4, 255, {}};
    std::mt19937 rng(2);
    for (int i = 0; i < 36; ++i) {
        // One of 16 values decides all three channels, so the picture has at most 16 colours and
        // fits a colour map for -cmap.
        const int c = static_cast<int>(rng() % 16);
        source.rgb.insert(source.rgb.end(), {std::uint8_t(c * 16), std::uint8_t(255 - c * 8), std::uint8_t(c * 5)});
    }
    for (const char* option : {"-cmap", "-rgb"}) {
        const auto tga = ostratest::runOracle("pamtotga", {option, "-name", "ostra"}, ostratest::writePpm(source));
        ASSERT_TRUE(tga) << option;
        TTGAImage image;
        image.LoadFromStream(Bytes(tga->begin(), tga->end()));
        EXPECT_EQ(ostratest::toPpm(ostratest::toArgb(image.bitmap())), source) << option;
    }
}

TEST(TgaReader, QtReadsTheSameTga2Files)
{
    for (const int depth : {24, 32}) {
        // The last value asks for the footer that makes this a TGA 2.0 file.
        TgaSpec spec{2, 6, 4, depth, depth == 32 ? 8 : 0, "", 0, {}, true};
        Bytes pixels = tgaPixels(24, depth / 8, 40u + depth);
        const Bytes file = ostratest::tgaFile(spec, pixels);
        const QImage qt = QImage::fromData(asQBytes(file), "TGA");
        ASSERT_FALSE(qt.isNull()) << depth;
        TTGAImage image;
        image.LoadFromStream(file);
        // A 24-bit file has no alpha of its own, so alpha is used and compared for depth 32 only.
        const auto alpha = depth == 32 ? ostra::ViewAlpha::Use : ostra::ViewAlpha::Ignore;
        EXPECT_EQ(ostratest::differingPixels(ostratest::toArgb(image.bitmap(), alpha), qt, depth == 32), 0) << depth;
    }
}

TEST(TgaReader, PacketsAndRows)
{
    auto load = [](const Bytes& file) {
        TTGAImage image;
        image.LoadFromStream(file);
        return image.bitmap();
    };
    // Gives a 24-bit file without pixel data, to which each case appends its packets by hand.
    auto header = [](int width, int height, int type) {
        TgaSpec s;
        s.imageType = type;
        s.width = width;
        s.height = height;
        return ostratest::tgaFile(s, {});
    };
    Bytes run = header(6, 1, 10);
    // 0x85 is a run of 5 + 1 pixels, so the three bytes that follow must fill the whole row.
    run.insert(run.end(), {0x85, 1, 2, 3});
    Bitmap b = load(run);
    for (int x = 0; x < 6; ++x) EXPECT_EQ(b.scanLine(0)[3 * x + 2], 3);

    Bytes raw = header(6, 1, 10);
    // 0x05 announces six literal pixels, which is 18 bytes.
    raw.push_back(0x05);
    for (int i = 0; i < 18; ++i) raw.push_back(static_cast<std::uint8_t>(i));
    b = load(raw);
    EXPECT_EQ(Bytes(b.scanLine(0), b.scanLine(0) + 18), Bytes(raw.end() - 18, raw.end()));

    Bytes longRaw = header(128, 1, 10);
    // 0x7F is the longest raw packet, 128 pixels or 384 bytes, and its clear high bit must not be
    // taken for a run.
    longRaw.push_back(0x7F);
    for (int i = 0; i < 384; ++i) longRaw.push_back(static_cast<std::uint8_t>(i * 7));
    b = load(longRaw);
    EXPECT_EQ(Bytes(b.scanLine(0), b.scanLine(0) + 384), Bytes(longRaw.end() - 384, longRaw.end()));

    // one run across the row end of a bottom-up file, clamped at the picture's end
    Bytes across = header(2, 2, 10);
    // The raw packet holds three pixels: 9 and 8 fill the bottom row and 7 begins the row above.
    // The run then claims 128 pixels though just one place is left, which must get the 5.
    across.insert(across.end(), {0x02, 9, 9, 9, 8, 8, 8, 7, 7, 7, 0xFF, 5, 5, 5});
    b = load(across);
    EXPECT_EQ(b.scanLine(1)[0], 9);
    EXPECT_EQ(b.scanLine(1)[3], 8);
    EXPECT_EQ(b.scanLine(0)[0], 7);
    EXPECT_EQ(b.scanLine(0)[3], 5);

    Bytes five = header(5, 1, 2);
    five.resize(five.size() + 15, 4);
    // Five pixels take 15 bytes, and rows are padded to a multiple of 4.
    EXPECT_EQ(load(five).stride(), 16u);

    // short data leaves the rest zero
    Bytes shortRaw = header(4, 1, 2);
    // Four of the twelve bytes are present: one whole pixel and the first byte of the second.
    shortRaw.insert(shortRaw.end(), {1, 2, 3, 4});
    b = load(shortRaw);
    EXPECT_EQ(b.scanLine(0)[3], 4);
    EXPECT_EQ(b.scanLine(0)[4], 0);
}

TEST(TgaReader, CheckerboardCountsRowsFromTheBottom)
{
    const int height = 40;
    Bytes pixels(static_cast<std::size_t>(32) * height * 4, 0);  // alpha 0 everywhere
    // bottom row (stored first), x = 1: alpha 128 over white
    pixels[4] = 100;
    pixels[5] = 100;
    pixels[6] = 100;
    pixels[7] = 128;
    TTGAImage image;
    // The option has to be set before loading, since the test expects the blended pixels in the
    // loaded bitmap.
    image.Transparent = true;
    image.LoadFromStream(ostratest::tgaFile({2, 32, height, 32, 8, "", 0, {}, false}, pixels));
    const Bitmap& b = image.bitmap();
    const std::uint8_t* bottom = b.scanLine(height - 1);
    EXPECT_EQ(bottom[0], 255);
    // A square is grey where exactly one coordinate, taken modulo 32, is below 15. In the bottom
    // row y is 0, so x = 0 is white and x = 15 is already grey.
    EXPECT_EQ(bottom[15 * 4], 192);
    // This is 45312 / 255, cut to 177; adding 127 before the division rounds to the nearest value.
    EXPECT_EQ(bottom[4], (128 * 100 + 127 * 255 + 127) / 255);
    EXPECT_EQ(bottom[7], 128);
    // the top row is y = 39 from the bottom: 39 mod 32 = 7 < 15
    EXPECT_EQ(b.scanLine(0)[0], 255);
    EXPECT_EQ(b.scanLine(0)[20 * 4], 192);
    // y = 16 from the bottom: both above 15 at x = 20
    EXPECT_EQ(b.scanLine(height - 1 - 16)[20 * 4], 255);
}

TEST(TgaReader, RefusalsLeaveTheBitmapUnchanged)
{
    // One case each for an unsupported image type (3), colour map type (2) and depth (12), with
    // the other values acceptable.
    for (const TgaSpec& spec : {ostratest::tgaSpec(3, 2, 2, 8), ostratest::tgaSpec(2, 2, 2, 24, 0, 2),
                                ostratest::tgaSpec(2, 2, 2, 12)}) {
        TTGAImage image;
        const Bitmap before = image.bitmap();
        try {
            image.LoadFromStream(ostratest::tgaFile(spec, Bytes(16, 1)));
            ADD_FAILURE() << "accepted";
        } catch (const ostra::EInvalidGraphic& e) {
            EXPECT_STREQ(e.what(), "TTGAImage: Invalide or Unsupported TGA format");
        }
        EXPECT_EQ(image.bitmap(), before);
        // A new image already holds a picture 100 pixels wide, so this shows that the comparison
        // above was not between two empty bitmaps.
        EXPECT_EQ(image.bitmap().width(), 100);
    }
}

TEST(TgaReader, EmptySidesGiveAnEmptyPictureOfThatSize)
{
    // Width, height and then both are zero, while pixel data is still present and must do no harm.
    for (const TgaSpec& spec : {ostratest::tgaSpec(2, 0, 3, 24), ostratest::tgaSpec(2, 4, 0, 24), ostratest::tgaSpec(10, 0, 0, 32)}) {
        TTGAImage image;
        image.LoadFromStream(ostratest::tgaFile(spec, Bytes(16, 1)));
        EXPECT_EQ(image.bitmap().width(), spec.width);
        EXPECT_EQ(image.bitmap().height(), spec.height);
    }
}

void loadHostile(const Bytes& bytes)
{
    for (const bool transparent : {false, true}) {
        TTGAImage image;
        image.Transparent = transparent;
        try {
            // Errors of the library's own type are an accepted outcome for damaged input; an
            // exception of another type leaves this function and fails the test.
            image.LoadFromStream(bytes);
        } catch (const ostra::OstraError&) {
        }
    }
}

TEST(TgaReader, HostileInputFailsCleanly)
{
    // The map has 16 entries and the indices stay below 16, so the undamaged file is valid and the
    // variants start from one that reaches the pixel decoding. The 63 pixels match the 9 by 7
    // picture.
    testsupport::forEachHostileVariant(ostratest::tgaFile({9, 9, 7, 8, 0, "id", 1, tgaPixels(16, 3, 3)}, tgaPixels(63, 1, 4, 16)),
                                       5, loadHostile);
    // Descriptor 0x28 combines top-down rows with 8 alpha bits, which takes the variants through
    // 32-bit run-length data without a colour map.
    testsupport::forEachHostileVariant(ostratest::tgaFile(ostratest::tgaSpec(10, 9, 7, 32, 0x28), tgaPixels(63, 4, 5)), 6, loadHostile);
}

}  // namespace
