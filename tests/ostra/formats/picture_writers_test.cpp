// GIF, JPEG and metafile writers, cross-checked against Qt's readers, ImageMagick
// and the shell's own readers.

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <fstream>

#include <gtest/gtest.h>

#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/file_type.h"
#include "ostra/formats/core/gif.h"
#include "ostra/formats/core/jpeg.h"
#include "ostra/formats/core/metafile.h"
#include "ostra/formats/core/picture_helpers.h"
#include "ostra/formats/core/reduce_colors.h"
#include "ostra/formats/random_bitmap.h"
#include "ostra/formats/support/codec_oracles.h"

namespace ostra {
namespace {

// Names the decoder explicitly, so Qt does not have to guess the format from the data. A failed
// decode gives a null QImage, not an exception, so callers notice it only through size or pixel
// checks.
QImage qtRead(const Block& file, const char* format)
{
    return QImage::fromData(QByteArray(reinterpret_cast<const char*>(file.data()), qsizetype(file.size())), format);
}

// A smooth pf24 picture of more than 256 colours.
Bitmap gradient(int width, int height)
{
    // Channels are stored blue, green, red: blue grows with x, green with y and red along the
    // diagonal. The max(1, ...) guards keep a one-pixel side from dividing by zero. At width 64, x
    // = 32 gives 255 * 32 / 63 = 129, and x = 63 reaches 255.
    Bitmap picture(width, height, PixelFormat::pf24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = picture.scanLine(y) + 3 * x;
            p[0] = std::uint8_t(255 * x / std::max(1, width - 1));
            p[1] = std::uint8_t(255 * y / std::max(1, height - 1));
            p[2] = std::uint8_t((x + y) * 255 / std::max(1, width + height - 2));
        }
    return picture;
}

// Random picture whose table has exactly the given number of colours, which must be above zero
// because indices are folded with a modulo. Only pf8 and pf4 pixels are rewritten; another format
// would keep its random indices.
Bitmap indexed(int width, int height, PixelFormat format, int colours, std::uint32_t seed)
{
    Bitmap picture = ostratest::randomBitmap(width, height, format, seed);
    ColorTable table = picture.colorTable();
    table.resize(std::size_t(colours));
    // Indices beyond the table would read as black; keep every pixel inside it.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* row = picture.scanLine(y);
            const int index = indexAt(row, x, format) % colours;
            // Two pf4 pixels share a byte, the even x in the high half, so the neighbour's four
            // bits must be kept. For x = 3 the byte is row[1] and only its low half changes.
            if (format == PixelFormat::pf8) row[x] = std::uint8_t(index);
            else if (format == PixelFormat::pf4) row[x >> 1] = std::uint8_t((x & 1) ? (row[x >> 1] & 0xF0) | index : (row[x >> 1] & 0x0F) | (index << 4));
        }
    picture.setColorTable(table);
    return picture;
}

struct GifCase {
    const char* name;
    Bitmap picture;
};

TEST(GifWriter, QtAndImageMagickDecodeExactlyThePicture)
{
    Bitmap twoColour(9, 5, PixelFormat::pf1);
    twoColour.setColorTable({{0, 0, 255, 0}, {255, 255, 0, 0}});
    // Fills the whole buffer, row padding included. At 9 pixels wide each row uses just one bit of
    // its second byte, so a writer that read padding as pixels would show up here.
    for (std::size_t i = 0; i < twoColour.pixels().size(); ++i) twoColour.pixels()[i] = std::uint8_t(0x5A ^ i);
    const std::vector<GifCase> cases = {
        {"pf8 noise, table fills and clears", indexed(256, 256, PixelFormat::pf8, 256, 1)},
        {"1x1", indexed(1, 1, PixelFormat::pf8, 256, 2)},
        {"two-colour pf1", twoColour},
        {"pf4", indexed(37, 11, PixelFormat::pf4, 16, 3)},
        {"pf8 with 5 colours", indexed(64, 3, PixelFormat::pf8, 5, 4)},
        {"reduced gradient", reduceColors(gradient(97, 61), 256, Dither::Nearest)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Block file = writeGif(c.picture);
        ASSERT_EQ(std::string(file.begin(), file.begin() + 6), "GIF87a");
        EXPECT_EQ(file.back(), 0x3B);
        const QImage expected = ostratest::toArgb(c.picture);
        EXPECT_EQ(ostratest::differingPixels(qtRead(file, "GIF"), expected), 0);
        EXPECT_EQ(readGif(file).bitmap.width(), c.picture.width());

        // Comes after the Qt checks, so those have already run for this picture before the
        // external tool is needed.
        OSTRA_REQUIRE_ORACLE("convert-im6.q16");
        // ImageMagick decodes to PPM, which holds plain RGB samples, so the comparison is exact
        // and does not depend on how either decoder orders its palette.
        const auto ppm = ostratest::runOracle(
            "convert-im6.q16", {"gif:-", "ppm:-"},
            QByteArray(reinterpret_cast<const char*>(file.data()), qsizetype(file.size())));
        ASSERT_TRUE(ppm.has_value());
        EXPECT_EQ(ostratest::readPpm(*ppm), ostratest::toPpm(expected));
    }
}

TEST(GifWriter, TableSizeAndMinimumCodeSize)
{
    Bitmap twoColour(4, 4, PixelFormat::pf1);
    const Block one = writeGif(twoColour);
    // Byte 10 is the packed field of the screen descriptor: the top bit announces a global table
    // and the low three bits hold n for 2^(n+1) entries, so 0 means 2.
    EXPECT_EQ(one[10], 0x80);  // global table of 2 entries
    // Offset 29 is 13 bytes of signature and screen descriptor, 6 bytes of table (2 entries of 3
    // bytes) and 10 of image descriptor. GIF does not allow a code size of 1, even for one-bit
    // pixels.
    EXPECT_EQ(one[13 + 6 + 10], 2);  // LZW minimum code size 2 after the 10-byte descriptor
    // A pf8 whose table has 3 entries but whose pixels use index 9 gets 16 entries.
    Bitmap sparse(2, 1, PixelFormat::pf8);
    sparse.setColorTable({{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}});
    sparse.scanLine(0)[1] = 9;
    const Block wide = writeGif(sparse);
    // Index 9 needs at least 10 entries, which rounds up to 16, or 4 bits. Both size fields store
    // the bit count minus one, hence 3 twice.
    EXPECT_EQ(wide[10], 0x80 | (3 << 4) | 3);
    EXPECT_EQ(wide[13 + 3 * 3], 0);  // padding entries are black
    EXPECT_THROW(writeGif(Bitmap(2, 2, PixelFormat::pf24)), std::invalid_argument);
}

TEST(JpegWriter, ProgressiveFlagQualityAndQtDecoding)
{
    const Bitmap smooth = gradient(64, 48);
    // Scans raw byte pairs without parsing segments. Writing the bound as i + 1 keeps an empty
    // file from wrapping the unsigned size. 0xC0 starts a baseline frame and 0xC2 a progressive
    // one.
    auto hasMarker = [](const Block& file, std::uint8_t marker) {
        for (std::size_t i = 0; i + 1 < file.size(); ++i)
            if (file[i] == 0xFF && file[i + 1] == marker) return true;
        return false;
    };
    const Block baseline = writeJpeg(smooth, 100, false);
    const Block progressive = writeJpeg(smooth, 100, true);
    EXPECT_TRUE(hasMarker(baseline, 0xC0));
    EXPECT_FALSE(hasMarker(baseline, 0xC2));
    EXPECT_TRUE(hasMarker(progressive, 0xC2));
    EXPECT_LT(writeJpeg(smooth, 10, false).size(), baseline.size());

    const QImage decoded = qtRead(baseline, "JPEG").convertToFormat(QImage::Format_RGB32);
    // Must be fatal: the loop below reads 64 by 48 pixels and would go out of range on a null or
    // smaller image.
    ASSERT_EQ(decoded.size(), QSize(64, 48));
    int worst = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const std::uint8_t* p = smooth.scanLine(y) + 3 * x;
            const QRgb q = decoded.pixel(x, y);
            // Qt's red is compared with p[2] and its blue with p[0], because pf24 rows are stored
            // blue first. JPEG loses a little even at quality 100, so the largest channel error is
            // bounded instead of required to be zero.
            worst = std::max({worst, std::abs(qRed(q) - p[2]), std::abs(qGreen(q) - p[1]), std::abs(qBlue(q) - p[0])});
        }
    EXPECT_LE(worst, 8);

    // Both formats go to the writer without prior conversion. 17 by 9 is one more than a multiple
    // of 8 each way, so partly filled blocks at the right and bottom edges are covered; only the
    // decoded size is compared.
    for (const PixelFormat format : {PixelFormat::pf8, PixelFormat::pf32}) {
        const Block file = writeJpeg(ostratest::randomBitmap(17, 9, format, 5), 75, true);
        EXPECT_EQ(qtRead(file, "JPEG").size(), QSize(17, 9));
    }
}

// Reads a little-endian value; the caller must ensure that at + 3 is inside the file. The last
// byte is widened to unsigned first, since 0x9A shifted by 24 would not fit a signed int.
std::uint32_t u32At(const Block& file, std::size_t at)
{
    return file[at] | (file[at + 1] << 8) | (file[at + 2] << 16) | (std::uint32_t(file[at + 3]) << 24);
}

TEST(MetafileWriter, EnhancedFileRecordsAndReadBack)
{
    const Bitmap picture = gradient(13, 7);
    const Block file = writeMetafile(picture, true);
    // An EMF opens with its header record, type 1. Offset 48 holds the total byte count and offset
    // 52 the record count: the header, one record for the picture and the end record.
    EXPECT_EQ(u32At(file, 0), 1u);
    EXPECT_EQ(std::string(file.begin() + 40, file.begin() + 44), " EMF");
    EXPECT_EQ(u32At(file, 48), file.size());
    EXPECT_EQ(u32At(file, 52), 3u);
    EXPECT_EQ(file.size() % 4, 0u);
    const MetafilePicture back = readMetafile(file);
    EXPECT_TRUE(back.enhanced);
    EXPECT_EQ(ostratest::differingPixels(ostratest::toArgb(back.bitmap), ostratest::toArgb(picture)), 0);
}

TEST(MetafileWriter, PlaceableWmfHeaderChecksumAndReadBack)
{
    const Bitmap picture = ostratest::randomBitmap(21, 6, PixelFormat::pf8, 9);
    const Block file = writeMetafile(picture, false);
    EXPECT_EQ(u32At(file, 0), 0x9AC6CDD7u);
    std::uint16_t checksum = 0;
    // The checksum is the XOR of the ten 16-bit words before it, bytes 0 to 19, and is stored in
    // bytes 20 and 21, which end the 22-byte placeable header.
    for (int i = 0; i < 10; ++i) checksum ^= std::uint16_t(file[2 * i] | (file[2 * i + 1] << 8));
    EXPECT_EQ(file[20] | (file[21] << 8), checksum);
    // The META header's size counts every word after the placeable header.
    EXPECT_EQ(u32At(file, 22 + 6) * 2, file.size() - 22);
    const MetafilePicture back = readMetafile(file);
    EXPECT_FALSE(back.enhanced);
    EXPECT_EQ(back.bitmap.width(), 21);
    EXPECT_EQ(back.bitmap.height(), 6);

    // WMF coordinates are signed 16-bit, so 32767 is the largest extent and 32768 is the first
    // width to be refused.
    EXPECT_THROW(writeMetafile(Bitmap(32768, 1, PixelFormat::pf1), false), OstraLimitError);
}

TEST(MetafileWriter, FileKindsFifteenAndFourteen)
{
    QTemporaryDir folder;
    const Bitmap picture = gradient(5, 5);
    for (const bool enhanced : {true, false}) {
        const std::string path = (folder.path() + (enhanced ? "/a.emf" : "/a.wmf")).toStdString();
        const Block file = writeMetafile(picture, enhanced);
        // The stream is a temporary destroyed at the end of this statement, which flushes and
        // closes the file before the type check opens it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        EXPECT_EQ(Ostra_FileType(path, 0), enhanced ? TFileKind::fkEmf : TFileKind::fkWmf);
    }
}

}  // namespace
}  // namespace ostra
