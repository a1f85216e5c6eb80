// PCX codec: netpbm cross-checks both ways, the writer's bytes, hand-built rows and
// hostile input.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>

#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/pcx.h"
#include "ostra/formats/random_bitmap.h"
#include "ostra/formats/recording_sink.h"
#include "ostra/formats/support/codec_oracles.h"
#include "ostra/formats/support/pcx_test_builder.h"
#include "support/hostile_input.h"

namespace {

using ostra::Bitmap;
using ostra::PixelFormat;
using ostra::TPCXBitmap;
using ostratest::RecordingSink;
using Bytes = std::vector<std::uint8_t>;

// The file is closed, and so flushed, when f goes out of scope, before the caller starts a tool on
// it. ASSERT_TRUE leaves only this helper, not the calling test.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(PcxCodec, PcxtoppmDecodesOurFiles)
{
    OSTRA_REQUIRE_ORACLE("pcxtoppm");
    QTemporaryDir dir;
    // Odd widths matter because the writer stores lines of exactly width bytes, as WriterBytes
    // shows for 101, with no padding.
    for (const int width : {1, 5, 13, 64}) {
        Bitmap picture = ostratest::randomBitmap(width, 3, PixelFormat::pf8, static_cast<std::uint32_t>(width));
        if (width == 13) {  // a table of only 16 entries: the rest is written as zeros
            ostra::ColorTable table(picture.colorTable().begin(), picture.colorTable().begin() + 16);
            picture.setColorTable(table);
            // Keeps every index below 16, as the table now has no entry for a higher one.
            for (auto& b : picture.pixels()) b &= 0x0F;
        }
        TPCXBitmap pcx;
        pcx.bitmap() = picture;
        RecordingSink sink;
        const QString path = dir.filePath(QString("w%1.pcx").arg(width));
        ASSERT_TRUE(pcx.SaveToFile(path.toStdString(), sink));
        const auto ppm = ostratest::runOracle("pcxtoppm", {path});
        ASSERT_TRUE(ppm) << width;
        const auto decoded = ostratest::readPpm(*ppm);
        ASSERT_TRUE(decoded) << width;
        EXPECT_EQ(*decoded, ostratest::toPpm(ostratest::toArgb(picture))) << width;
    }
}

TEST(PcxCodec, ReadsPpmtopcxFilesOfBothKinds)
{
    OSTRA_REQUIRE_ORACLE("ppmtopcx");
    QTemporaryDir dir;
    std::mt19937 rng(5);
    static const std::uint8_t kLevels[] = {0, 85, 170, 255};
    for (const bool planar : {false, true}) {
        // Widths 1 to 17 cross the points where a plane line of one bit a pixel needs another
        // byte, at 9 and 17 pixels.
        for (int width = 1; width <= 17; ++width) {
            ostratest::Ppm source{width, 3, 255, {}};
            for (int i = 0; i < width * 3; ++i) {
                // Red takes 4 levels, green 2 (index 0 or 3, as % is applied before *) and blue 2,
                // so there are at most 4 * 2 * 2 = 16 colours, which four planes can hold.
                const std::uint8_t r = kLevels[rng() % 4], g = kLevels[rng() % 2 * 3], b = kLevels[rng() % 2];
                source.rgb.insert(source.rgb.end(), {r, g, b});
            }
            const QString ppmPath = dir.filePath("in.ppm");
            writeBytes(ppmPath, ostratest::writePpm(source));
            const QStringList args = planar ? QStringList{"-planes", "4", ppmPath} : QStringList{"-8bit", ppmPath};
            const auto pcx = ostratest::runOracle("ppmtopcx", args);
            ASSERT_TRUE(pcx) << width;
            TPCXBitmap image;
            RecordingSink sink;
            const Bytes file(pcx->begin(), pcx->end());
            ASSERT_TRUE(image.LoadFromStream(file, sink)) << width << (planar ? " planar" : "");
            EXPECT_EQ(image.bitmap().format(), planar ? PixelFormat::pf4 : PixelFormat::pf8);
            EXPECT_EQ(ostratest::toPpm(ostratest::toArgb(image.bitmap())), source) << width << (planar ? " planar" : "");
        }
    }
}

TEST(PcxCodec, WriterBytes)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("out.pcx").toStdString();
    TPCXBitmap pcx;
    pcx.bitmap() = Bitmap(101, 1, PixelFormat::pf8);
    std::fill_n(pcx.bitmap().scanLine(0), 100, 7);
    pcx.bitmap().scanLine(0)[100] = 200;
    RecordingSink sink;
    ASSERT_TRUE(pcx.SaveToFile(path, sink));
    const Bytes file = ostratest::readFileBytes(QString::fromStdString(path));
    // The row packs to 6 bytes: a run holds at most 63 pixels, so 100 sevens give 0xC0 + 63 = 0xFF
    // and 0xC0 + 37 = 0xE5, each with its value. 200 would read as a run byte, being 192 or more,
    // so it goes as a run of one, 0xC1. The 769 are the marker 12 and 256 * 3 palette bytes.
    ASSERT_EQ(file.size(), 128u + 6 + 769);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), (Bytes{0x0A, 0x05, 0x01, 0x08}));
    // The line length is little-endian and equal to the width; it is not rounded up to an even
    // number.
    EXPECT_EQ(file[66] | file[67] << 8, 101);
    EXPECT_EQ(file[65], 1);
    EXPECT_EQ(Bytes(file.begin() + 128, file.begin() + 134), (Bytes{0xFF, 7, 0xE5, 7, 0xC1, 200}));
    EXPECT_EQ(file[134], 12);

    TPCXBitmap deep;
    deep.bitmap() = Bitmap(2, 2, PixelFormat::pf24);
    const std::string refused = dir.filePath("refused.pcx").toStdString();
    EXPECT_FALSE(deep.SaveToFile(refused, sink));
    // The sink is shared with the save above, so one message in all also means that the good save
    // left none.
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, "Error: Imput Image not 8bpp (256 colors).");
    EXPECT_FALSE(std::filesystem::exists(refused));
}

TEST(PcxCodec, HandBuiltRows)
{
    RecordingSink sink;
    {  // 16 colours, w = 5 with the usual bpl = 2: pixels come straight, no skew
        ostratest::PcxHeader h{5, 2, 1, 4, 2, 10, {}};
        for (int i = 0; i < 16; ++i) h.colorMap.insert(h.colorMap.end(), {std::uint8_t(i * 16), 0, std::uint8_t(255 - i)});
        // pixel values 1, 2, 3, 4, 15 in row 0; 8 everywhere in row 1
        const Bytes row0 = {0b10101000, 0, 0b01101000, 0, 0b00011000, 0, 0b00001000, 0};
        const Bytes row1 = {0, 0, 0, 0, 0, 0, 0xC1, 0b11111000, 0};  // a byte >= 192 goes as a run of 1
        Bytes data = row0;
        data.insert(data.end(), row1.begin(), row1.end());
        TPCXBitmap image;
        ASSERT_TRUE(image.LoadFromStream(ostratest::pcxFile(h, data), sink));
        ASSERT_EQ(image.bitmap().format(), PixelFormat::pf4);
        // Plane 0 gives the lowest bit of each index: pixel 2 is set in planes 0 and 1, which
        // makes 3, and pixel 4 in all four, which makes 15. Two pixels share a byte, the left one
        // in the high half, and the unused last half is 0.
        EXPECT_EQ(Bytes(image.bitmap().scanLine(0), image.bitmap().scanLine(0) + 3), (Bytes{0x12, 0x34, 0xF0}));
        EXPECT_EQ(Bytes(image.bitmap().scanLine(1), image.bitmap().scanLine(1) + 3), (Bytes{0x88, 0x88, 0x80}));
        // Colour map entry 3 is red 48, green 0, blue 255 - 3 = 252, kept blue first.
        EXPECT_EQ(image.bitmap().colorTable()[3], (ostra::ColorEntry{252, 0, 48, 0}));
        EXPECT_EQ(image.decoderKind(), 0);
    }
    {  // no 12 marker: indices load, the table is zero; a run crossing the row end is
       // cut; 192 gives nothing but takes its value byte
        ostratest::PcxHeader h{3, 2, 8, 1, 3, 10, {}};
        const Bytes data = {0xC5, 9, 0xC0, 77, 4, 5};
        TPCXBitmap image;
        ASSERT_TRUE(image.LoadFromStream(ostratest::pcxFile(h, data), sink));
        // 0xC5 asks for five nines; the row takes three and the other two are dropped, so row 1
        // starts with the 4. The data ends after the 5, and the last pixel becomes 0.
        EXPECT_EQ(Bytes(image.bitmap().scanLine(0), image.bitmap().scanLine(0) + 3), (Bytes{9, 9, 9}));
        EXPECT_EQ(Bytes(image.bitmap().scanLine(1), image.bitmap().scanLine(1) + 3), (Bytes{4, 5, 0}));
        EXPECT_EQ(image.bitmap().colorTable()[9], ostra::ColorEntry{});
        EXPECT_EQ(image.decoderKind(), 1);
    }
    EXPECT_TRUE(sink.messages.empty());

    TPCXBitmap kept;
    kept.bitmap() = Bitmap(2, 2, PixelFormat::pf24);
    const Bitmap before = kept.bitmap();
    // 8 bits with 3 planes is neither supported form and leaves a message. The next file, with 9
    // in place of 10 in the header, is refused in silence, so the count stays 1. Both must leave
    // the old picture as it was.
    EXPECT_FALSE(kept.LoadFromStream(ostratest::pcxFile({2, 2, 8, 3, 2, 10, {}}, Bytes(12, 1)), sink));
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, "Only 16 and 256 color PCX Images are supported");
    EXPECT_FALSE(kept.LoadFromStream(ostratest::pcxFile({2, 2, 8, 1, 2, 9, {}}, Bytes(4, 1)), sink));
    EXPECT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(kept.bitmap(), before);
}

void loadHostile(const Bytes& bytes)
{
    // A false result is a fair answer to a broken file, so it is ignored; an exception other than
    // OstraError gets out and fails the test.
    TPCXBitmap image;
    RecordingSink sink;
    try {
        image.LoadFromStream(bytes, sink);
    } catch (const ostra::OstraError&) {
    }
}

TEST(PcxCodec, HostileInputFailsCleanly)
{
    Bytes palette(768);
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i);
    Bytes rows;
    // Each group is a run of three and a single byte below 64, which cannot be taken for a run.
    // The 40 groups unpack to 160 bytes, more than the 8 * 10 = 80 and 4 * 2 * 6 = 48 the two
    // files need.
    for (int i = 0; i < 40; ++i) rows.insert(rows.end(), {0xC3, std::uint8_t(i), std::uint8_t(i & 0x3F)});
    testsupport::forEachHostileVariant(ostratest::pcxFile({8, 10, 8, 1, 8, 10, {}}, rows, palette), 3, loadHostile);
    testsupport::forEachHostileVariant(ostratest::pcxFile({9, 6, 1, 4, 2, 10, Bytes(48, 3)}, rows), 4, loadHostile);

    // A 1-pixel-wide, 32768-row header with 65535 bytes a plane line and almost no
    // data: the rows past the data are zero, and decoding them costs nothing (a
    // line a row would be 8 GiB of work here).
    TPCXBitmap tall;
    RecordingSink sink;
    ASSERT_TRUE(tall.LoadFromStream(ostratest::pcxFile({1, 32768, 1, 4, 65535, 10, {}}, Bytes{0xC2, 0xFF}), sink));
    EXPECT_EQ(tall.bitmap().height(), 32768);
    // The run fills the first two bytes of plane 0 with ones; pixel 0 sits in the high half of its
    // byte, hence 0x10.
    EXPECT_EQ(tall.bitmap().scanLine(0)[0], 0x10);  // plane 0 only: value 1
    EXPECT_EQ(tall.bitmap().scanLine(1)[0], 0);
}

}  // namespace
